/*
 * Turns the contact and message operations into service calls. Each method packs its arguments
 * into a JSON object under the names the service expects, picks a path and hands both, with the
 * callback and its untouched pointer, to PostRequestWithUserSession. The methods keep no state of
 * their own and check no argument, so empty ids or names are sent as they are. Results and
 * failures reach the caller through the callback only.
 */
#include "client/marlet_client.h"
#include "client/service_params.h"
#include "client/service_paths.h"

void MarletClient::GetFriendshipsGroups(int cursor, int offset, CallBackFunc callBack, void* anyPointer) {
    // The list has no filter, so paging starts from an empty object and the request holds just
    // cursor and offset.
    PostRequestWithUserSession(service_path::kFriendshipsGroups, Paged(Json::Value(Json::objectValue), cursor, offset),
                               callBack, anyPointer);
}

void MarletClient::GetFriendshipsGroupsDeep(int cursor, int offset, CallBackFunc callBack, void* anyPointer) {
    // Sends the very same request as GetFriendshipsGroups; a change there changes this call too.
    GetFriendshipsGroups(cursor, offset, callBack, anyPointer);
}

void MarletClient::CreateFriendshipsGroup(const std::string& group_name, CallBackFunc callBack, void* anyPointer) {
    PostRequestWithUserSession(service_path::kFriendshipsGroupCreate, OneText("group_name", group_name), callBack,
                               anyPointer);
}

void MarletClient::UpdateFriendshipsGroup(const std::string& group_id, const std::string& group_name,
                                          CallBackFunc callBack, void* anyPointer) {
    // Renames the group: group_id selects it and group_name carries the new name.
    Json::Value params = OneText("group_id", group_id);
    params["group_name"] = group_name;
    PostRequestWithUserSession(service_path::kFriendshipsGroupUpdate, params, callBack, anyPointer);
}

void MarletClient::DelFriendshipsGroup(bool isdeep, const std::string& group_id, CallBackFunc callBack,
                                       void* anyPointer) {
    Json::Value params = OneText("group_id", group_id);
    // Sent as a JSON boolean, not as 0 or 1; what a deep deletion covers is decided by the
    // service.
    params["isdeep"] = isdeep;
    PostRequestWithUserSession(service_path::kFriendshipsGroupDel, params, callBack, anyPointer);
}

void MarletClient::GetFriendshipsFriends(const std::string& group_id, int cursor, int offset, CallBackFunc callBack,
                                         void* anyPointer) {
    // OneText builds the object and Paged adds to it, so the request holds group_id, cursor and
    // offset.
    PostRequestWithUserSession(service_path::kFriendshipsFriends, Paged(OneText("group_id", group_id), cursor, offset),
                               callBack, anyPointer);
}

// All three texts have the same type, so swapped arguments still compile: the order is name,
// group, remark.
void MarletClient::CreateFriendshipsFriend(const std::string& friend_name, const std::string& group_id,
                                           const std::string& friend_remark, CallBackFunc callBack, void* anyPointer) {
    Json::Value params = OneText("friend_name", friend_name);
    params["group_id"] = group_id;
    params["friend_remark"] = friend_remark;
    PostRequestWithUserSession(service_path::kFriendshipsFriendCreate, params, callBack, anyPointer);
}

// The group comes before the friend here. friend_id names who is moved and group_id where to.
void MarletClient::MoveFriendshipsFriend(const std::string& group_id, const std::string& friend_id,
                                         CallBackFunc callBack, void* anyPointer) {
    Json::Value params = OneText("group_id", group_id);
    params["friend_id"] = friend_id;
    PostRequestWithUserSession(service_path::kFriendshipsFriendMove, params, callBack, anyPointer);
}

// The new remark comes first and the friend's id second, the reverse of what
// UpdateFriendshipsGroup does with id and name.
void MarletClient::UpdateFriendshipsFriendRemark(const std::string& friend_remark, const std::string& friend_id,
                                                 CallBackFunc callBack, void* anyPointer) {
    Json::Value params = OneText("friend_remark", friend_remark);
    params["friend_id"] = friend_id;
    PostRequestWithUserSession(service_path::kFriendshipsFriendRemarkUpdate, params, callBack, anyPointer);
}

void MarletClient::DelFriendshipsFriend(const std::string& friend_id, CallBackFunc callBack, void* anyPointer) {
    PostRequestWithUserSession(service_path::kFriendshipsFriendDel, OneText("friend_id", friend_id), callBack,
                               anyPointer);
}

// The paging arguments are accepted but not sent; the request carries msg_type alone, so different
// cursors give the same request.
void MarletClient::GetMsgsList(int msg_type, int /*cursor*/, int /*offset*/, CallBackFunc callBack, void* anyPointer) {
    // A default Json::Value is null and becomes an object at the first assignment by name.
    Json::Value params;
    params["msg_type"] = msg_type;
    PostRequestWithUserSession(service_path::kMsgs, params, callBack, anyPointer);
}

void MarletClient::MsgSend(const std::string& friend_id, const std::string& msg_content, CallBackFunc callBack,
                           void* anyPointer) {
    Json::Value params = OneText("friend_id", friend_id);
    params["msg_content"] = msg_content;
    PostRequestWithUserSession(service_path::kMsgSend, params, callBack, anyPointer);
}

void MarletClient::MsgDel(const StringList& msg_ids, CallBackFunc callBack, void* anyPointer) {
    Json::Value params;
    // The key is plain "msg_ids", without the brackets that the file and photo lists carry in
    // theirs. An empty list is sent as an empty array.
    params["msg_ids"] = StringListValue(msg_ids);
    PostRequestWithUserSession(service_path::kMsgDel, params, callBack, anyPointer);
}

void MarletClient::MsgDelAll(int msg_type, CallBackFunc callBack, void* anyPointer) {
    Json::Value params;
    // The type is the only selector; no message ids are sent, unlike in MsgDel.
    params["msg_type"] = msg_type;
    PostRequestWithUserSession(service_path::kMsgDelAll, params, callBack, anyPointer);
}
