/*
 * Checks the file that holds a download until it is complete. Open either creates the file and
 * records its device and inode in the identity passed in, or reopens the file that identity names;
 * anything else found at the path is refused. An opened file excludes a second holder until it is
 * destroyed, and appends only when the given offset equals the current size. The last test covers
 * OpenForRewrite, which keeps no identity and empties whatever regular file it finds. Tests work
 * on real files in a temporary folder.
 */
#include "transfer/partial_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "transfer_test_support.h"

namespace {

// Uses lstat so that a symbolic link yields its own identity and not that of its target. Device
// and inode together tell a file apart from another one that later takes the same name.
PartialFileIdentity IdentityOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// The size decides each append. After "abc" it is 3, so offsets 0 and 5 are refused and write
// nothing. The outside writer brings it to 5, which makes the offset 3 stale and 5 the right one,
// and the file ends as "abcdef".
TEST(PartialFileTest, BytesLandOnlyAtTheOffsetTheyBelongTo) {
    TempFolder folder;
    const std::string path = folder.File("f.tmp");
    PartialFileIdentity own;
    std::optional<PartialFile> file;
    ASSERT_EQ(PartialFile::Open(path, own, file), PartialFile::OpenResult::Opened);
    EXPECT_EQ(file->AppendAt(0, "abc"), PartialFile::AppendResult::Appended);
    EXPECT_EQ(file->AppendAt(0, "abc"), PartialFile::AppendResult::Moved);  // a stale offset
    EXPECT_EQ(file->AppendAt(5, "xyz"), PartialFile::AppendResult::Moved);  // a gap
    {
        // Closed at the end of the block, so "de" has reached the file before the next append
        // looks at the size.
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
    PartialFileIdentity own;
    std::optional<PartialFile> first;
    std::optional<PartialFile> second;
    ASSERT_EQ(PartialFile::Open(path, own, first), PartialFile::OpenResult::Opened);
    // Both opens happen in one process, so the exclusion has to work between two open files and
    // not just between two processes.
    EXPECT_EQ(PartialFile::Open(path, own, second), PartialFile::OpenResult::Busy);
    EXPECT_FALSE(second);
    // Destroying the holder is what frees the file; there is no separate unlock call.
    first.reset();
    EXPECT_EQ(PartialFile::Open(path, own, second), PartialFile::OpenResult::Opened);
    // A fresh identity, because own already names the file opened above.
    PartialFileIdentity none;
    EXPECT_EQ(PartialFile::Open(folder.File("missing/f.tmp"), none, first), PartialFile::OpenResult::Failed);
}

// The first run creates the file, private to this user whatever the umask, and records it; a
// later run (after a restart: only the record is left) adopts it with what it holds.
TEST(PartialFileTest, ARunCreatesItsOwnFileAndALaterRunAdoptsIt) {
    TempFolder folder;
    const std::string path = folder.File("报告 📄.pdf.tmp");
    // The umask belongs to the process and is set here so that the result does not depend on the
    // shell that runs the tests. It would let through read access for group and others, so the
    // owner-only permissions checked below must come from the file's creation.
    const mode_t previous = ::umask(022);
    PartialFileIdentity own;
    std::optional<PartialFile> file;
    ASSERT_EQ(PartialFile::Open(path, own, file), PartialFile::OpenResult::Opened);
    ::umask(previous);
    EXPECT_TRUE(own.IsKnown());
    EXPECT_EQ(own, IdentityOf(path));
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_EQ(file->AppendAt(0, "first run"), PartialFile::AppendResult::Appended);
    file.reset();

    // The copy stands for a record loaded after a restart. It matches the file on disk, so Open
    // keeps the 9 bytes of "first run" and leaves the record unchanged.
    PartialFileIdentity recorded = own;
    ASSERT_EQ(PartialFile::Open(path, recorded, file), PartialFile::OpenResult::Opened);
    EXPECT_EQ(recorded, own);
    EXPECT_EQ(file->Size(), 9);
    file.reset();

    // Removed by the user meanwhile: the next run starts a new file of its own.
    std::filesystem::remove(path);
    // The identity is read and written by Open: with nothing at the path, a new empty file is
    // created and its identity replaces the old record.
    ASSERT_EQ(PartialFile::Open(path, recorded, file), PartialFile::OpenResult::Opened);
    EXPECT_EQ(recorded, IdentityOf(path));
    EXPECT_EQ(file->Size(), 0);
}

// What may sit at the partial file's name before a run: named so by whoever shared the remote
// files, or put there by another user of a shared download folder. None of it is adopted, and
// neither it nor what it points to changes.
TEST(PartialFileTest, WhatTheTaskDidNotCreateIsNeverAdopted) {
    struct Case {
        const char* what;
        bool recorded;  // the run has a record (a resume) rather than none (a new download)
        // Fills path and, for the cases marked recorded, sets own; the loop checks that the two
        // agree before it opens anything.
        std::function<void(const TempFolder&, const std::string& path, PartialFileIdentity& own)> plant;
    };
    const auto linkToVictim = [](const TempFolder& folder, const std::string& path, PartialFileIdentity&) {
        std::filesystem::create_symlink(folder.File("victim"), path);
    };
    const Case cases[] = {
        {"a file the sharer named so", false,
         [](const TempFolder&, const std::string& path, PartialFileIdentity&) { WriteWholeFile(path, "planted"); }},
        {"a link to another file", false, linkToVictim},
        {"a link to the recorded file", true,
         [&](const TempFolder& folder, const std::string& path, PartialFileIdentity& own) {
             linkToVictim(folder, path, own);
             // The record names the victim itself, so a check made after following the link would
             // find a match. The link has to be noticed as a link.
             own = IdentityOf(folder.File("victim"));
         }},
        {"a dangling link", false,
         [](const TempFolder& folder, const std::string& path, PartialFileIdentity&) {
             // The target does not exist, and an open that follows links while creating would
             // bring it into being; the last check of the loop looks for that.
             std::filesystem::create_symlink(folder.File("not yet"), path);
         }},
        {"another file in place of the recorded one", true,
         [](const TempFolder& folder, const std::string& path, PartialFileIdentity& own) {
             // The old file stays on disk, so its inode cannot be reused for the planted one and
             // the two identities are sure to differ.
             WriteWholeFile(folder.File("old"), "old");
             own = IdentityOf(folder.File("old"));
             WriteWholeFile(path, "planted");
         }},
        {"a FIFO (opening must not hang)", false,
         [](const TempFolder&, const std::string& path, PartialFileIdentity&) {
             // A plain open of a FIFO for reading or writing alone blocks until the other end is
             // opened, so a wrong open would show up as a hanging test.
             ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        WriteWholeFile(folder.File("victim"), "victim's bytes");
        const std::string path = folder.File("notes.txt.tmp");
        PartialFileIdentity own;
        c.plant(folder, path, own);
        EXPECT_EQ(own.IsKnown(), c.recorded);
        const PartialFileIdentity before = own;
        // symlink_status describes the link itself, which keeps the dangling link from looking
        // like a missing file.
        const std::filesystem::file_type plantedType = std::filesystem::symlink_status(path).type();
        // Only a regular file is read: reading the FIFO would block, and a link's target is
        // checked separately. The empty string skips the comparison further down.
        const std::string planted = std::filesystem::is_regular_file(std::filesystem::symlink_status(path))
                                        ? ReadWholeFile(path)
                                        : std::string();

        std::optional<PartialFile> file;
        EXPECT_EQ(PartialFile::Open(path, own, file), PartialFile::OpenResult::Failed);
        EXPECT_FALSE(file);
        // A refusal leaves the record as it was, known or unknown, so what was planted does not
        // become the task's own file.
        EXPECT_EQ(own, before);
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), plantedType);
        if (!planted.empty()) {
            EXPECT_EQ(ReadWholeFile(path), planted);
        }
        EXPECT_EQ(ReadWholeFile(folder.File("victim")), "victim's bytes");
        EXPECT_FALSE(std::filesystem::exists(folder.File("not yet")));
    }
}

// Unlike PartialFile::Open, this accepts a regular file left by someone else and empties it. The
// caller owns the returned descriptor, and a link at the path gives -1 with its target untouched.
TEST(PartialFileTest, ARewrittenFileIsEmptiedPrivateAndNeverALink) {
    TempFolder folder;
    const std::string path = folder.File("缩略图 1.png.tmp");
    WriteWholeFile(path, "an earlier attempt");
    // Nothing is written before the close, so the emptiness checked next comes from the opening
    // itself.
    const int descriptor = OpenForRewrite(path);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);
    EXPECT_EQ(ReadWholeFile(path), "");

    std::filesystem::remove(path);
    WriteWholeFile(folder.File("victim"), "victim's bytes");
    std::filesystem::create_symlink(folder.File("victim"), path);
    EXPECT_EQ(OpenForRewrite(path), -1);
    EXPECT_EQ(ReadWholeFile(folder.File("victim")), "victim's bytes");
}

}  // namespace
