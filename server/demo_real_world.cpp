#include "server/demo_real_world.h"

#include <string>

#include "server/clock.h"
#include "server/demo_builder.h"
#include "server/items.h"
#include "server/sqlite.h"

namespace marlet::server {

namespace {
constexpr int kChainDepth = 30;
constexpr int kCrowdedFolderFiles = 10000;
constexpr std::int64_t kBigFileBytes = std::int64_t{5} * 1024 * 1024 * 1024;

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A desktop's documents folder as a backup tool copies it: long names and a case pair.
void addDocuments(DemoBuilder& demo, std::int64_t owner, std::int64_t parent, std::int64_t now) {
    std::int64_t documents = demo.folder(owner, parent, "我的文档");
    demo.file(owner, documents, "报告.doc", "年度报告草稿。\n", now);
    demo.file(owner, documents, "季度 总结 2026.xlsx", "季度,收入\n一,100\n二,120\n", now);
    demo.file(owner, documents, "Readme.txt", "Read me first.\n", now);
    demo.file(owner, documents, "README.txt", "READ ME FIRST, IN CAPITALS.\n", now);
    // 255 bytes, the longest name most local file systems hold: 84 characters of 3 bytes each and ".md".
    demo.file(owner, documents, repeat("长文件名", 21) + ".md", "# 长文件名\n", now);
    // 256 characters, the longest name the server takes (names.h); 760 bytes.
    demo.file(owner, documents, repeat("名字最长", 63) + ".txt", "名字最长。\n", now);
}

// Ten thousand small files with the same contents, stored once.
void addCrowdedFolder(DemoBuilder& demo, std::int64_t owner, std::int64_t parent, std::int64_t now) {
    std::int64_t crowded = demo.folder(owner, parent, "一万个文件");
    const std::string contents = "一个小文件。\n";
    const std::string blob = demo.blob(contents);
    for (int i = 1; i <= kCrowdedFolderFiles; ++i) {
        std::string number = std::to_string(i);
        number.insert(0, 5 - number.size(), '0');
        demo.fileOfBlob(owner, crowded, "文件 " + number + ".txt", blob, static_cast<std::int64_t>(contents.size()),
                        now);
    }
}

void addChain(DemoBuilder& demo, std::int64_t owner, std::int64_t now) {
    std::int64_t parent = kTopId;
    for (int level = 1; level <= kChainDepth; ++level)
        parent = demo.folder(owner, parent, "第" + std::to_string(level) + "层");
    demo.file(owner, parent, "最深处.txt", "到底了。\n", now);
}
}  // namespace

void addRealWorldItems(DemoBuilder& demo, std::int64_t owner) {
    // One transaction: ten thousand rows commit at once, and a failure leaves none of them.
    Transaction tx(demo.db());
    std::int64_t now = nowSeconds();
    // Every top-level name here sorts after "文档", which stays the second row of the top folder.
    std::int64_t travel = demo.folder(owner, kTopId, "旅行 照片 🏖️");
    demo.file(owner, travel, "行程 安排.txt", "第一天：出发。\n第二天：海边。\n", now);
    demo.file(owner, travel, "🌊 海边 日记.txt", "今天的海很蓝。\n", now);
    std::int64_t backup = demo.folder(owner, kTopId, "电脑备份");
    addDocuments(demo, owner, backup, now);
    addCrowdedFolder(demo, owner, backup, now);
    addChain(demo, owner, now);
    demo.file(owner, kTopId, "🎉 派对 清单.txt", "气球\n蛋糕\n音乐\n", now);
    // Sparse on disk; its last bytes are text, so a read past 4 GiB shows where it landed.
    demo.fileOfBlob(owner, kTopId, "大文件 5GB.bin", demo.sparseBlob(kBigFileBytes, "end of 5 GiB.\n"), kBigFileBytes,
                    now);
    tx.commit();
}

}  // namespace marlet::server
