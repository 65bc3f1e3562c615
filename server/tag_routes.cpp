// Photo tags: list, create, delete, and tagging photos.

#include <set>

#include "server/clock.h"
#include "server/listing.h"
#include "server/names.h"
#include "server/photos.h"
#include "server/reply.h"
#include "server/router.h"
#include "server/routes.h"
#include "server/tags.h"

namespace marlet::server {

namespace {
constexpr int kUnknownTagOrPhoto = 2;

Json::Value tagElement(const Tag& tag) {
    Json::Value e(Json::objectValue);
    e["tagid"] = static_cast<Json::Int64>(tag.id);
    e["tagName"] = tag.name;
    e["createTime"] = formatMinute(tag.created);
    return e;
}

// The total is the length of the list itself, since these replies are not paged.
Json::Value tagList(const std::vector<Tag>& tags) {
    Json::Value reply = success();
    reply["tags"] = Json::Value(Json::arrayValue);
    for (const auto& tag : tags) reply["tags"].append(tagElement(tag));
    reply["total"] = static_cast<Json::Int64>(tags.size());
    return reply;
}

// The user's tags named by the list; nothing when any is unknown (the pseudo-tag included).
std::optional<std::vector<std::int64_t>> ownTags(Call& call, const std::vector<std::int64_t>& ids) {
    // One unknown id fails the whole list, so callers refuse before changing anything. Accepted
    // ids come back in the order given, duplicates included.
    for (std::int64_t id : ids) {
        if (!findUserTag(call.db(), call.userId, id)) return std::nullopt;
    }
    return ids;
}

// The user's photos named by the list; nothing when any is not one.
std::optional<std::vector<std::int64_t>> ownPhotos(Call& call, const std::vector<std::int64_t>& ids) {
    // The user's photos are read once into a set, so a long id list costs one lookup per id rather
    // than one query.
    std::set<std::int64_t> photos;
    for (const auto& photo : userPhotos(call.db(), call.userId).items) photos.insert(photo.id);
    for (std::int64_t id : ids) {
        if (!photos.count(id)) return std::nullopt;
    }
    return ids;
}

Json::Value recent(Call& call) { return tagList(userTags(call.db(), call.userId)); }

// The name is checked for emptiness, then for length in characters rather than bytes, and only
// then does createTag look for a duplicate. Each refusal has its own code.
Json::Value create(Call& call) {
    const std::string& name = call.form.text("tag_name");
    if (name.empty()) return refusal(3, "empty tag name");
    if (utf8Length(name) > kMaxTagNameChars) return refusal(4, "tag name too long");
    auto id = createTag(call.db(), call.userId, name);
    if (!id) return refusal(2, "tag exists");
    Json::Value reply = success();
    reply["tag_id"] = static_cast<Json::Int64>(*id);
    return reply;
}

Json::Value remove(Call& call) {
    auto ids = ownTags(call, call.form.integerList("tag_id[]"));
    if (!ids) return refusal(kUnknownTagOrPhoto, "no such tag");
    // Ownership was checked for all ids above, as deleteTag takes no user. The transaction makes
    // the deletion all or nothing if a later one throws.
    Transaction tx(call.db());
    for (std::int64_t id : *ids) deleteTag(call.db(), id);
    tx.commit();
    return success();
}

// Lists the user's photos with one tag, or those with no tag when the pseudo-tag is asked for.
// Filtering runs on the full photo list before pageOf, so pages are cut from the matching photos
// only.
Json::Value tagFiles(Call& call) {
    Page page = readPage(call.form);
    auto tagIds = call.form.integerList("t_id[]");
    if (tagIds.size() != 1) throw BadRequest("t_id[] must name one tag");
    std::int64_t tagId = tagIds.front();
    // The pseudo-tag has no row to look up, so it skips the ownership check. Real tags need it
    // because itemsWithTag does not filter by user.
    if (tagId != kUntaggedId && !findUserTag(call.db(), call.userId, tagId))
        return refusal(kUnknownTagOrPhoto, "no such tag");
    auto marked = tagId == kUntaggedId ? taggedItems(call.db(), call.userId) : itemsWithTag(call.db(), tagId);
    auto photos = userPhotos(call.db(), call.userId);
    // The set has opposite meanings in the two cases. For the pseudo-tag it holds tagged photos,
    // so a count of 1 removes the photo; for a real tag it holds the matches, so a count of 0
    // does.
    std::erase_if(photos.items,
                  [&](const Item& photo) { return marked.count(photo.id) == (tagId == kUntaggedId ? 1u : 0u); });
    return pageOf(call.db(), photos, page, "files");
}

// Serves both adding and removing. 100 photos and 20 tags count as 2000 pairs against the limit,
// checked before any query runs.
Json::Value changeTags(Call& call, bool add) {
    auto photoIds = call.form.integerList("f_id[]");
    auto tagIds = call.form.integerList("t_id[]");
    // Every pair is a row: the product, not each list, sets the time under the database lock.
    if (photoIds.size() * tagIds.size() > static_cast<size_t>(call.ctx.settings().limits.maxListItems))
        throw BadRequest("too many photo and tag pairs");
    // Both lists must belong to the user in full, because tagItem and untagItem write whatever ids
    // they are given.
    auto photos = ownPhotos(call, photoIds);
    auto tags = ownTags(call, tagIds);
    if (!photos || !tags) return refusal(kUnknownTagOrPhoto, "no such photo or tag");
    Transaction tx(call.db());
    for (std::int64_t photo : *photos) {
        // Repeated pairs do no harm: adding an existing pair is ignored and removing an absent one
        // matches nothing, so a request can be sent again.
        for (std::int64_t tag : *tags) add ? tagItem(call.db(), tag, photo) : untagItem(call.db(), tag, photo);
    }
    tx.commit();
    return success();
}

Json::Value fileTags(Call& call) {
    // The single id goes through ownPhotos as a list of one, so front() below has an element
    // whenever the check passes.
    auto photos = ownPhotos(call, {call.form.integer("fid")});
    if (!photos) return refusal(kUnknownTagOrPhoto, "no such photo");
    return tagList(tagsOfItem(call.db(), call.userId, photos->front()));
}
}  // namespace

// Handlers are registered through session() and rely on call.userId to limit their work to the
// user's own tags and photos. Adding and removing differ only in the flag passed to changeTags.
void addTagRoutes(Router& router) {
    router.session("/photo/tag/recent", recent);
    router.session("/photo/tag/create", create);
    router.session("/photo/tag/del", remove);
    router.session("/photo/tag/tag_files", tagFiles);
    router.session("/photo/tag/file_add", [](Call& call) { return changeTags(call, true); });
    router.session("/photo/tag/file_del", [](Call& call) { return changeTags(call, false); });
    router.session("/photo/tag/file_tags", fileTags);
}

}  // namespace marlet::server
