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
// ... every further wrapper of the controller follows this shape: the operation's arguments,
// then its context (FileOpContext, ListRequestContext, or the view for the few that need none).

// Transfers started from a view. `view` (may be null) gets the "added" tip on success.
bool RequestDownload(std::int32_t fileId, const std::wstring& localPath, bool openAfterDownload, IDiskView* view);
bool RequestUpload(std::int32_t folderId, const std::vector<std::wstring>& localPaths, IDiskView* view);

// The process-wide tag list (id, name) the tag chooser offers, in the order of the tag tree.
std::vector<std::pair<std::int32_t, std::wstring>>& TagList();
