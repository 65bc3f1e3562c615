// The own space: listing, new folders, renaming, file facts, search.

#include <algorithm>
#include <limits>

#include "server/clock.h"
#include "server/folder_ops.h"
#include "server/listing.h"
#include "server/names.h"
#include "server/reply.h"
#include "server/router.h"
#include "server/routes.h"

namespace marlet::server {

namespace {
// Counts the children first, so that pageBounds can fit the requested page to the total and just
// that page's rows are loaded.
Json::Value openFolder(Call& call) {
    Page page = readPage(call.form);
    auto folder = findFolder(call.db(), call.userId, call.form.integer("f_id"));
    if (!folder) return refusal(2, "no such folder");
    std::int64_t total = countChildren(call.db(), folder->ownerId, folder->id);
    PageBounds bounds = pageBounds(page, total);
    Json::Value reply = success();
    reply["files"] = Json::Value(Json::arrayValue);
    for (const auto& item : listChildren(call.db(), folder->ownerId, folder->id, bounds.first, bounds.count))
        reply["files"].append(itemElement(call.db(), item, folder->path));
    reply["total"] = static_cast<Json::Int64>(total);
    return reply;
}

// The false selects the own space, so a folder made at the top does not become a share.
Json::Value makeFolder(Call& call) {
    return makeFolderIn(call.db(), call.ctx.settings().limits.maxItemsPerUser, call.userId, call.form.integer("f_pid"),
                        call.form.text("f_name"), false);
}

Json::Value rename(Call& call) {
    std::int64_t id = call.form.integer("f_id");
    const std::string& name = call.form.text("f_name");
    // Answered before the lookup, because the root is not an item with a name of its own.
    if (id == kTopId) return refusal(5, "the root cannot be renamed");
    auto placed = findVisible(call.db(), call.userId, id);
    if (!placed) return refusal(7, "no such item");
    // Seeing an item is not enough: a member of a share cannot rename what belongs to its owner.
    if (placed->item.ownerId != call.userId) return refusal(6, "not the owner");
    switch (checkName(name)) {
        // The codes group differently from makeFolderIn: an empty name gives 4 here but 3 there,
        // so the two switches cannot simply be merged.
        case NameProblem::SpecialChars:
            return refusal(3, "name holds special characters");
        case NameProblem::Empty:
        case NameProblem::TooLong:
            return refusal(4, "name empty or too long");
        case NameProblem::None:
            break;
    }
    // Has to precede nameTaken, which gets no id to leave out and would report the item's own name
    // as taken. The modification time stays as it is in this case.
    if (name == placed->item.name) return success();
    if (nameTaken(call.db(), placed->item.ownerId, placed->item.parentId, name)) return refusal(2, "name taken");
    Statement st(call.db(), "UPDATE items SET name = ?, modified = ? WHERE id = ?");
    st.bind(1, name).bind(2, nowSeconds()).bind(3, id);
    st.run();
    return success();
}

// Uses the same reply shape as a listing, with one element. The id may also name a folder, as the
// kind is not checked.
Json::Value fileInfo(Call& call) {
    auto placed = findVisible(call.db(), call.userId, call.form.integer("f_id"));
    if (!placed) return refusal(2, "no such file");
    Json::Value reply = success();
    reply["files"] = Json::Value(Json::arrayValue);
    reply["files"].append(placedElement(call.db(), *placed));
    reply["total"] = 1;
    return reply;
}

Json::Value search(Call& call) {
    Page page = readPage(call.form);
    auto folder = findFolder(call.db(), call.userId, call.form.integer("f_pid"));
    if (!folder) return refusal(2, "no such folder");
    // The folder is the starting point and not a candidate, so it is missing from the results even
    // when its own name matches.
    auto found = searchBelow(call.db(), call.userId, {folder->id}, folder->ownerId, call.form.text("f_queryparam"));
    return pageOf(call.db(), found, page, "files");
}

Json::Value pictureFolder(Call& call) {
    Page page = readPage(call.form);
    auto folder = findFolder(call.db(), call.userId, call.form.integer("f_id"));
    if (!folder) return refusal(2, "no such folder");
    std::vector<PlacedItem> pictures;
    // Whether a child is a picture is decided from its name after loading, so all children are
    // read and the page is cut afterwards. Paging in the query would give pages with gaps.
    for (auto& item :
         listChildren(call.db(), folder->ownerId, folder->id, 0, std::numeric_limits<std::int64_t>::max())) {
        // The wrapper is there for pageSlice. Its empty ancestors and zero share are not read
        // below; the path comes from the folder.
        if (!item.isDir && isImageName(item.name)) pictures.push_back(PlacedItem{std::move(item), {}, 0});
    }
    Json::Value reply = success();
    reply["files"] = Json::Value(Json::arrayValue);
    for (const auto& picture : pageSlice(pictures, page))
        reply["files"].append(itemElement(call.db(), picture.item, folder->path));
    // Counts the pictures, not the children, so that it agrees with the pages.
    reply["total"] = static_cast<Json::Int64>(pictures.size());
    return reply;
}

Json::Value recentUploads(Call& call) {
    Page page = readPage(call.form);
    // A missing or empty date becomes 0, which lets all files through.
    auto since = parseDay(call.form.textOr("date", ""));
    if (!since) return refusal(2, "date is not YYYY-MM-DD");
    // Goes by creation time, and copySubtree sets that to the time of the paste, so pasted copies
    // appear here as well while moved files keep their place.
    auto found = findBelow(call.db(), call.userId, {kTopId}, call.userId,
                           [&](const Item& item) { return !item.isDir && item.created >= *since; });
    // The items arrive in listing order; the stable sort keeps that order among files created in
    // the same second.
    std::stable_sort(found.items.begin(), found.items.end(),
                     [](const Item& a, const Item& b) { return a.created > b.created; });
    return pageOf(call.db(), found, page, "files");
}
}  // namespace

void addFolderRoutes(Router& router) {
    router.session("/fm", openFolder);
    router.session("/fm/mkdir", makeFolder);
    router.session("/fm/rename", rename);
    router.session("/fm/getFileInfo", fileInfo);
    router.session("/fm/search", search);
    router.session("/fm/pic_dir", pictureFolder);
    router.session("/fm/recent_upload", recentUploads);
}

}  // namespace marlet::server
