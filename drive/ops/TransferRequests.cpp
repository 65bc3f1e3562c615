// Transfers started from a drive view: the task is created (or found) at once, and the view
// learns whether it was added.
#include "client/marlet_client.h"
#include "client/text_encoding.h"
#include "drive/DiskView.h"
#include "drive/DriveDelivery.h"
#include "drive/DriveRequests.h"
#include "drive/DriveResults.h"
#include "drive/FailureTexts.h"

namespace {

void TipWhenAdded(const FailureTexts& texts, const Json::Value& result, void* view, const wchar_t* tip) {
    if (Succeeded(texts, result) && view) static_cast<IDiskView*>(view)->ShowTip(tip);
}

}  // namespace

bool RequestDownload(std::int32_t fileId, const std::wstring& localPath, bool openAfterDownload, IDiskView* view) {
    const UiDelivery& delivery = DriveDelivery();
    if (!delivery.CanRequest()) return false;
    MarletClient::FmDownloadFile(std::to_string(fileId), WideToAnsi(localPath), openAfterDownload, delivery.complete,
                                 delivery.record(&OnDownloadAddedResult, view, nullptr), false);
    return true;
}

bool RequestUpload(std::int32_t folderId, const std::vector<std::wstring>& localPaths, IDiskView* view) {
    const UiDelivery& delivery = DriveDelivery();
    if (!delivery.CanRequest()) return false;
    MarletClient::StringList paths;
    paths.reserve(localPaths.size());
    for (const std::wstring& path : localPaths) paths.push_back(WideToAnsi(path));
    MarletClient::FmUploadFiles(std::to_string(folderId), paths, "", delivery.complete,
                                delivery.record(&OnUploadAddedResult, view, nullptr));
    return true;
}

void OnDownloadAddedResult(Json::Value& result, void* view) {
    TipWhenAdded(failure_texts::kDownloadAdd, result, view, L"任务已经添加至下载列表");
}

void OnUploadAddedResult(Json::Value& result, void* view) {
    TipWhenAdded(failure_texts::kUploadAdd, result, view, L"任务已经添加至上传列表");
}
