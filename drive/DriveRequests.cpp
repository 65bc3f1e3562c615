/*
 * Turns the typed calls of the drive views into client operations and names the handler that
 * receives each result. A wrapper packs its handler and context into a UiReply, and Send passes
 * that reply, the current delivery and a lambda on; the lambda receives a completion callback with
 * its record and hands both to MarletClient as the last two arguments. Ids travel as decimal text
 * and names as narrow strings, while offsets and counts stay numbers. Own and shared space have
 * separate operations and handlers, so the caller chooses the wrapper that fits the space.
 */
#include "drive/DriveRequests.h"

#include "client/marlet_client.h"
#include "client/text_encoding.h"
#include "client/ui_reply.h"
#include "drive/DriveDelivery.h"
#include "drive/DriveResults.h"

#include <string>

namespace {

using StringList = MarletClient::StringList;

// Issues one operation through the delivery the shell set; without one nothing is sent and the
// reply's context is freed.
template <typename Issue>
bool Send(UiReply reply, Issue issue) {
    // The lambdas given here capture the wrappers' arguments by reference, so `issue` has to run
    // before this call returns and must not be kept for later. The reply is moved from and can be
    // sent once.
    return std::move(reply).Send(DriveDelivery(), issue);
}

std::string Decimal(std::int32_t number) { return std::to_string(number); }

// Order and duplicates are kept: {7, 12, 7} becomes {"7", "12", "7"}. An empty list gives an empty
// list; the wrappers do not stop such a request, so callers check for it beforehand.
StringList Decimals(const IdList& ids) {
    StringList texts;
    texts.reserve(ids.size());
    for (const std::int32_t id : ids) texts.push_back(Decimal(id));
    return texts;
}

}  // namespace

// The context is moved into the reply before sending, so the caller's pointer is empty afterwards
// even when the result is false; a retry needs a new context. `offset` and `count` are passed on
// unchecked.
bool RequestFMOpenFolder(std::int32_t folderId, std::int32_t offset, std::int32_t count,
                         std::unique_ptr<ListRequestContext> context) {
    return Send(UiReply::Through(&OnOpenFolderResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::FMOpenFolder(Decimal(folderId), offset, count, complete, record);
    });
}

// Same arguments as RequestFMOpenFolder, but for the shared space, with its own handler.
bool RequestOpenShareFolder(std::int32_t folderId, std::int32_t offset, std::int32_t count,
                            std::unique_ptr<ListRequestContext> context) {
    return Send(UiReply::Through(&OnOpenShareFolderResult, std::move(context)),
                [&](CallBackFunc complete, void* record) {
                    MarletClient::OpenShareFolder(Decimal(folderId), offset, count, complete, record);
                });
}

// Takes no folder id, unlike RequestOpenShareTrash, which has to say which folder's recycle bin it
// lists.
bool RequestFmTrashOpen(std::int32_t offset, std::int32_t count, std::unique_ptr<ListRequestContext> context) {
    return Send(UiReply::Through(&OnTrashOpenResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::FmTrashOpen(offset, count, complete, record);
    });
}

bool RequestOpenShareTrash(std::int32_t folderId, std::int32_t offset, std::int32_t count,
                           std::unique_ptr<ListRequestContext> context) {
    return Send(UiReply::Through(&OnShareTrashOpenResult, std::move(context)),
                [&](CallBackFunc complete, void* record) {
                    MarletClient::OpenShareTrash(Decimal(folderId), offset, count, complete, record);
                });
}

// There is no offset or count here, so the caller cannot ask for the tags in pages.
bool RequestPhotoTagRecent(std::unique_ptr<ListRequestContext> context) {
    return Send(UiReply::Through(&OnTagListResult, std::move(context)),
                [&](CallBackFunc complete, void* record) { MarletClient::PhotoTagRecent(complete, record); });
}

bool RequestPhotoTagTagFiles(std::int32_t tagId, std::int32_t offset, std::int32_t count,
                             std::unique_ptr<ListRequestContext> context) {
    return Send(UiReply::Through(&OnTagPhotosResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        // The operation accepts a list of tags; this wrapper sends a list of one, so tag 7 goes
        // out as {"7"}.
        MarletClient::PhotoTagTagFiles({Decimal(tagId)}, offset, count, complete, record);
    });
}

bool RequestPhotoTimeline(std::unique_ptr<ListRequestContext> context) {
    return Send(UiReply::Through(&OnTimelineResult, std::move(context)),
                [&](CallBackFunc complete, void* record) { MarletClient::PhotoTimeline(complete, record); });
}

// Has a maximum but no offset: photos beyond `maxCount` cannot be fetched by a second call, so the
// caller must choose it large enough for the year.
bool RequestPhotoGeneral(const std::wstring& year, std::int32_t maxCount, std::unique_ptr<ListRequestContext> context) {
    return Send(UiReply::Through(&OnPhotoGeneralResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::PhotoGeneral(WideToAnsi(year), maxCount, complete, record);
    });
}

// Unlike the year listing, a month can be read in pages. The key is sent as it stands, so "2013-5"
// is not padded to "2013-05".
bool RequestPhotoDetail(const std::wstring& month, std::int32_t offset, std::int32_t count,
                        std::unique_ptr<ListRequestContext> context) {
    return Send(UiReply::Through(&OnPhotoDetailResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::PhotoDetail(WideToAnsi(month), offset, count, complete, record);
    });
}

bool RequestFmMKdir(const std::wstring& name, std::int32_t parentId, std::unique_ptr<FileOpContext> context) {
    return Send(UiReply::Through(&OnMkdirResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        // The name comes first here, while FmReName takes the id first. Both are text by then, so
        // the compiler may not notice exchanged arguments.
        MarletClient::FmMKdir(WideToAnsi(name), Decimal(parentId), complete, record);
    });
}

// The shared space's counterpart of RequestFmMKdir, with the same argument order and a handler of
// its own.
bool RequestShareMkdir(const std::wstring& name, std::int32_t parentId, std::unique_ptr<FileOpContext> context) {
    return Send(UiReply::Through(&OnShareMkdirResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::ShareMkdir(WideToAnsi(name), Decimal(parentId), complete, record);
    });
}

// Serves without a shared-space twin, the item being identified by its id alone.
bool RequestFmReName(std::int32_t itemId, const std::wstring& name, std::unique_ptr<FileOpContext> context) {
    return Send(UiReply::Through(&OnRenameResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::FmReName(Decimal(itemId), WideToAnsi(name), complete, record);
    });
}

// The ids are those of items in folders. Entries already in the recycle bin are deleted through
// RequestFmTrashDel or RequestShareTrashDel instead.
bool RequestFmRm(const IdList& itemIds, std::unique_ptr<FileOpContext> context) {
    return Send(UiReply::Through(&OnRemoveResult, std::move(context)),
                [&](CallBackFunc complete, void* record) { MarletClient::FmRm(Decimals(itemIds), complete, record); });
}

bool RequestShareRm(const IdList& itemIds, std::unique_ptr<FileOpContext> context) {
    return Send(UiReply::Through(&OnShareRemoveResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::ShareRm(Decimals(itemIds), complete, record);
    });
}

// Copy and cut share one operation and one handler, so what differs afterwards has to come from
// the context or the reply. For example, moving items 3 and 4 to folder 12 sends true, "12", {"3",
// "4"}.
bool RequestFmCopyToFolder(bool move, std::int32_t destinationId, const IdList& itemIds,
                           std::unique_ptr<FileOpContext> context) {
    return Send(UiReply::Through(&OnCopyResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::FmCopyToFolder(move, Decimal(destinationId), Decimals(itemIds), complete, record);
    });
}

// Same arguments as RequestFmCopyToFolder, but pasting through the shared-space operation.
bool RequestSharePaste(bool move, std::int32_t destinationId, const IdList& itemIds,
                       std::unique_ptr<FileOpContext> context) {
    return Send(UiReply::Through(&OnSharePasteResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::SharePaste(move, Decimal(destinationId), Decimals(itemIds), complete, record);
    });
}

bool RequestShareCreate(std::int32_t itemId, const std::vector<std::wstring>& memberNames,
                        std::unique_ptr<FileOpContext> context) {
    StringList members;
    // Built before Send because the lambda refers to the finished list; it must live until Send
    // returns.
    for (const std::wstring& name : memberNames) members.push_back(WideToAnsi(name));
    return Send(UiReply::Through(&OnShareCreateResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::ShareCreate(Decimal(itemId), members, complete, record);
    });
}

// Names no members: the request applies to the item's sharing as a whole, not to single contacts.
bool RequestShareCancel(std::int32_t itemId, std::unique_ptr<FileOpContext> context) {
    return Send(UiReply::Through(&OnShareCancelResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::ShareCancel(Decimal(itemId), complete, record);
    });
}

// Expects recycle bin entry ids, one list for the whole selection, so a single reply covers them
// together.
bool RequestFmTrashDel(const IdList& entryIds, std::unique_ptr<FileOpContext> context) {
    return Send(UiReply::Through(&OnTrashDeleteResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::FmTrashDel(Decimals(entryIds), complete, record);
    });
}

bool RequestShareTrashDel(const IdList& entryIds, std::unique_ptr<FileOpContext> context) {
    return Send(UiReply::Through(&OnShareTrashDeleteResult, std::move(context)),
                [&](CallBackFunc complete, void* record) {
                    MarletClient::ShareTrashDel(Decimals(entryIds), complete, record);
                });
}

// Only the name is sent, since a tag has no parent folder; the new tag's id is not known at this
// point.
bool RequestPhotoTagCreate(const std::wstring& name, std::unique_ptr<FileOpContext> context) {
    return Send(UiReply::Through(&OnTagCreateResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::PhotoTagCreate(WideToAnsi(name), complete, record);
    });
}

bool RequestPhotoTagDel(std::int32_t tagId, std::unique_ptr<FileOpContext> context) {
    return Send(UiReply::Through(&OnTagDeleteResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::PhotoTagDel(Decimal(tagId), complete, record);
    });
}

// Both lists have the same type, so exchanging them would compile: photos come first, tags second.
bool RequestPhotoTagFileDel(const IdList& photoIds, const IdList& tagIds, std::unique_ptr<FileOpContext> context) {
    return Send(UiReply::Through(&OnTagFileDelResult, std::move(context)), [&](CallBackFunc complete, void* record) {
        MarletClient::PhotoTagFileDel(Decimals(photoIds), Decimals(tagIds), complete, record);
    });
}

// Borrowing hands over the bare view pointer without ownership, where Through takes over a
// context. The view must therefore still exist when the result arrives.
bool RequestFmTrashDelAll(IDiskView* view) {
    return Send(UiReply::Borrowing(&OnTrashEmptyResult, view),
                [&](CallBackFunc complete, void* record) { MarletClient::FmTrashDelAll(complete, record); });
}

// No folder id is passed, although listing a shared recycle bin needs one.
bool RequestShareTrashDelAll(IDiskView* view) {
    return Send(UiReply::Borrowing(&OnShareTrashEmptyResult, view),
                [&](CallBackFunc complete, void* record) { MarletClient::ShareTrashDelAll(complete, record); });
}

// Restoring needs no destination argument. The handler gets the view but not the entry ids, so
// whatever it must know about them has to be kept by the view.
bool RequestFmTrashResume(const IdList& entryIds, IDiskView* view) {
    return Send(UiReply::Borrowing(&OnTrashRestoreResult, view), [&](CallBackFunc complete, void* record) {
        MarletClient::FmTrashResume(Decimals(entryIds), complete, record);
    });
}

// The reverse of RequestPhotoTagFileDel with the same list order, but it borrows the view instead
// of taking a FileOpContext.
bool RequestPhotoTagFileAdd(const IdList& photoIds, const IdList& tagIds, IDiskView* view) {
    return Send(UiReply::Borrowing(&OnTagFileAddResult, view), [&](CallBackFunc complete, void* record) {
        MarletClient::PhotoTagFileAdd(Decimals(photoIds), Decimals(tagIds), complete, record);
    });
}
