// Uploads in pieces: announce (verify), ask where to go on (state), send a piece (post).

#include <algorithm>

#include "server/clock.h"
#include "server/codec.h"
#include "server/items.h"
#include "server/names.h"
#include "server/reply.h"
#include "server/router.h"
#include "server/routes.h"
#include "server/upload_piece.h"
#include "server/uploads.h"
#include "server/users.h"

namespace marlet::server {

namespace {
// Pieces grow from 100 KB up to 4 MiB; anything larger is not a piece of ours.
constexpr size_t kMaxPieceBytes = size_t{4} * 1024 * 1024;

constexpr int kBadFolder = 1;
constexpr int kBadSize = 2;
constexpr int kBadName = 3;
constexpr int kAlreadyComplete = 5;
constexpr int kQuotaExceeded = 6;
constexpr int kTooManyUploads = 7;
constexpr int kPieceBeingWritten = 8;

constexpr int kUnknownUpload = 2;
constexpr int kSkipBeyondStored = 3;
constexpr int kNotAnnounced = 4;
constexpr int kBeyondAnnouncedSize = 5;
constexpr int kUploadBusy = 6;
constexpr int kChecksumMismatch = 7;
constexpr int kQuotaExceededAtEnd = 8;
constexpr int kStorageFailure = 1;

Json::Value verify(Call& call) {
    const std::string& name = call.form.text("f_name");
    std::int64_t size = call.form.integer("f_size");
    const ServiceLimits& limits = call.ctx.settings().limits;
    Database& db = call.db();
    auto folder = findFolder(db, call.userId, call.form.integer("f_pid"));
    if (!folder) return refusal(kBadFolder, "no such folder");
    if (size < 1) return refusal(kBadSize, "size must be positive");
    if (checkName(name) != NameProblem::None) return refusal(kBadName, "unusable file name");
    if (finishedUploadAfter(db, call.userId, folder->id, name, size, nowSeconds() - limits.verifyDoneSeconds))
        return refusal(kAlreadyComplete, "already uploaded");
    auto previous = announcedSize(db, call.userId, folder->id, name);
    if (!previous && countAnnouncements(db, call.userId) >= limits.maxOpenUploads)
        return refusal(kTooManyUploads, "too many unfinished uploads");
    auto bound = uploadsBoundTo(db, call.userId, folder->id, name);
    bool resized = previous && *previous != size;
    if (resized && std::any_of(bound.begin(), bound.end(),
                               [&](const std::string& sname) { return call.ctx.busyUploads().count(sname) != 0; }))
        return refusal(kPieceBeingWritten, "a piece of this file is being written");
    Transaction tx(db);
    // The announcement is replaced, so its old size does not count against the new one.
    forgetAnnouncement(db, call.userId, folder->id, name);
    if (countOwnedItems(db, folder->ownerId) >= limits.maxItemsPerUser)
        return refusal(kQuotaExceeded, "item limit reached");
    if (!quotaAllows(db, folder->ownerId, size)) return refusal(kQuotaExceeded, "quota exceeded");
    // Pieces stored for another size are of another file; dropping them keeps every partial
    // file within the size its announcement holds against the quota.
    if (resized) {
        for (const auto& sname : bound) call.ctx.blobs().dropPartial(sname);
    }
    announceSize(db, call.userId, folder->id, name, size);
    tx.commit();
    return success();
}

Json::Value state(Call& call) {
    const std::string& sname = call.form.text("s_name");
    auto upload = sname.empty() ? std::nullopt : findUpload(call.db(), call.userId, sname);
    Json::Value reply = success();
    if (!upload) {
        if (countUnfinishedUploads(call.db(), call.userId) >= call.ctx.settings().limits.maxOpenUploads)
            return refusal(kTooManyUploads, "too many unfinished uploads");
        reply["sname"] = startUpload(call.db(), call.userId);
        reply["skip"] = 0;
        return reply;
    }
    reply["sname"] = upload->sname;
    std::int64_t skip = call.ctx.blobs().partialSize(upload->sname);
    if (upload->fileId != 0) {
        auto file = loadItem(call.db(), upload->fileId);
        skip = file ? file->size : 0;
    }
    reply["skip"] = static_cast<Json::Int64>(skip);
    return reply;
}

Json::Value withFileId(std::int64_t fileId) {
    Json::Value reply = success();
    reply["fid"] = static_cast<Json::Int64>(fileId);
    return reply;
}

// Marks an upload as busy while its piece is written without the database lock.
class BusyMark {
public:
    BusyMark(Context& ctx, std::string sname) : ctx_(ctx), sname_(std::move(sname)) {}
    ~BusyMark() {
        std::lock_guard lock(ctx_.dbMutex());
        ctx_.busyUploads().erase(sname_);
    }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

private:
    Context& ctx_;
    std::string sname_;
};

Json::Value storeFinishedFile(Context& ctx, std::int64_t userId, const Upload& upload, std::int64_t size) {
    // The contents reach the disk before the file is recorded, and both before "fid" is answered.
    // A crash between the two leaves a stored file without an item; the start-up clean-up turns
    // it back into this upload's partial file.
    if (!ctx.blobs().promotePartial(upload.sname, upload.sname)) return refusal(kStorageFailure, "cannot store file");
    std::lock_guard lock(ctx.dbMutex());
    Database& db = ctx.db();
    auto folder = findFolder(db, userId, upload.parentId);
    Transaction tx(db);
    // The announcement turns into the stored file; checked again, since quota, items and
    // other uploads may have changed while the pieces came in.
    forgetAnnouncement(db, userId, upload.parentId, upload.name);
    std::optional<Json::Value> refused;
    if (!folder)
        refused = refusal(kBadFolder, "the folder is gone");
    else if (countOwnedItems(db, folder->ownerId) >= ctx.settings().limits.maxItemsPerUser)
        refused = refusal(kQuotaExceededAtEnd, "item limit reached");
    else if (!quotaAllows(db, folder->ownerId, size))
        refused = refusal(kQuotaExceededAtEnd, "quota exceeded");
    if (refused) {
        ctx.blobs().removeBlob(upload.sname);
        forgetUpload(db, upload.sname);
        tx.commit();
        return *refused;
    }
    std::int64_t now = nowSeconds();
    Item file;
    file.ownerId = folder->ownerId;
    file.parentId = folder->id;
    file.name = freeName(db, folder->ownerId, folder->id, upload.name, false);
    file.size = size;
    file.blob = upload.sname;
    file.md5 = upload.md5;
    file.created = file.modified = now;
    file.uploaded = true;
    std::int64_t fileId = insertItem(db, file);
    finishUpload(db, upload.sname, fileId);
    tx.commit();
    return withFileId(fileId);
}

Json::Value postPiece(const httplib::Request& request, Context& ctx) {
    const std::string& piece = sentPiece(request);
    if (piece.size() > kMaxPieceBytes) return refusal(kRequestTooLarge, "piece too large");
    PieceHeaders headers = readPieceHeaders(request);

    std::unique_lock lock(ctx.dbMutex());
    Database& db = ctx.db();
    auto userId = sessionUser(ctx, request);
    if (!userId) return refusal(kNoSession, "no valid session");
    auto upload = findUpload(db, *userId, headers.sname);
    if (!upload) return refusal(kUnknownUpload, "unknown upload");
    if (upload->fileId != 0) {
        // A client that missed the last answer announced the file again before asking; that
        // announcement must not hold quota for a file that is stored already.
        forgetAnnouncement(db, *userId, upload->parentId, upload->name);
        return withFileId(upload->fileId);
    }
    auto folder = findFolder(db, *userId, headers.parentId);
    if (!folder) return refusal(kBadFolder, "no such folder");
    if (ctx.busyUploads().count(upload->sname)) return refusal(kUploadBusy, "a piece of this upload is being written");

    bool sameTarget = upload->parentId == folder->id && upload->name == headers.name && upload->md5 == headers.md5;
    std::int64_t stored = ctx.blobs().partialSize(upload->sname);
    if (!sameTarget) {
        // One unfinished upload per target, so that the partial files of a target never hold
        // more than its one announced size.
        auto rivals = uploadsBoundTo(db, *userId, folder->id, headers.name);
        std::erase(rivals, upload->sname);
        for (const auto& rival : rivals) {
            if (ctx.busyUploads().count(rival)) return refusal(kUploadBusy, "a piece of this file is being written");
        }
        for (const auto& rival : rivals) {
            ctx.blobs().dropPartial(rival);
            forgetUpload(db, rival);
        }
        // Another file (or changed contents) under the same name: start over.
        ctx.blobs().dropPartial(upload->sname);
        stored = 0;
        *upload = Upload{upload->sname, *userId, folder->id, headers.name, headers.md5, 0};
        bindUpload(db, *upload);
    } else {
        touchUpload(db, upload->sname);
    }
    if (headers.skip > stored) return refusal(kSkipBeyondStored, "skip lies beyond the stored bytes");
    auto size = announcedSize(db, *userId, folder->id, headers.name);
    if (!size) return refusal(kNotAnnounced, "no verify for this file");
    std::int64_t end = headers.skip + static_cast<std::int64_t>(piece.size());
    if (end > *size) return refusal(kBeyondAnnouncedSize, "piece runs past the announced size");
    ctx.busyUploads().insert(upload->sname);
    BusyMark busy(ctx, upload->sname);
    lock.unlock();

    if (!ctx.blobs().writePiece(upload->sname, headers.skip, piece))
        return refusal(kStorageFailure, "cannot store piece");
    if (end < *size) return success();
    auto digest = md5OfFile(ctx.blobs().partialPath(upload->sname));
    if (!digest || *digest != headers.md5) {
        ctx.blobs().dropPartial(upload->sname);
        std::lock_guard relock(ctx.dbMutex());
        forgetUpload(db, upload->sname);
        return refusal(kChecksumMismatch, "MD5 of the stored file differs");
    }
    return storeFinishedFile(ctx, *userId, *upload, *size);
}
}  // namespace

void addUploadRoutes(Router& router) {
    router.session("/fm/upload/verify", verify);
    router.session("/fm/upload/state", state);
    router.raw("/fm/upload", postPiece);
}

}  // namespace marlet::server
