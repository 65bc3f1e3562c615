/*
 * Turns the file, search, upload and trash operations into service calls. Most methods build a
 * JSON object, choose a path and pass both to PostRequestWithUserSession, which reports through
 * the callback. The info, verify and state calls that take a Json::Value reference instead fill it
 * and return an int, for callers that need the answer before going on. Opening a folder is the one
 * call that checks its argument first.
 */
#include "client/marlet_client.h"
#include "client/service_params.h"
#include "client/service_paths.h"

namespace {
// Put into the result made on this side when an argument is rejected before any request.
constexpr int kInvalidArgumentCode = 1;
}

void MarletClient::FMOpenFolder(const std::string& f_id, int cursor, int offset, CallBackFunc callBack,
                                void* anyPointer) {
    // An empty id is answered at once through the same callback a reply would use, so the caller
    // needs no separate error path. The return keeps the request from being sent and the callback
    // from running a second time.
    if (f_id.empty()) {
        Json::Value result = FailureResult(kInvalidArgumentCode, "invalid f_id!");
        CallBackSafely(callBack, result, anyPointer);
        return;
    }
    PostRequestWithUserSession(service_path::kFm, Paged(OneText("f_id", f_id), cursor, offset), callBack, anyPointer);
}

// The new folder's name comes first and its parent's id second; both are strings, so the compiler
// does not notice a swap.
void MarletClient::FmMKdir(const std::string& f_name, const std::string& f_pid, CallBackFunc callBack,
                           void* anyPointer) {
    Json::Value params;
    params["f_name"] = f_name;
    params["f_pid"] = f_pid;
    PostRequestWithUserSession(service_path::kFmMkdir, params, callBack, anyPointer);
}

void MarletClient::FmReName(const std::string& f_id, const std::string& f_name, CallBackFunc callBack,
                            void* anyPointer) {
    Json::Value params;
    params["f_id"] = f_id;
    params["f_name"] = f_name;
    PostRequestWithUserSession(service_path::kFmRename, params, callBack, anyPointer);
}

void MarletClient::FmCopyToFolder(bool iscut, const std::string& f_pid, const StringList& f_ids, CallBackFunc callBack,
                                  void* anyPointer) {
    // FileIds starts the object with the list "f_ids[]", and the flag and target folder are added
    // to it.
    Json::Value params = FileIds(f_ids);
    params["iscut"] = iscut;
    params["f_pid"] = f_pid;
    // iscut is used twice, to choose the path and as a parameter, and the two must agree: true
    // posts to /fm/cutpaste with iscut true, false to /fm/copypaste with iscut false.
    PostRequestWithUserSession(iscut ? service_path::kFmCutPaste : service_path::kFmCopyPaste, params, callBack,
                               anyPointer);
}

void MarletClient::FmRm(const StringList& f_ids, CallBackFunc callBack, void* anyPointer) {
    PostRequestWithUserSession(service_path::kFmRm, FileIds(f_ids), callBack, anyPointer);
}

void MarletClient::FmSearch(const std::string& f_pid, const std::string& f_queryparam, int cursor, int offset,
                            CallBackFunc callBack, void* anyPointer) {
    // f_pid is the folder the search is given and f_queryparam the text looked for; Paged then
    // adds the window to a copy of both.
    Json::Value params = OneText("f_pid", f_pid);
    params["f_queryparam"] = f_queryparam;
    PostRequestWithUserSession(service_path::kFmSearch, Paged(params, cursor, offset), callBack, anyPointer);
}

void MarletClient::FmGetPicDirs(const std::string& f_id, int cursor, int offset, CallBackFunc callBack,
                                void* anyPointer) {
    PostRequestWithUserSession(service_path::kFmPicDir, Paged(OneText("f_id", f_id), cursor, offset), callBack,
                               anyPointer);
}

void MarletClient::FmGetRecentUpload(const std::string& date, int cursor, int offset, CallBackFunc callBack,
                                     void* anyPointer) {
    // The date is passed on as text without being parsed, so its format is up to the caller and
    // the service.
    PostRequestWithUserSession(service_path::kFmRecentUpload, Paged(OneText("date", date), cursor, offset), callBack,
                               anyPointer);
}

void MarletClient::FmGetFileInfo(const std::string& f_id, CallBackFunc callBack, void* anyPointer) {
    PostRequestWithUserSession(service_path::kFmGetFileInfo, OneText("f_id", f_id), callBack, anyPointer);
}

// The same request as the overload above, but the reply lands in result and the int from
// PostRequestWithUserSession is returned. The argument list alone selects between the two.
int MarletClient::FmGetFileInfo(const std::string& f_id, Json::Value& result) {
    return PostRequestWithUserSession(service_path::kFmGetFileInfo, OneText("f_id", f_id), result);
}

int MarletClient::FmUploadVerify(const std::string& f_pid, const std::string& f_name, long long f_size,
                                 Json::Value& result) {
    Json::Value params;
    params["f_pid"] = f_pid;
    params["f_name"] = f_name;
    // Json::Int64 need not be the same type as long long, and without the cast the choice among
    // Json::Value's number constructors can be ambiguous. Sizes beyond 32 bits are kept, for
    // example 3221225472 for 3 GiB.
    params["f_size"] = static_cast<Json::Int64>(f_size);
    return PostRequestWithUserSession(service_path::kFmUploadVerify, params, result);
}

int MarletClient::FmUploadState(const std::string& s_name, Json::Value& result) {
    // The upload is looked up by s_name alone; neither the folder nor the file name is sent.
    return PostRequestWithUserSession(service_path::kFmUploadState, OneText("s_name", s_name), result);
}

void MarletClient::FmTrashOpen(int cursor, int offset, CallBackFunc callBack, void* anyPointer) {
    // The trash is listed as a whole, so only the paging pair is sent and no folder id.
    PostRequestWithUserSession(service_path::kFmTrash, Paged(Json::Value(Json::objectValue), cursor, offset), callBack,
                               anyPointer);
}

void MarletClient::FmTrashDel(const StringList& f_ids, CallBackFunc callBack, void* anyPointer) {
    PostRequestWithUserSession(service_path::kFmTrashDel, FileIds(f_ids), callBack, anyPointer);
}

void MarletClient::FmTrashDelAll(CallBackFunc callBack, void* anyPointer) {
    // Takes no ids and passes 0 in place of parameters; the path alone makes it cover the whole
    // trash, unlike FmTrashDel.
    PostRequestWithUserSession(service_path::kFmTrashDelAll, 0, callBack, anyPointer);
}

void MarletClient::FmTrashResume(const StringList& f_ids, CallBackFunc callBack, void* anyPointer) {
    PostRequestWithUserSession(service_path::kFmTrashResume, FileIds(f_ids), callBack, anyPointer);
}

void MarletClient::FmTrashResumeAll(CallBackFunc callBack, void* anyPointer) {
    // As with FmTrashDelAll, the path carries the whole meaning and no ids are sent.
    PostRequestWithUserSession(service_path::kFmTrashResumeAll, 0, callBack, anyPointer);
}
