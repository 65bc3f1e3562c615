// Transfers started from a drive view: the task is created (or found) at once, and the view
// learns whether it was added.
#include "client/marlet_client.h"
#include "client/text_encoding.h"
#include "client/ui_reply.h"
#include "drive/DiskView.h"
#include "drive/DriveDelivery.h"
#include "drive/DriveRequests.h"
#include "drive/DriveResults.h"
#include "drive/FailureTexts.h"

namespace {

// Succeeded stands first, so the result is checked against the texts even when the view is null;
// only the tip needs a view.
void TipWhenAdded(const FailureTexts& texts, const Json::Value& result, IDiskView* view, const wchar_t* tip) {
    if (Succeeded(texts, result) && view) view->ShowTip(tip);
}

}  // namespace

bool RequestDownload(std::int32_t fileId, const std::wstring& localPath, bool openAfterDownload, IDiskView* view) {
    // The view is lent to the reply, not handed over; OnDownloadAddedResult gets it back through
    // BorrowedContext and copes with null.
    return UiReply::Borrowing(&OnDownloadAddedResult, view)
        .Send(DriveDelivery(), [&](CallBackFunc complete, void* record) {
            // The lambda captures the parameters by reference, so it relies on being run before
            // Send returns.
            MarletClient::FmDownloadFile(std::to_string(fileId), WideToAnsi(localPath), openAfterDownload, complete,
                                         record, false);
        });
}

bool RequestUpload(std::int32_t folderId, const std::vector<std::wstring>& localPaths, IDiskView* view) {
    return UiReply::Borrowing(&OnUploadAddedResult, view)
        .Send(DriveDelivery(), [&](CallBackFunc complete, void* record) {
            MarletClient::StringList paths;
            paths.reserve(localPaths.size());
            // Each path is converted on its own and the order is kept; an empty list still sends a
            // request, with no paths.
            for (const std::wstring& path : localPaths) paths.push_back(WideToAnsi(path));
            MarletClient::FmUploadFiles(std::to_string(folderId), paths, "", complete, record);
        });
}

void OnDownloadAddedResult(Json::Value& result, void* view) {
    TipWhenAdded(failure_texts::kDownloadAdd, result, BorrowedContext<IDiskView>(view), L"任务已经添加至下载列表");
}

void OnUploadAddedResult(Json::Value& result, void* view) {
    TipWhenAdded(failure_texts::kUploadAdd, result, BorrowedContext<IDiskView>(view), L"任务已经添加至上传列表");
}
