/*
 * Runs a JSON post and its callback on a separate thread while the caller waits. AddToList keeps
 * the request's data in its own parameters and lends out pointers to them; the request's
 * destructor joins the thread, so the pointers stay valid until the callback returns. Failures
 * reach the callback as a result, too.
 */
#include "client/asyn_request.h"

#include <system_error>

#include "client/form_encoding.h"
#include "platform/failure_report.h"

CAsynRequest::CAsynRequest(CJsonHttpClient& client, RequestUrlOf urlOf, std::string* uri, Json::Value* params,
                           Json::Value* header, CallBackFunc callBack, void* anyPointer)
    : client_(client),
      urlOf_(urlOf),
      uri_(uri),
      params_(params),
      header_(header),
      callBack_(callBack),
      anyPointer_(anyPointer) {}

CAsynRequest::~CAsynRequest() {
    // thread_ is null if no thread could be started, so there is nothing to join then.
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
    // The callback runs for every request: one that failed here gets a failure result.
    if (auto failure = platform::RunGuarded("the request " + *request->uri_, [&] {
            request->client_.Post(request->urlOf_(*request->uri_), *request->params_, *request->header_, result);
        }))
        SetLocalFailure(*failure, result);
    CallBackSafely(request->callBack_, result, request->anyPointer_);
    // Set last, so that IsOver cannot report true while the callback is running.
    request->over_ = true;
}

void CAsynRequestManager::AddToList(std::string path, Json::Value params, Json::Value headers, CallBackFunc callBack,
                                    void* anyPointer) {
    CAsynRequest request(client_, urlOf_, &path, &params, &headers, callBack, anyPointer);
    if (!request.ExecutePost()) {
        // Nothing was sent, yet the caller's callback still completes the request.
        Json::Value result;
        SetLocalFailure("no thread for the request", result);
        CallBackSafely(callBack, result, anyPointer);
    }
    // Leaving the scope waits for the request's thread.
}
