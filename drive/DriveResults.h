#pragma once
// The result handlers of the request controller. Each runs on the UI thread with the reply and
// the context its wrapper was given, and frees that context at its end (except where the context
// is the view). Failures become notices with the operation's texts.

#include <json/value.h>

// Listings (context: ListRequestContext).
void OnOpenFolderResult(Json::Value& result, void* context);
void OnOpenShareFolderResult(Json::Value& result, void* context);
void OnTrashOpenResult(Json::Value& result, void* context);
void OnShareTrashOpenResult(Json::Value& result, void* context);

// Transfers (context: the view that asked, or null; never freed).
void OnDownloadAddedResult(Json::Value& result, void* view);
void OnUploadAddedResult(Json::Value& result, void* view);

// Photos (context: ListRequestContext). The tag and timeline lists fill the photo view's
// top-level item; the photos of a year are shown without being kept in the tree.
void OnTagListResult(Json::Value& result, void* context);
void OnTagPhotosResult(Json::Value& result, void* context);
void OnTimelineResult(Json::Value& result, void* context);
void OnPhotoGeneralResult(Json::Value& result, void* context);
void OnPhotoDetailResult(Json::Value& result, void* context);

// File operations (context: FileOpContext).
void OnMkdirResult(Json::Value& result, void* context);
void OnShareMkdirResult(Json::Value& result, void* context);
void OnRenameResult(Json::Value& result, void* context);
void OnRemoveResult(Json::Value& result, void* context);
void OnShareRemoveResult(Json::Value& result, void* context);
void OnCopyResult(Json::Value& result, void* context);
void OnSharePasteResult(Json::Value& result, void* context);
void OnShareCreateResult(Json::Value& result, void* context);
void OnShareCancelResult(Json::Value& result, void* context);
void OnTrashDeleteResult(Json::Value& result, void* context);
void OnShareTrashDeleteResult(Json::Value& result, void* context);
void OnTagCreateResult(Json::Value& result, void* context);
void OnTagDeleteResult(Json::Value& result, void* context);
void OnTagFileDelResult(Json::Value& result, void* context);

// Operations whose context is the view (never freed).
void OnTrashEmptyResult(Json::Value& result, void* view);
void OnShareTrashEmptyResult(Json::Value& result, void* view);
void OnTrashRestoreResult(Json::Value& result, void* view);
void OnTagFileAddResult(Json::Value& result, void* view);
