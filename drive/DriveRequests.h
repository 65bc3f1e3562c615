#pragma once
// The request controller: one wrapper per service operation of the drive views, and the result
// handlers they name. Wrappers run on the UI thread and take ownership of their context; every
// result comes back through the delivery the shell set (PostToUiThread) and its handler runs on
// the UI thread. Failures become notices with the operation's texts, never exceptions.

#include "client/ui_delivery.h"
#include "drive/RequestContexts.h"

#include <json/json.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Set once by the shell before any request; without it wrappers send nothing, free their
// context and return false.
void SetDriveDelivery(const UiDelivery& delivery);

using IdList = std::vector<std::int32_t>;

// Listings (context: ListRequestContext).
bool RequestFMOpenFolder(std::int32_t folderId, std::int32_t offset, std::int32_t count,
                         std::unique_ptr<ListRequestContext> context);
bool RequestOpenShareFolder(std::int32_t folderId, std::int32_t offset, std::int32_t count,
                            std::unique_ptr<ListRequestContext> context);
bool RequestFmTrashOpen(std::int32_t offset, std::int32_t count, std::unique_ptr<ListRequestContext> context);
bool RequestOpenShareTrash(std::int32_t folderId, std::int32_t offset, std::int32_t count,
                           std::unique_ptr<ListRequestContext> context);
// Every further wrapper follows this shape: the operation's arguments, then its context
// (FileOpContext, ListRequestContext, or the view for the few that need none).

// Photos (context: ListRequestContext).
bool RequestPhotoTagRecent(std::unique_ptr<ListRequestContext> context);
bool RequestPhotoTagTagFiles(std::int32_t tagId, std::int32_t offset, std::int32_t count,
                             std::unique_ptr<ListRequestContext> context);
bool RequestPhotoTimeline(std::unique_ptr<ListRequestContext> context);
// `year`: the entry's key ("2013"); the photos of that year come in one list.
bool RequestPhotoGeneral(const std::wstring& year, std::int32_t maxCount, std::unique_ptr<ListRequestContext> context);
// `month`: the entry's key ("2013-5").
bool RequestPhotoDetail(const std::wstring& month, std::int32_t offset, std::int32_t count,
                        std::unique_ptr<ListRequestContext> context);

// File operations (context: FileOpContext).
bool RequestFmMKdir(const std::wstring& name, std::int32_t parentId, std::unique_ptr<FileOpContext> context);
bool RequestShareMkdir(const std::wstring& name, std::int32_t parentId, std::unique_ptr<FileOpContext> context);
bool RequestFmReName(std::int32_t itemId, const std::wstring& name, std::unique_ptr<FileOpContext> context);
bool RequestFmRm(const IdList& itemIds, std::unique_ptr<FileOpContext> context);
bool RequestShareRm(const IdList& itemIds, std::unique_ptr<FileOpContext> context);
// `move`: a cut (the items leave their folders) rather than a copy.
bool RequestFmCopyToFolder(bool move, std::int32_t destinationId, const IdList& itemIds,
                           std::unique_ptr<FileOpContext> context);
bool RequestSharePaste(bool move, std::int32_t destinationId, const IdList& itemIds,
                       std::unique_ptr<FileOpContext> context);
// `memberNames`: the account names of the contacts to share with.
bool RequestShareCreate(std::int32_t itemId, const std::vector<std::wstring>& memberNames,
                        std::unique_ptr<FileOpContext> context);
bool RequestShareCancel(std::int32_t itemId, std::unique_ptr<FileOpContext> context);
bool RequestFmTrashDel(const IdList& entryIds, std::unique_ptr<FileOpContext> context);
bool RequestShareTrashDel(const IdList& entryIds, std::unique_ptr<FileOpContext> context);
bool RequestPhotoTagCreate(const std::wstring& name, std::unique_ptr<FileOpContext> context);
bool RequestPhotoTagDel(std::int32_t tagId, std::unique_ptr<FileOpContext> context);
bool RequestPhotoTagFileDel(const IdList& photoIds, const IdList& tagIds, std::unique_ptr<FileOpContext> context);

// Operations whose context is the view itself (it outlives every request it issues).
bool RequestFmTrashDelAll(IDiskView* view);
bool RequestShareTrashDelAll(IDiskView* view);
bool RequestFmTrashResume(const IdList& entryIds, IDiskView* view);
bool RequestPhotoTagFileAdd(const IdList& photoIds, const IdList& tagIds, IDiskView* view);

// Transfers started from a view. `view` (may be null) gets the "added" tip on success.
bool RequestDownload(std::int32_t fileId, const std::wstring& localPath, bool openAfterDownload, IDiskView* view);
bool RequestUpload(std::int32_t folderId, const std::vector<std::wstring>& localPaths, IDiskView* view);

// The process-wide tag list (id, name) the tag chooser offers, in the order of the tag tree.
std::vector<std::pair<std::int32_t, std::wstring>>& TagList();
