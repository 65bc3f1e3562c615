/*
 * Populates an empty service with two accounts that share folders with each other, plus documents,
 * dated pictures, tags, removed items and a friendship. The steps build on one another: accounts
 * come first, folders before their files, and items before the tags, shares or removals that use
 * their ids. Nearly everything goes through one DemoBuilder while the database lock is held.
 */
#include "server/demo_data.h"

#include <string>
#include <vector>

#include "server/clock.h"
#include "server/context.h"
#include "server/demo_builder.h"
#include "server/demo_images.h"
#include "server/demo_real_world.h"
#include "server/file_ops.h"
#include "server/friendships.h"
#include "server/shares.h"
#include "server/tags.h"
#include "server/users.h"

namespace marlet::server {

namespace {
constexpr const char* kDemoAccount = "demo@marlet.local";
constexpr const char* kDemoPassword = "marlet-demo";
constexpr const char* kFriendAccount = "friend@marlet.local";
constexpr const char* kFriendPassword = "marlet-friend";

// The title and a blank line come before the numbered lines, so a count of 20 gives 22 lines of
// text.
std::string textDocument(const std::string& title, int lines) {
    std::string text = title + "\n\n";
    for (int i = 1; i <= lines; ++i) text += "Line " + std::to_string(i) + " of the demo document \"" + title + "\".\n";
    return text;
}
}  // namespace

void createDemoData(Context& ctx) {
    // Held to the end, so the check for an existing account and the inserts after it are one step
    // for other users of the lock.
    std::lock_guard lock(ctx.dbMutex());
    Database& db = ctx.db();
    if (findUserByName(db, kDemoAccount)) return;
    DemoBuilder demo(ctx);
    std::int64_t me = demo.account(kDemoAccount, kDemoPassword, "Demo");
    std::int64_t pal = demo.account(kFriendAccount, kFriendPassword, "Friend");
    std::int64_t now = nowSeconds();
    YearMonth today = yearMonthOf(now);

    std::int64_t documents = demo.folder(me, kTopId, "文档");
    std::int64_t photos = demo.folder(me, kTopId, "照片");
    std::int64_t projects = demo.folder(me, kTopId, "项目");
    demo.folder(me, projects, "2025");
    demo.file(me, kTopId, "readme.txt", textDocument("Welcome to Marlet", 20), now);
    demo.file(me, documents, "report.doc", textDocument("Quarterly report", 400), now);
    demo.file(me, documents, "budget.xls", textDocument("Budget", 150), now);
    demo.file(me, documents, "slides.ppt", textDocument("Slides", 300), now);
    demo.file(me, documents, "manual.pdf", textDocument("Manual", 2000), now);
    demo.file(me, projects, "notes.md", textDocument("# Project notes", 40), now);

    // Pictures over two years and several months, mid-month at noon so no time zone moves them.
    struct Shot {
        int yearsBack;
        int month;
        const char* name;
        ImageFormat format;
    };
    // The order matters: the tagging below picks entries by index, where 0 is snow.jpg, 4 is
    // city.jpg and 5 is beach.png.
    const Shot shots[] = {
        {0, 1, "snow.jpg", ImageFormat::Jpeg},   {0, 1, "lake.png", ImageFormat::Png},
        {0, 4, "spring.jpg", ImageFormat::Jpeg}, {0, today.month, "today.jpg", ImageFormat::Jpeg},
        {1, 3, "city.jpg", ImageFormat::Jpeg},   {1, 7, "beach.png", ImageFormat::Png},
        {1, 7, "sunset.jpg", ImageFormat::Jpeg}, {1, 11, "forest.jpg", ImageFormat::Jpeg},
    };
    std::vector<std::int64_t> pictures;
    unsigned seed = 1;
    for (const auto& shot : shots) {
        // Shots of the current year are moved back to the current month if theirs is still to
        // come: in March, the April shot is dated March. Earlier years keep their month.
        int month = shot.yearsBack == 0 ? std::min(shot.month, today.month) : shot.month;
        std::int64_t taken = localSeconds(today.year - shot.yearsBack, month, 15, 12, 0);
        // The seed grows with each shot, so the eight pictures use seeds 1 to 8 and differ in
        // colour.
        pictures.push_back(demo.file(me, photos, shot.name, makeDemoPicture(640, 480, seed++, shot.format), taken));
    }
    auto travel = createTag(db, me, "旅行");
    auto family = createTag(db, me, "家人");
    tagItem(db, *travel, pictures[4]);
    tagItem(db, *travel, pictures[5]);
    tagItem(db, *family, pictures[0]);

    std::int64_t shared = demo.folder(me, kTopId, "共享资料");
    demo.file(me, shared, "plan.txt", textDocument("Shared plan", 30), now);
    demo.file(me, shared, "group.jpg", makeDemoPicture(800, 600, 42, ImageFormat::Jpeg), now);
    // The folder becomes a share before a member is added to it. The second share runs the other
    // way, so the demo account is owner of one and member of the other.
    createShare(db, shared, me);
    addShareMember(db, shared, pal);
    std::int64_t palShare = demo.folder(pal, kTopId, "Friend's files");
    demo.file(pal, palShare, "recipes.txt", textDocument("Recipes", 60), now);
    createShare(db, palShare, pal);
    addShareMember(db, palShare, me);

    std::int64_t draft = demo.file(me, kTopId, "old-draft.txt", textDocument("Old draft", 10), now);
    std::int64_t scratch = demo.folder(me, kTopId, "临时");
    demo.file(me, scratch, "scratch.txt", textDocument("Scratch", 5), now);
    // Covers both a lone file and a folder with something in it; scratch.txt is not listed itself,
    // only its folder.
    removeItems(db, me, {draft, scratch}, Space::Own);

    auto groups = userGroups(db, me);
    // The friend entry needs a group to go into and is skipped if the account has none.
    if (!groups.empty()) insertFriend(db, me, groups.front().id, pal, "Friend");

    addRealWorldItems(demo, me);
    // Comes last because it measures the space used, which by now includes the 5 GiB file added
    // just above.
    demo.keepQuotaFree(me);
}

}  // namespace marlet::server
