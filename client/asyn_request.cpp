#include "client/asyn_request.h"

#include <system_error>

#include "client/marlet_client.h"

void CallBackSafely(CallBackFunc callBack, Json::Value& result, void* anyPointer) {
    if (callBack == nullptr) return;
    try {
        callBack(result, anyPointer);
    } catch (...) {
        // A callback's failure is its own; the request machinery carries on.
    }
}

CAsynRequest::CAsynRequest(std::string* uri, Json::Value* params, Json::Value* header, CallBackFunc callBack,
                           void* anyPointer)
    : uri_(uri), params_(params), header_(header), callBack_(callBack), anyPointer_(anyPointer) {}

CAsynRequest::~CAsynRequest() {
    if (thread_ && thread_->joinable()) thread_->join();
}

bool CAsynRequest::ExecutePost() {
    try {
        thread_ = std::make_unique<std::thread>(&CAsynRequest::Execute, this);
    } catch (const std::system_error&) {
        return false;
    }
    started_ = true;
    return true;
}

void CAsynRequest::Execute(CAsynRequest* request) {
    Json::Value result;
    MarletClient::client.Post(MarletClient::GetRequestURL(*request->uri_), *request->params_, *request->header_,
                              result);
    CallBackSafely(request->callBack_, result, request->anyPointer_);
    request->over_ = true;
}

void CAsynRequestManager::AddToList(std::string path, Json::Value params, Json::Value headers, CallBackFunc callBack,
                                    void* anyPointer) {
    CAsynRequest request(&path, &params, &headers, callBack, anyPointer);
    request.ExecutePost();
    // Leaving the scope waits for the request's thread.
}
