#include "transfer/partial_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "transfer_test_support.h"

namespace {

TEST(PartialFileTest, BytesLandOnlyAtTheOffsetTheyBelongTo) {
    TempFolder folder;
    const std::string path = folder.File("f.tmp");
    std::optional<PartialFile> file;
    ASSERT_EQ(PartialFile::Open(path, file), PartialFile::OpenResult::Opened);
    EXPECT_EQ(file->AppendAt(0, "abc"), PartialFile::AppendResult::Appended);
    EXPECT_EQ(file->AppendAt(0, "abc"), PartialFile::AppendResult::Moved);  // a stale offset
    EXPECT_EQ(file->AppendAt(5, "xyz"), PartialFile::AppendResult::Moved);  // a gap
    {
        std::ofstream other(path, std::ios::binary | std::ios::app);  // a writer that ignores locks
        other << "de";
    }
    EXPECT_EQ(file->AppendAt(3, "d"), PartialFile::AppendResult::Moved);
    EXPECT_EQ(file->AppendAt(5, "f"), PartialFile::AppendResult::Appended);
    EXPECT_EQ(ReadWholeFile(path), "abcdef");
    EXPECT_TRUE(file->Truncate());
    EXPECT_EQ(file->Size(), 0);
}

TEST(PartialFileTest, OneHolderAtATime) {
    TempFolder folder;
    const std::string path = folder.File("f.tmp");
    std::optional<PartialFile> first;
    std::optional<PartialFile> second;
    ASSERT_EQ(PartialFile::Open(path, first), PartialFile::OpenResult::Opened);
    EXPECT_EQ(PartialFile::Open(path, second), PartialFile::OpenResult::Busy);
    EXPECT_FALSE(second);
    first.reset();
    EXPECT_EQ(PartialFile::Open(path, second), PartialFile::OpenResult::Opened);
    EXPECT_EQ(PartialFile::Open(folder.File("missing/f.tmp"), first), PartialFile::OpenResult::Failed);
}

}  // namespace
