/*
 * Declares the process-wide service client: shared static state, a small dispatch layer, and a
 * static method for each service operation. An operation either takes a callback with an opaque
 * pointer, or fills a Json::Value and returns an int to a caller that waits. Calls bound to a user
 * take their headers from a snapshot of the session holder, so a login or logout affects later
 * calls and not those already under way. The static members are reached from several threads,
 * which is why the session sits behind a lock and the manager pointers are atomic.
 */
#pragma once

#include <json/json.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "client/asyn_request.h"
#include "client/json_http_client.h"
#include "client/marlet_config.h"
#include "client/marlet_session.h"
#include "client/task_manager_port.h"

// Only pointers to it appear here, so a declaration is enough; code that looks inside a task has
// to include its definition.
class CTask;

// Result codes the client sets itself.
inline constexpr int kNoSessionCode = 99999;
// Goes into "error" beside kNoSessionCode. The same pair is used when a session exists but reading
// its fields failed, so it does not prove that nobody is signed in.
inline constexpr const char* kNoSessionError = "Session is NULL";

// The signed-in user's session. Requests copy it under the lock and keep their own reference,
// so a logout never frees a session that a request is still reading.
class SessionHolder {
public:
    // Returns by value, so the reference count is raised while the lock is held. The result is
    // null when no session is stored, and callers must test for that.
    std::shared_ptr<MarletSession> Load() const {
        std::lock_guard lock(mutex_);
        return session_;
    }
    // Storing null ends the session for later requests. The old one is destroyed when its last
    // reference goes; if the holder had that reference, this happens here under the lock, so the
    // session's destructor must not call back into the holder.
    void Store(std::shared_ptr<MarletSession> session) {
        std::lock_guard lock(mutex_);
        session_ = std::move(session);
    }

private:
    // Mutable so that Load can stay const and still lock.
    mutable std::mutex mutex_;
    // Null stands for "no session", which GetFromUserSession reports as 0.
    std::shared_ptr<MarletSession> session_;
};

// The service client: process-wide state and one static operation per service call. Failures
// are results ("code"/"error"), never exceptions. Asynchronous operations run their exchange and
// callback on a request thread and return when both are done.
class MarletClient {
public:
    using StringList = std::vector<std::string>;

    // Defined ahead of client in the .cpp, so it is constructed first and destroyed after it. Its
    // constructor is private, and friendship lets this class build it.
    static MarletConfig Config;
    // The same object serves the blocking posts and is passed to the request manager when that is
    // created.
    static CJsonHttpClient client;
    // Example: a request loads the session, then a logout stores null. The first request finishes
    // with the headers it already has, while the next one gets code 99999 and is not sent.
    static SessionHolder oCurrentUserSession;
    // Null until InitTaskManager runs. The atomic protects the pointer and not the object behind
    // it, so the manager must outlive every call made through it.
    static std::atomic<ITaskManagerPort*> taskManager;
    // Null until the first asynchronous request. A manager placed here before that request is kept
    // and used instead of a new one.
    static std::atomic<CAsynRequestManager*> cAsynRequestManager;
    static std::ofstream fileLog;

    // Dispatch.
    static std::string GetRequestURL(const std::string& path);
    // Keep the returned pointer for as long as the session is read; loading again for each field
    // could mix two sessions.
    static std::shared_ptr<MarletSession> GetUserSession();
    // 1 after stamping client_tag, usr_id, usr_name and usr_token; 0 without a session; -1 on failure.
    static int GetFromUserSession(Json::Value& headers);
    static int GetResponseCode(const Json::Value& reply);
    static std::ostream& GetLOG();

    // Blocks for the exchange. The server URL is put in front of path, and headers go out as
    // given: session fields are added only by the variants named for the user session.
    static int PostRequest(const std::string& path, const Json::Value& params, const Json::Value& headers,
                           Json::Value& result);
    // anyPointer is a bare pointer that this class neither copies from nor frees, so what it
    // points to must stay valid until the callback has run.
    static void PostRequest(const std::string& path, const Json::Value& params, const Json::Value& headers,
                            CallBackFunc callBack, void* anyPointer);
    // Multipart forms (defined by the transfer subsystem beside its MultiFormPost): the files as
    // "sendfile" parts to the URL as given, returning libcurl's code; or to GetRequestURL(path),
    // then the callback with the result.
    static int PostRequest(const std::string& url, const Json::Value& params, const Json::Value& headers,
                           const StringList& files, Json::Value& result, CTask* task);
    // Takes a path, while the blocking multipart overload takes a complete URL. A complete URL
    // passed here would get the server URL in front a second time.
    static void PostRequest(const std::string& path, const Json::Value& params, const Json::Value& headers,
                            const StringList& files, CallBackFunc callBack, void* anyPointer);
    // The headers are filled before the exchange begins, so a logout during it does not change
    // what is sent.
    static int PostRequestWithUserSession(const std::string& path, const Json::Value& params, Json::Value& result);
    // With no session the callback may run before this call returns. Set up what it uses, and
    // release any lock it takes, before calling.
    static void PostRequestWithUserSession(const std::string& path, const Json::Value& params, CallBackFunc callBack,
                                           void* anyPointer);
    // Does not look at the session at all, so it also works while nobody is signed in.
    static int PostRequestWithoutUserSession(const std::string& path, const Json::Value& params, Json::Value& result);
    static void PostRequestWithoutUserSession(const std::string& path, const Json::Value& params, CallBackFunc callBack,
                                              void* anyPointer);

    // Task manager forwarding (no-ops until the transfer subsystem registers its manager).
    static void InitTaskManager();
    // Can be null. Keep the result in a local and test that, since a second call may return a
    // different pointer.
    static ITaskManagerPort* GetTaskManager();
    static void StartTaskMonitor();
    static void StopTaskMonitor();
    static void SetTaskViewUpdateTaskCallBack(ITaskManagerPort::TaskViewCallBack callBack);
    static void SetTaskViewNewTaskCallBack(ITaskManagerPort::TaskViewCallBack callBack);

    // Photos.
    static void PhotoTimeline(CallBackFunc callBack, void* anyPointer);
    static void PhotoGeneral(const std::string& date, int maxNum, CallBackFunc callBack, void* anyPointer);
    // cursor and offset are both int, here and in the other paged calls, so swapping them compiles
    // without a warning.
    static void PhotoDetail(const std::string& day, int cursor, int offset, CallBackFunc callBack, void* anyPointer);
    static void PhotoTagRecent(CallBackFunc callBack, void* anyPointer);
    static void PhotoTagFileTags(const std::string& fid, CallBackFunc callBack, void* anyPointer);
    static void PhotoTagTagFiles(const StringList& t_ids, int cursor, int offset, CallBackFunc callBack,
                                 void* anyPointer);
    // Files come first and tags second. Both are string lists, so the compiler does not notice a
    // swap; PhotoTagFileDel keeps the same order.
    static void PhotoTagFileAdd(const StringList& f_ids, const StringList& t_ids, CallBackFunc callBack,
                                void* anyPointer);
    static void PhotoTagFileDel(const StringList& f_ids, const StringList& t_ids, CallBackFunc callBack,
                                void* anyPointer);
    static void PhotoTagCreate(const std::string& tag_name, CallBackFunc callBack, void* anyPointer);
    static void PhotoTagDel(const std::string& tag_id, CallBackFunc callBack, void* anyPointer);

    // Own space.
    static void FMOpenFolder(const std::string& f_id, int cursor, int offset, CallBackFunc callBack, void* anyPointer);
    // The name comes before the parent id, while FmReName takes the id before the name. All are
    // strings, so a wrong order shows up only at run time.
    static void FmMKdir(const std::string& f_name, const std::string& f_pid, CallBackFunc callBack, void* anyPointer);
    static void FmReName(const std::string& f_id, const std::string& f_name, CallBackFunc callBack, void* anyPointer);
    // The target folder comes before the items, the reverse of FmMKdir, where the parent id is
    // last.
    static void FmCopyToFolder(bool iscut, const std::string& f_pid, const StringList& f_ids, CallBackFunc callBack,
                               void* anyPointer);
    static void FmRm(const StringList& f_ids, CallBackFunc callBack, void* anyPointer);
    static void FmSearch(const std::string& f_pid, const std::string& f_queryparam, int cursor, int offset,
                         CallBackFunc callBack, void* anyPointer);
    static void FmGetPicDirs(const std::string& f_id, int cursor, int offset, CallBackFunc callBack, void* anyPointer);
    static void FmGetRecentUpload(const std::string& date, int cursor, int offset, CallBackFunc callBack,
                                  void* anyPointer);
    static void FmGetFileInfo(const std::string& f_id, CallBackFunc callBack, void* anyPointer);
    // Same request argument as the overload above, but for a caller that waits: the answer lands
    // in result instead of a callback.
    static int FmGetFileInfo(const std::string& f_id, Json::Value& result);
    // Offered only in the blocking form, like FmUploadState, so call it from a thread that can
    // wait. The size is a long long because an int commonly ends at 2147483647, just under 2 GB.
    static int FmUploadVerify(const std::string& f_pid, const std::string& f_name, long long f_size,
                              Json::Value& result);
    static int FmUploadState(const std::string& s_name, Json::Value& result);
    static void FmTrashOpen(int cursor, int offset, CallBackFunc callBack, void* anyPointer);
    static void FmTrashDel(const StringList& f_ids, CallBackFunc callBack, void* anyPointer);
    static void FmTrashDelAll(CallBackFunc callBack, void* anyPointer);
    static void FmTrashResume(const StringList& f_ids, CallBackFunc callBack, void* anyPointer);
    static void FmTrashResumeAll(CallBackFunc callBack, void* anyPointer);

    // Shared space.
    static void OpenShareFolder(const std::string& f_id, int cursor, int offset, CallBackFunc callBack,
                                void* anyPointer);
    // Takes a list of accounts, whereas ShareMemberAdd and ShareMemberRm take one account for each
    // call.
    static void ShareCreate(const std::string& f_id, const StringList& member_accounts, CallBackFunc callBack,
                            void* anyPointer);
    static void ShareMkdir(const std::string& f_name, const std::string& f_pid, CallBackFunc callBack,
                           void* anyPointer);
    static void SharePaste(bool iscut, const std::string& f_pid, const StringList& f_ids, CallBackFunc callBack,
                           void* anyPointer);
    static void ShareRm(const StringList& f_ids, CallBackFunc callBack, void* anyPointer);
    static void ShareSearch(const std::string& f_pid, const std::string& query_param, int cursor, int offset,
                            CallBackFunc callBack, void* anyPointer);
    static void ShareCancel(const std::string& f_id, CallBackFunc callBack, void* anyPointer);
    static void ShareMembers(const std::string& f_id, int cursor, int offset, CallBackFunc callBack, void* anyPointer);
    static void ShareMemberAdd(const std::string& f_id, const std::string& member_account, CallBackFunc callBack,
                               void* anyPointer);
    static void ShareMemberRm(const std::string& f_id, const std::string& member_account, CallBackFunc callBack,
                              void* anyPointer);
    static void ShareMemberExit(const std::string& f_id, CallBackFunc callBack, void* anyPointer);
    static void OpenShareTrash(const std::string& f_id, int cursor, int offset, CallBackFunc callBack,
                               void* anyPointer);
    static void ShareTrashDel(const StringList& f_ids, CallBackFunc callBack, void* anyPointer);
    static void ShareTrashDelAll(CallBackFunc callBack, void* anyPointer);

    // Contacts and messages.
    static void GetFriendshipsGroups(int cursor, int offset, CallBackFunc callBack, void* anyPointer);
    static void GetFriendshipsGroupsDeep(int cursor, int offset, CallBackFunc callBack, void* anyPointer);
    static void CreateFriendshipsGroup(const std::string& group_name, CallBackFunc callBack, void* anyPointer);
    static void UpdateFriendshipsGroup(const std::string& group_id, const std::string& group_name,
                                       CallBackFunc callBack, void* anyPointer);
    static void DelFriendshipsGroup(bool isdeep, const std::string& group_id, CallBackFunc callBack, void* anyPointer);
    static void GetFriendshipsFriends(const std::string& group_id, int cursor, int offset, CallBackFunc callBack,
                                      void* anyPointer);
    // Name, group and remark are all strings, and their order differs from the neighbours:
    // MoveFriendshipsFriend starts with the group, UpdateFriendshipsFriendRemark with the remark.
    static void CreateFriendshipsFriend(const std::string& friend_name, const std::string& group_id,
                                        const std::string& friend_remark, CallBackFunc callBack, void* anyPointer);
    static void MoveFriendshipsFriend(const std::string& group_id, const std::string& friend_id, CallBackFunc callBack,
                                      void* anyPointer);
    static void UpdateFriendshipsFriendRemark(const std::string& friend_remark, const std::string& friend_id,
                                              CallBackFunc callBack, void* anyPointer);
    static void DelFriendshipsFriend(const std::string& friend_id, CallBackFunc callBack, void* anyPointer);
    static void GetMsgsList(int msg_type, int cursor, int offset, CallBackFunc callBack, void* anyPointer);
    static void MsgSend(const std::string& friend_id, const std::string& msg_content, CallBackFunc callBack,
                        void* anyPointer);
    static void MsgDel(const StringList& msg_ids, CallBackFunc callBack, void* anyPointer);
    // Despite "All" in the name, a message type has to be given.
    static void MsgDelAll(int msg_type, CallBackFunc callBack, void* anyPointer);

    // User account.
    static void GetUsrSpace(CallBackFunc callBack, void* anyPointer);
    static void GetUserProfile(CallBackFunc callBack, void* anyPointer);
    static void UpdateUsrProfile(const std::string& usr_nickname, const std::string& usr_gender,
                                 const std::string& usr_birthday, const std::string& usr_intro, CallBackFunc callBack,
                                 void* anyPointer);
    // The old password comes first; both are plain strings, so a swap compiles.
    static void UpdateUsrPwd(const std::string& oldPassword, const std::string& newPassword, CallBackFunc callBack,
                             void* anyPointer);
    static void IsUsrExist(const std::string& usr_name, const std::string& client_tag, CallBackFunc callBack,
                           void* anyPointer);
    static void UserLogin(const std::string& usr_name, const std::string& password, CallBackFunc callBack,
                          void* anyPointer);
    static void UserRegister(const std::string& usr_name, const std::string& password, const std::string& tag,
                             CallBackFunc callBack, void* anyPointer);
    static void UserLogout(CallBackFunc callBack, void* anyPointer);

    // The transfer entry points (FmDownloadFile, FmDownloadThumbFile, FmUpload, FmUploadFiles)
    // belong to the transfer subsystem, which declares them here and defines them in transfer/.
    static void FmDownloadFile(const std::string& f_id, const std::string& localPath, bool openAfterDownload,
                               CallBackFunc callBack, void* anyPointer, bool unused);
    // Has no flag for opening the file afterwards, unlike FmDownloadFile.
    static void FmDownloadThumbFile(const std::string& f_id, const std::string& localPath, CallBackFunc callBack,
                                    void* anyPointer);
    static void FmUpload(const std::string& f_pid, const std::string& localPath, const std::string& text,
                         CallBackFunc callBack, void* anyPointer);
    // One parent folder and one text are given for the whole list; files that need different ones
    // take separate calls.
    static void FmUploadFiles(const std::string& f_pid, const StringList& localPaths, const std::string& text,
                              CallBackFunc callBack, void* anyPointer);

private:
    // The dispatcher, created on first use so requests made before any login still run.
    static CAsynRequestManager& AsynRequestManager();
};

// A result made by the client itself: "code" and "error".
Json::Value FailureResult(int code, const std::string& error);
