#pragma once

#include <json/json.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "client/json_http_client.h"

// Where a request's path is sent (the service's address followed by the path); called on the
// request's own thread.
using RequestUrlOf = std::string (*)(const std::string& path);

// One asynchronous request: the exchange and its callback run on a thread of their own.
// The request does not own what it points to; whoever creates it keeps those alive until the
// request is destroyed, and destruction waits for the thread.
class CAsynRequest {
public:
    CAsynRequest(CJsonHttpClient& client, RequestUrlOf urlOf, std::string* uri, Json::Value* params,
                 Json::Value* header, CallBackFunc callBack, void* anyPointer);
    // Copying would leave two owners of one thread.
    CAsynRequest(const CAsynRequest&) = delete;
    CAsynRequest& operator=(const CAsynRequest&) = delete;
    ~CAsynRequest();

    // Starts the thread; false when no thread could be created (nothing is sent then).
    bool ExecutePost();
    bool IsOver() const { return started_ && over_; }

    std::string* GetUri() const { return uri_; }
    Json::Value* GetParams() const { return params_; }
    Json::Value* GetHeader() const { return header_; }
    CallBackFunc GetCallBackFunc() const { return callBack_; }
    void* GetAnyPointer() const { return anyPointer_; }

private:
    static void Execute(CAsynRequest* request);

    std::unique_ptr<std::thread> thread_;
    std::atomic<bool> started_{false};
    std::atomic<bool> over_{false};
    CJsonHttpClient& client_;
    RequestUrlOf urlOf_;
    std::string* uri_;
    Json::Value* params_;
    Json::Value* header_;
    CallBackFunc callBack_;
    void* anyPointer_;
};

// Runs asynchronous requests: each on its own thread, the caller waiting until the exchange
// and the callback are done, so requests from one thread stay in order. Each is posted through
// client to urlOf(path); both outlive the manager.
class CAsynRequestManager {
public:
    CAsynRequestManager(CJsonHttpClient& client, RequestUrlOf urlOf) : client_(client), urlOf_(urlOf) {}
    void AddToList(std::string path, Json::Value params, Json::Value headers, CallBackFunc callBack, void* anyPointer);
    bool IsStopped() const { return stopped_; }

private:
    friend class MarletClient;
    void StartManager() {}
    // Marks the manager stopped; later requests still run.
    void StopManager() { stopped_ = true; }

    CJsonHttpClient& client_;
    RequestUrlOf urlOf_;
    std::atomic<bool> stopped_{false};
};
