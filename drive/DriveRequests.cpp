#include "drive/DriveRequests.h"

#include "client/marlet_client.h"
#include "client/text_encoding.h"
#include "drive/DriveDelivery.h"
#include "drive/DriveResults.h"

#include <string>

namespace {

using Handler = void (*)(Json::Value& result, void* context);
using StringList = MarletClient::StringList;

// Issues one operation with the delivery's completion and a record naming the handler, the
// context and how to free the context if the result is dropped (null for a view).
template <typename Issue>
bool SendWith(Handler handler, void* context, void (*release)(void*), Issue issue) {
    const UiDelivery& delivery = DriveDelivery();
    if (!delivery.CanRequest()) return false;
    issue(delivery.complete, delivery.record(handler, context, release));
    return true;
}

// The same for a context the handler frees; without a delivery it is freed here.
template <typename Context, typename Issue>
bool Send(Handler handler, std::unique_ptr<Context> context, Issue issue) {
    if (!DriveDelivery().CanRequest()) return false;
    return SendWith(
        handler, context.release(), [](void* dropped) { delete static_cast<Context*>(dropped); }, issue);
}

std::string Decimal(std::int32_t number) { return std::to_string(number); }

StringList Decimals(const IdList& ids) {
    StringList texts;
    texts.reserve(ids.size());
    for (const std::int32_t id : ids) texts.push_back(Decimal(id));
    return texts;
}

}  // namespace

bool RequestFMOpenFolder(std::int32_t folderId, std::int32_t offset, std::int32_t count,
                         std::unique_ptr<ListRequestContext> context) {
    return Send(&OnOpenFolderResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::FMOpenFolder(Decimal(folderId), offset, count, complete, record);
    });
}

bool RequestOpenShareFolder(std::int32_t folderId, std::int32_t offset, std::int32_t count,
                            std::unique_ptr<ListRequestContext> context) {
    return Send(&OnOpenShareFolderResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::OpenShareFolder(Decimal(folderId), offset, count, complete, record);
    });
}

bool RequestFmTrashOpen(std::int32_t offset, std::int32_t count, std::unique_ptr<ListRequestContext> context) {
    return Send(&OnTrashOpenResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::FmTrashOpen(offset, count, complete, record);
    });
}

bool RequestOpenShareTrash(std::int32_t folderId, std::int32_t offset, std::int32_t count,
                           std::unique_ptr<ListRequestContext> context) {
    return Send(&OnShareTrashOpenResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::OpenShareTrash(Decimal(folderId), offset, count, complete, record);
    });
}

bool RequestPhotoTagRecent(std::unique_ptr<ListRequestContext> context) {
    return Send(&OnTagListResult, std::move(context),
                [&](CallBackFunc complete, void* record) { MarletClient::PhotoTagRecent(complete, record); });
}

bool RequestPhotoTagTagFiles(std::int32_t tagId, std::int32_t offset, std::int32_t count,
                             std::unique_ptr<ListRequestContext> context) {
    return Send(&OnTagPhotosResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::PhotoTagTagFiles({Decimal(tagId)}, offset, count, complete, record);
    });
}

bool RequestPhotoTimeline(std::unique_ptr<ListRequestContext> context) {
    return Send(&OnTimelineResult, std::move(context),
                [&](CallBackFunc complete, void* record) { MarletClient::PhotoTimeline(complete, record); });
}

bool RequestPhotoGeneral(const std::wstring& year, std::int32_t maxCount, std::unique_ptr<ListRequestContext> context) {
    return Send(&OnPhotoGeneralResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::PhotoGeneral(WideToAnsi(year), maxCount, complete, record);
    });
}

bool RequestPhotoDetail(const std::wstring& month, std::int32_t offset, std::int32_t count,
                        std::unique_ptr<ListRequestContext> context) {
    return Send(&OnPhotoDetailResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::PhotoDetail(WideToAnsi(month), offset, count, complete, record);
    });
}

bool RequestFmMKdir(const std::wstring& name, std::int32_t parentId, std::unique_ptr<FileOpContext> context) {
    return Send(&OnMkdirResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::FmMKdir(WideToAnsi(name), Decimal(parentId), complete, record);
    });
}

bool RequestShareMkdir(const std::wstring& name, std::int32_t parentId, std::unique_ptr<FileOpContext> context) {
    return Send(&OnShareMkdirResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::ShareMkdir(WideToAnsi(name), Decimal(parentId), complete, record);
    });
}

bool RequestFmReName(std::int32_t itemId, const std::wstring& name, std::unique_ptr<FileOpContext> context) {
    return Send(&OnRenameResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::FmReName(Decimal(itemId), WideToAnsi(name), complete, record);
    });
}

bool RequestFmRm(const IdList& itemIds, std::unique_ptr<FileOpContext> context) {
    return Send(&OnRemoveResult, std::move(context),
                [&](CallBackFunc complete, void* record) { MarletClient::FmRm(Decimals(itemIds), complete, record); });
}

bool RequestShareRm(const IdList& itemIds, std::unique_ptr<FileOpContext> context) {
    return Send(&OnShareRemoveResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::ShareRm(Decimals(itemIds), complete, record);
    });
}

bool RequestFmCopyToFolder(bool move, std::int32_t destinationId, const IdList& itemIds,
                           std::unique_ptr<FileOpContext> context) {
    return Send(&OnCopyResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::FmCopyToFolder(move, Decimal(destinationId), Decimals(itemIds), complete, record);
    });
}

bool RequestSharePaste(bool move, std::int32_t destinationId, const IdList& itemIds,
                       std::unique_ptr<FileOpContext> context) {
    return Send(&OnSharePasteResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::SharePaste(move, Decimal(destinationId), Decimals(itemIds), complete, record);
    });
}

bool RequestShareCreate(std::int32_t itemId, const std::vector<std::wstring>& memberNames,
                        std::unique_ptr<FileOpContext> context) {
    StringList members;
    for (const std::wstring& name : memberNames) members.push_back(WideToAnsi(name));
    return Send(&OnShareCreateResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::ShareCreate(Decimal(itemId), members, complete, record);
    });
}

bool RequestShareCancel(std::int32_t itemId, std::unique_ptr<FileOpContext> context) {
    return Send(&OnShareCancelResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::ShareCancel(Decimal(itemId), complete, record);
    });
}

bool RequestFmTrashDel(const IdList& entryIds, std::unique_ptr<FileOpContext> context) {
    return Send(&OnTrashDeleteResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::FmTrashDel(Decimals(entryIds), complete, record);
    });
}

bool RequestShareTrashDel(const IdList& entryIds, std::unique_ptr<FileOpContext> context) {
    return Send(&OnShareTrashDeleteResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::ShareTrashDel(Decimals(entryIds), complete, record);
    });
}

bool RequestPhotoTagCreate(const std::wstring& name, std::unique_ptr<FileOpContext> context) {
    return Send(&OnTagCreateResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::PhotoTagCreate(WideToAnsi(name), complete, record);
    });
}

bool RequestPhotoTagDel(std::int32_t tagId, std::unique_ptr<FileOpContext> context) {
    return Send(&OnTagDeleteResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::PhotoTagDel(Decimal(tagId), complete, record);
    });
}

bool RequestPhotoTagFileDel(const IdList& photoIds, const IdList& tagIds, std::unique_ptr<FileOpContext> context) {
    return Send(&OnTagFileDelResult, std::move(context), [&](CallBackFunc complete, void* record) {
        MarletClient::PhotoTagFileDel(Decimals(photoIds), Decimals(tagIds), complete, record);
    });
}

bool RequestFmTrashDelAll(IDiskView* view) {
    return SendWith(&OnTrashEmptyResult, view, nullptr,
                    [&](CallBackFunc complete, void* record) { MarletClient::FmTrashDelAll(complete, record); });
}

bool RequestShareTrashDelAll(IDiskView* view) {
    return SendWith(&OnShareTrashEmptyResult, view, nullptr,
                    [&](CallBackFunc complete, void* record) { MarletClient::ShareTrashDelAll(complete, record); });
}

bool RequestFmTrashResume(const IdList& entryIds, IDiskView* view) {
    return SendWith(&OnTrashRestoreResult, view, nullptr, [&](CallBackFunc complete, void* record) {
        MarletClient::FmTrashResume(Decimals(entryIds), complete, record);
    });
}

bool RequestPhotoTagFileAdd(const IdList& photoIds, const IdList& tagIds, IDiskView* view) {
    return SendWith(&OnTagFileAddResult, view, nullptr, [&](CallBackFunc complete, void* record) {
        MarletClient::PhotoTagFileAdd(Decimals(photoIds), Decimals(tagIds), complete, record);
    });
}
