/*
 * Defines the client's shared state and the path a request takes to the service. The variants with
 * and without a user session settle the headers, then PostRequest either posts through the shared
 * HTTP client and fills a result, or hands the exchange and its callback to the request manager. A
 * call that needs a session and finds none is answered locally with a failure result. Task manager
 * calls are forwarded to a registered pointer and do nothing while it is null.
 */
#include "client/marlet_client.h"

#include <iostream>

#include "client/reply_fields.h"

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

// Plain joining: no slash is added between the two parts. The server URL is read on each call, so
// a changed setting applies to the next URL built.
std::string MarletClient::GetRequestURL(const std::string& path) { return Config.GetServerUrl() + path; }

std::shared_ptr<MarletSession> MarletClient::GetUserSession() { return oCurrentUserSession.Load(); }

// The local pointer keeps the session alive while its fields are read. A failure part-way can
// leave some headers already stamped, so callers go on only when the result is 1.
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

int MarletClient::GetResponseCode(const Json::Value& reply) { return ResponseCodeOf(reply); }

std::ostream& MarletClient::GetLOG() { return std::cout; }

// One thread creates the manager while others wait in call_once. If creation throws, the flag
// stays unset and the next call tries again.
CAsynRequestManager& MarletClient::AsynRequestManager() {
    static std::once_flag created;
    std::call_once(created, [] {
        if (cAsynRequestManager.load() == nullptr)
            cAsynRequestManager = new CAsynRequestManager(client, &GetRequestURL);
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

// Without usable headers nothing is sent: the return value is 0 and the reason is found only in
// result, as code 99999 with its error text.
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
        // This value lives only until the method returns, so a callback must copy what it wants to
        // keep.
        Json::Value result = FailureResult(kNoSessionCode, kNoSessionError);
        CallBackSafely(callBack, result, anyPointer);
        return;
    }
    PostRequest(path, params, headers, callBack, anyPointer);
}

// The 0 converts to a Json::Value holding the number 0, not an object with members, so no session
// fields go along.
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

// The atomic is loaded once into a local, so the null check and the call use the same pointer even
// if InitTaskManager stores another in between.
void MarletClient::StartTaskMonitor() {
    if (ITaskManagerPort* manager = taskManager) manager->StartTaskMonitor();
}

void MarletClient::StopTaskMonitor() {
    if (ITaskManagerPort* manager = taskManager) manager->StopTaskMonitor();
}

// A callback given while no manager is registered is dropped, not remembered, so InitTaskManager
// has to come first.
void MarletClient::SetTaskViewUpdateTaskCallBack(ITaskManagerPort::TaskViewCallBack callBack) {
    if (ITaskManagerPort* manager = taskManager) manager->SetTaskViewUpdateTaskCallBack(callBack);
}

void MarletClient::SetTaskViewNewTaskCallBack(ITaskManagerPort::TaskViewCallBack callBack) {
    if (ITaskManagerPort* manager = taskManager) manager->SetTaskViewNewTaskCallBack(callBack);
}
