/*
 * Turns each share operation into one request: the methods pack their arguments into a JSON object
 * and hand it, with a fixed path, to PostRequestWithUserSession. The caller's callback and its
 * opaque pointer go along untouched, and the methods return nothing, so a caller cannot read
 * success from the call itself. Single ids and names start from OneText, id lists from FileIds,
 * and listings go through Paged last, once their other fields are in place. Nothing is kept
 * between calls and the arguments are not checked here, so an empty id is passed on as given.
 */
#include "client/marlet_client.h"
#include "client/service_params.h"
#include "client/service_paths.h"

namespace {
// Shared by ShareMemberAdd and ShareMemberRm so that both name the folder and the member with the
// same two keys; a key changed here changes both requests.
Json::Value FolderAndMember(const std::string& f_id, const std::string& member_account) {
    Json::Value params = OneText("f_id", f_id);
    params["member_account"] = member_account;
    return params;
}
}  // namespace

void MarletClient::OpenShareFolder(const std::string& f_id, int cursor, int offset, CallBackFunc callBack,
                                   void* anyPointer) {
    PostRequestWithUserSession(service_path::kShare, Paged(OneText("f_id", f_id), cursor, offset), callBack,
                               anyPointer);
}

void MarletClient::ShareCreate(const std::string& f_id, const StringList& member_accounts, CallBackFunc callBack,
                               void* anyPointer) {
    Json::Value params = OneText("f_id", f_id);
    // The brackets are part of the key: this request carries a list, while the single-member calls
    // use the plain member_account key with one string.
    params["member_accounts[]"] = StringListValue(member_accounts);
    PostRequestWithUserSession(service_path::kShareCreate, params, callBack, anyPointer);
}

void MarletClient::ShareMkdir(const std::string& f_name, const std::string& f_pid, CallBackFunc callBack,
                              void* anyPointer) {
    Json::Value params = OneText("f_name", f_name);
    params["f_pid"] = f_pid;
    PostRequestWithUserSession(service_path::kShareMkdir, params, callBack, anyPointer);
}

void MarletClient::SharePaste(bool iscut, const std::string& f_pid, const StringList& f_ids, CallBackFunc callBack,
                              void* anyPointer) {
    Json::Value params = FileIds(f_ids);
    // The flag is sent as a field and also picks the path below, both from the same argument so
    // that they cannot disagree: true goes with kShareCutPaste, false with kShareCopyPaste.
    params["iscut"] = iscut;
    params["f_pid"] = f_pid;
    PostRequestWithUserSession(iscut ? service_path::kShareCutPaste : service_path::kShareCopyPaste, params, callBack,
                               anyPointer);
}

void MarletClient::ShareRm(const StringList& f_ids, CallBackFunc callBack, void* anyPointer) {
    PostRequestWithUserSession(service_path::kShareRm, FileIds(f_ids), callBack, anyPointer);
}

void MarletClient::ShareSearch(const std::string& f_pid, const std::string& query_param, int cursor, int offset,
                               CallBackFunc callBack, void* anyPointer) {
    Json::Value params = OneText("f_pid", f_pid);
    params["query_param"] = query_param;
    PostRequestWithUserSession(service_path::kShareSearch, Paged(params, cursor, offset), callBack, anyPointer);
}

void MarletClient::ShareCancel(const std::string& f_id, CallBackFunc callBack, void* anyPointer) {
    PostRequestWithUserSession(service_path::kShareCancel, OneText("f_id", f_id), callBack, anyPointer);
}

void MarletClient::ShareMembers(const std::string& f_id, int cursor, int offset, CallBackFunc callBack,
                                void* anyPointer) {
    PostRequestWithUserSession(service_path::kShareMembers, Paged(OneText("f_id", f_id), cursor, offset), callBack,
                               anyPointer);
}

void MarletClient::ShareMemberAdd(const std::string& f_id, const std::string& member_account, CallBackFunc callBack,
                                  void* anyPointer) {
    PostRequestWithUserSession(service_path::kShareMemberAdd, FolderAndMember(f_id, member_account), callBack,
                               anyPointer);
}

void MarletClient::ShareMemberRm(const std::string& f_id, const std::string& member_account, CallBackFunc callBack,
                                 void* anyPointer) {
    PostRequestWithUserSession(service_path::kShareMemberRm, FolderAndMember(f_id, member_account), callBack,
                               anyPointer);
}

// Sends the folder id alone. Unlike in ShareMemberRm, the parameters do not say which member is
// meant.
void MarletClient::ShareMemberExit(const std::string& f_id, CallBackFunc callBack, void* anyPointer) {
    PostRequestWithUserSession(service_path::kShareMemberExit, OneText("f_id", f_id), callBack, anyPointer);
}

void MarletClient::OpenShareTrash(const std::string& f_id, int cursor, int offset, CallBackFunc callBack,
                                  void* anyPointer) {
    PostRequestWithUserSession(service_path::kShareTrash, Paged(OneText("f_id", f_id), cursor, offset), callBack,
                               anyPointer);
}

void MarletClient::ShareTrashDel(const StringList& f_ids, CallBackFunc callBack, void* anyPointer) {
    // The parameters have the same form as in ShareRm; only the path tells the two operations
    // apart.
    PostRequestWithUserSession(service_path::kShareTrashDel, FileIds(f_ids), callBack, anyPointer);
}

void MarletClient::ShareTrashDelAll(CallBackFunc callBack, void* anyPointer) {
    // No ids are sent: the 0 stands where the other calls pass their parameters.
    PostRequestWithUserSession(service_path::kShareTrashDelAll, 0, callBack, anyPointer);
}
