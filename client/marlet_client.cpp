#include "client/marlet_client.h"

#include <cctype>
#include <charconv>
#include <iostream>
#include <string_view>

// NOLINTNEXTLINE(cert-err58-cpp): the client's globals are built before main; failing there cannot be handled anywhere
MarletConfig MarletClient::Config;
// NOLINTNEXTLINE(cert-err58-cpp): the client's globals are built before main; failing there cannot be handled anywhere
CJsonHttpClient MarletClient::client;
SessionHolder MarletClient::oCurrentUserSession;
std::atomic<ITaskManagerPort*> MarletClient::taskManager{nullptr};
std::atomic<CAsynRequestManager*> MarletClient::cAsynRequestManager{nullptr};
// NOLINTNEXTLINE(cert-err58-cpp): the client's globals are built before main; failing there cannot be handled anywhere
std::ofstream MarletClient::fileLog;

Json::Value FailureResult(int code, const std::string& error) {
    Json::Value result(Json::objectValue);
    result["code"] = code;
    result["error"] = error;
    return result;
}

std::string MarletClient::GetRequestURL(const std::string& path) { return Config.GetServerUrl() + path; }

std::shared_ptr<MarletSession> MarletClient::GetUserSession() { return oCurrentUserSession.Load(); }

int MarletClient::GetFromUserSession(Json::Value& headers) {
    const std::shared_ptr<MarletSession> session = GetUserSession();
    if (!session) return 0;
    try {
        headers["usr_name"] = session->GetUserAccountName();
        headers["usr_id"] = session->GetUserId();
        headers["client_tag"] = session->GetClientTag();
        headers["usr_token"] = session->GetUserToken();
    } catch (...) {
        return -1;
    }
    return 1;
}

int MarletClient::GetResponseCode(Json::Value reply) {
    if (!reply.isObject() || !reply.isMember("code")) return -1;
    const Json::Value& code = reply["code"];
    if (code.isInt()) return code.asInt();
    if (code.isString()) {
        // The number at the start of the text, as C's decimal conversion reads it (0 when there is
        // none); one beyond int is no code at all rather than undefined behaviour.
        std::string_view text = code.asCString();
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
        if (text.starts_with('+')) text.remove_prefix(1);
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range) return -1;
        return error == std::errc() ? value : 0;
    }
    return -1;
}

std::ostream& MarletClient::GetLOG() { return std::cout; }

CAsynRequestManager& MarletClient::AsynRequestManager() {
    static std::once_flag created;
    std::call_once(created, [] {
        if (cAsynRequestManager.load() == nullptr) cAsynRequestManager = new CAsynRequestManager();
    });
    return *cAsynRequestManager.load();
}

int MarletClient::PostRequest(const std::string& path, const Json::Value& params, const Json::Value& headers,
                              Json::Value& result) {
    return client.Post(GetRequestURL(path), params, headers, result);
}

void MarletClient::PostRequest(const std::string& path, const Json::Value& params, const Json::Value& headers,
                               CallBackFunc callBack, void* anyPointer) {
    AsynRequestManager().AddToList(path, params, headers, callBack, anyPointer);
}

int MarletClient::PostRequestWithUserSession(const std::string& path, const Json::Value& params, Json::Value& result) {
    Json::Value headers(Json::objectValue);
    if (GetFromUserSession(headers) != 1) {
        result = FailureResult(kNoSessionCode, kNoSessionError);
        return 0;
    }
    return PostRequest(path, params, headers, result);
}

void MarletClient::PostRequestWithUserSession(const std::string& path, const Json::Value& params, CallBackFunc callBack,
                                              void* anyPointer) {
    Json::Value headers(Json::objectValue);
    if (GetFromUserSession(headers) != 1) {
        Json::Value result = FailureResult(kNoSessionCode, kNoSessionError);
        CallBackSafely(callBack, result, anyPointer);
        return;
    }
    PostRequest(path, params, headers, callBack, anyPointer);
}

int MarletClient::PostRequestWithoutUserSession(const std::string& path, const Json::Value& params,
                                                Json::Value& result) {
    return PostRequest(path, params, 0, result);
}

void MarletClient::PostRequestWithoutUserSession(const std::string& path, const Json::Value& params,
                                                 CallBackFunc callBack, void* anyPointer) {
    PostRequest(path, params, 0, callBack, anyPointer);
}

void MarletClient::InitTaskManager() { taskManager = TaskManagerInstance(); }

ITaskManagerPort* MarletClient::GetTaskManager() { return taskManager; }

void MarletClient::StartTaskMonitor() {
    if (ITaskManagerPort* manager = taskManager) manager->StartTaskMonitor();
}

void MarletClient::StopTaskMonitor() {
    if (ITaskManagerPort* manager = taskManager) manager->StopTaskMonitor();
}

void MarletClient::SetTaskViewUpdateTaskCallBack(ITaskManagerPort::TaskViewCallBack callBack) {
    if (ITaskManagerPort* manager = taskManager) manager->SetTaskViewUpdateTaskCallBack(callBack);
}

void MarletClient::SetTaskViewNewTaskCallBack(ITaskManagerPort::TaskViewCallBack callBack) {
    if (ITaskManagerPort* manager = taskManager) manager->SetTaskViewNewTaskCallBack(callBack);
}
