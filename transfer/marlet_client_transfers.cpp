/*
 * Gives MarletClient its transfer calls. Single uploads and downloads are handed to the
 * CTaskManager singleton as tasks, while both PostRequest overloads post the files themselves
 * through MultiFormPost and return when it does. FmUploadFiles creates a task for each path it
 * does not skip and gathers the errors into one reply. The callbacks invoked directly here run on
 * the caller's thread, and what they throw is swallowed.
 */
#include <exception>
#include <filesystem>
#include <fstream>

#include "client/marlet_client.h"
#include "transfer/http_file_transfer.h"
#include "transfer/task_manager.h"

void MarletClient::FmDownloadFile(const std::string& f_id, const std::string& localPath, bool openAfterDownload,
                                  CallBackFunc callBack, void* anyPointer, bool /*unused*/) {
    CTaskManager::GetInstance()->CreateNewDownloadTask(f_id, localPath, openAfterDownload, callBack, anyPointer, false);
}

void MarletClient::FmDownloadThumbFile(const std::string& f_id, const std::string& localPath, CallBackFunc callBack,
                                       void* anyPointer) {
    CTaskManager::GetInstance()->CreateImmediatelyDownloadTask(f_id, localPath, callBack, anyPointer);
}

void MarletClient::FmUpload(const std::string& f_pid, const std::string& localPath, const std::string& text,
                            CallBackFunc callBack, void* anyPointer) {
    CTaskManager::GetInstance()->CreateNewUploadTask(f_pid, localPath, text, callBack, anyPointer);
}

// The task is ignored and no pacer is passed, so this post is neither limited nor measured.
int MarletClient::PostRequest(const std::string& url, const Json::Value& params, const Json::Value& headers,
                              const StringList& files, Json::Value& result, CTask* /*task*/) {
    return MultiFormPost(client, url, params, headers, files, result);
}

void MarletClient::PostRequest(const std::string& path, const Json::Value& params, const Json::Value& headers,
                               const StringList& files, CallBackFunc callBack, void* anyPointer) {
    Json::Value result;
    // The return code is dropped: a transport failure reaches the callback inside result, and
    // without a handle result stays null.
    MultiFormPost(client, GetRequestURL(path), params, headers, files, result);
    if (!callBack) return;
    try {
        callBack(result, anyPointer);
    } catch (...) {
        // A failing callback must not escape into the caller.
    }
}

namespace {

// Empty or unreadable regular files are skipped; a folder or a device is not skipped silently:
// creating its task refuses it with a message.
bool IsEmptyOrUnreadable(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // A missing path gets past this test; the open below then fails and it is skipped.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return false;
    // Opening at the end makes tellg the file's size: 0 when empty, -1 on failure, and both are
    // skipped.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return !file || file.tellg() <= 0;
}

}  // namespace

void MarletClient::FmUploadFiles(const std::string& f_pid, const StringList& localPaths, const std::string& text,
                                 CallBackFunc callBack, void* anyPointer) {
    std::string errors;
    for (const std::string& path : localPaths) {
        if (IsEmptyOrUnreadable(path)) continue;
        // One path that throws adds its text to errors and the loop goes on with the next.
        try {
            Json::Value reply;
            CTaskManager::GetInstance()->CreateNewUploadTask(f_pid, path, text, reply);
            if (reply["code"].asInt() == 1) errors += reply["error"].asString();
        } catch (const std::exception&) {
            errors += "error on create upload task.";
        }
    }
    if (!callBack) return;
    Json::Value result(Json::objectValue);
    // Skipped paths leave no trace: an empty list, or one with nothing but empty files, also
    // reports 0.
    result["code"] = errors.empty() ? 0 : 1;
    if (!errors.empty()) result["error"] = errors;
    try {
        callBack(result, anyPointer);
    } catch (...) {
        // A failing callback must not escape into the caller.
    }
}
