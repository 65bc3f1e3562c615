/*
 * Keeps the service's path strings in one place, so that the calls name a constant and a path is
 * changed once. Each path begins with a slash and ends without one, which fits a base URL without
 * a trailing slash, as the default one is. The constants are inline, so the header can be included
 * in several source files without duplicate definitions. They are plain pointers, so == compares
 * addresses and not text.
 */
#pragma once

// Paths of the service calls, appended to the server URL.
namespace service_path {

// The timeline is asked for without parameters, the general view by date and the detail view by
// day.
inline constexpr const char* kPhotoTimeline = "/photo/timeline";
inline constexpr const char* kPhotoGeneral = "/photo/general";
inline constexpr const char* kPhotoDetail = "/photo/detail";
inline constexpr const char* kPhotoTagRecent = "/photo/tag/recent";
inline constexpr const char* kPhotoTagFileTags = "/photo/tag/file_tags";
inline constexpr const char* kPhotoTagTagFiles = "/photo/tag/tag_files";
// Adding and removing send the same two lists, files and tags; only the path tells them apart, so
// mixing these two up would do the opposite.
inline constexpr const char* kPhotoTagFileAdd = "/photo/tag/file_add";
inline constexpr const char* kPhotoTagFileDel = "/photo/tag/file_del";
inline constexpr const char* kPhotoTagCreate = "/photo/tag/create";
inline constexpr const char* kPhotoTagDel = "/photo/tag/del";
// Registration and login are posted with the credentials and the client tag, before there is a
// session.
inline constexpr const char* kUsrRegister = "/usr/register";
inline constexpr const char* kUsrLogin = "/usr/login";
// Posted with the user's id and token as headers, taken from the session that is about to end.
inline constexpr const char* kUsrLogout = "/usr/logout";
inline constexpr const char* kUsrSpace = "/usr/space";
inline constexpr const char* kAdvice = "/advice";
// Used by both GetFriendshipsGroups and GetFriendshipsGroupsDeep.
inline constexpr const char* kFriendshipsGroups = "/friendships/groups";
// Asked without a user session, so a name can be checked before logging in.
inline constexpr const char* kUsrExist = "/usr/exist";
inline constexpr const char* kUsrPwdUpdate = "/usr/pwd/update";
// A separate path from the profile one below: this one writes the fields, the other reads them.
inline constexpr const char* kUsrProfileUpdate = "/usr/profile/update";
inline constexpr const char* kUsrProfile = "/usr/profile";
inline constexpr const char* kFriendshipsGroupCreate = "/friendships/group/create";
inline constexpr const char* kFriendshipsGroupUpdate = "/friendships/group/update";
inline constexpr const char* kFriendshipsGroupDel = "/friendships/group/del";
inline constexpr const char* kFriendshipsFriends = "/friendships/friends";
inline constexpr const char* kFriendshipsFriendCreate = "/friendships/friend/create";
inline constexpr const char* kFriendshipsFriendMove = "/friendships/friend/move";
inline constexpr const char* kFriendshipsFriendRemarkUpdate = "/friendships/friend/remark/update";
inline constexpr const char* kFriendshipsFriendDel = "/friendships/friend/del";
// The listing uses the plural and the actions below the singular, so a common prefix cannot be
// assumed.
inline constexpr const char* kMsgs = "/msgs";
inline constexpr const char* kMsgSend = "/msg/send";
inline constexpr const char* kMsgDel = "/msg/del";
inline constexpr const char* kMsgDelAll = "/msg/delall";
inline constexpr const char* kFm = "/fm";
inline constexpr const char* kFmMkdir = "/fm/mkdir";
inline constexpr const char* kFmRename = "/fm/rename";
// FmCopyToFolder chooses between this and the next path by its iscut flag.
inline constexpr const char* kFmCopyPaste = "/fm/copypaste";
inline constexpr const char* kFmCutPaste = "/fm/cutpaste";
inline constexpr const char* kFmRm = "/fm/rm";
inline constexpr const char* kFmSearch = "/fm/search";
// State and verify are small JSON requests of their own beneath the upload path.
inline constexpr const char* kFmUploadState = "/fm/upload/state";
inline constexpr const char* kFmUpload = "/fm/upload";
inline constexpr const char* kFmUploadVerify = "/fm/upload/verify";
inline constexpr const char* kFmDownload = "/fm/download";
inline constexpr const char* kFmDownloadNew = "/fm/download/new";
inline constexpr const char* kFmDownloadThumb = "/fm/download/thumb";
// The one path with capital letters; it has to stay spelled this way, as URL paths are
// case-sensitive.
inline constexpr const char* kFmGetFileInfo = "/fm/getFileInfo";
inline constexpr const char* kFmPicDir = "/fm/pic_dir";
inline constexpr const char* kFmRecentUpload = "/fm/recent_upload";
inline constexpr const char* kFmTrash = "/fm/trash";
// The calls with "all" at the end take no ids, while del and resume send the list of files
// concerned.
inline constexpr const char* kFmTrashDel = "/fm/trash/del";
inline constexpr const char* kFmTrashDelAll = "/fm/trash/delall";
inline constexpr const char* kFmTrashResume = "/fm/trash/resume";
inline constexpr const char* kFmTrashResumeAll = "/fm/trash/resumeall";
// Folder, paste, removal, search and trash paths repeat the endings used under /fm, while
// creating, cancelling and member handling exist only here.
inline constexpr const char* kShare = "/share";
inline constexpr const char* kShareCreate = "/share/create";
inline constexpr const char* kShareMkdir = "/share/mkdir";
inline constexpr const char* kShareCopyPaste = "/share/copypaste";
inline constexpr const char* kShareCutPaste = "/share/cutpaste";
inline constexpr const char* kShareRm = "/share/rm";
inline constexpr const char* kShareSearch = "/share/search";
inline constexpr const char* kShareCancel = "/share/cancel";
inline constexpr const char* kShareMembers = "/share/members";
inline constexpr const char* kShareMemberRm = "/share/member/rm";
inline constexpr const char* kShareMemberAdd = "/share/member/add";
inline constexpr const char* kShareMemberExit = "/share/member/exit";
inline constexpr const char* kShareTrash = "/share/trash";
inline constexpr const char* kShareTrashDel = "/share/trash/del";
inline constexpr const char* kShareTrashDelAll = "/share/trash/delall";

}  // namespace service_path
