/*
 * Constant tables that turn the code of a failed reply into a Chinese notice. Each FailureTexts
 * joins a list of known codes, which may be empty, with fallback texts, as a rule first the one
 * for an unknown error, then the one for a server that gave no answer or a bad one. A code has its
 * meaning within one operation: 1 blames the server in each list here, while 2 is a duplicate name
 * for mkdir and rename, a bad file name for remove, copy and restore, and a user who is not the
 * owner for sharing.
 */
#pragma once
// What the user reads when an operation of the drive views fails, one table per operation.

#include "drive/ReplyCode.h"

namespace failure_texts {

inline constexpr CodeText kOpenFolderCodes[] = {{1, L"打开网盘失败，服务器异常"}};
inline constexpr FailureTexts kOpenFolder{kOpenFolderCodes, L"打开网盘失败，未知错误",
                                          L"打开网盘失败，服务器没响应或响应错误"};

inline constexpr CodeText kOpenShareFolderCodes[] = {{1, L"打开共享文件夹失败，服务器异常"}};
inline constexpr FailureTexts kOpenShareFolder{kOpenShareFolderCodes, L"打开共享文件夹失败，未知错误",
                                               L"打开共享文件夹失败，服务器没响应或响应错误"};

inline constexpr CodeText kOpenTrashCodes[] = {{1, L"打开回收站失败，服务器异常"}};
inline constexpr FailureTexts kOpenTrash{kOpenTrashCodes, L"打开回收站失败，未知错误",
                                         L"打开回收站失败，服务器没响应或响应错误"};

// Operations with one text for every failure.
inline constexpr FailureTexts kTagPhotos{{}, L"获取标签照片失败，未知错误", L"获取标签照片失败，未知错误"};
// No code is listed and both fallbacks are equal, so the notice cannot tell an error code from a
// silent server.
inline constexpr FailureTexts kPhotoDetail{{}, L"获取照片信息失败，未知错误", L"获取照片信息失败，未知错误"};
inline constexpr FailureTexts kTagList{{}, L"获取普通标签失败，未知错误", L"获取普通标签失败，未知错误"};
inline constexpr FailureTexts kTimeline{{}, L"获取时间标签失败，未知错误", L"获取时间标签失败，未知错误"};
inline constexpr FailureTexts kPhotoGeneral{{}, L"获取时间标签文件失败，未知错误", L"获取时间标签文件失败，未知错误"};
inline constexpr FailureTexts kTagCreate{{}, L"创建标签失败，未知错误", L"创建标签失败，未知错误"};
inline constexpr FailureTexts kTagDelete{{}, L"删除标签失败，未知错误", L"删除标签失败，未知错误"};
inline constexpr FailureTexts kTagFileDel{{}, L"删除照片标签失败，未知错误", L"删除照片标签失败，未知错误"};
// Any code but 0 is the service's fault here; only a reply without a code is unknown.
inline constexpr FailureTexts kTagFileAdd{
    {}, L"添加照片标签失败，服务端异常", L"添加照片标签失败，服务端异常", L"添加照片标签失败，未知错误"};

// Code 3 is a name with special characters, 4 a name longer than 256.
inline constexpr CodeText kMkdirCodes[] = {{1, L"新建文件夹失败，服务器异常"},
                                           {2, L"新建文件夹失败，文件重名"},
                                           {3, L"新建文件夹失败，名称含有特殊字符"},
                                           {4, L"新建文件夹失败，文件名称长度超过256"}};
inline constexpr FailureTexts kMkdir{kMkdirCodes, L"新建文件夹失败，未知错误",
                                     L"新建文件夹失败，服务器没响应或响应错误"};

// Codes 1 to 3 read as in kMkdirCodes, but 4 also covers an empty name; 5 is the root folder and 6
// a user who does not own the file.
inline constexpr CodeText kRenameCodes[] = {
    {1, L"重命名失败，服务器异常"},       {2, L"重命名失败，文件重名"},
    {3, L"重命名失败，名称含有特殊字符"}, {4, L"重命名失败，文件名称为空或或长度超过256"},
    {5, L"重命名失败，根目录不能重命名"}, {6, L"重命名失败，不是文件拥有者"}};
inline constexpr FailureTexts kRename{kRenameCodes, L"重命名失败，未知错误", L"重命名失败，服务器没响应或响应错误"};

// The gap between 2 and 5 is part of the numbering: 5 stands for the root folder here, in
// kRenameCodes and in kCopyCodes. Renumbering would pair texts with the wrong codes.
inline constexpr CodeText kRemoveCodes[] = {
    {1, L"删除文件失败，服务器异常"}, {2, L"删除文件失败，文件名异常"}, {5, L"删除文件失败，根目录不能删除"}};
inline constexpr FailureTexts kRemove{kRemoveCodes, L"删除文件失败，未知错误", L"删除文件失败，服务器没响应或响应错误"};

// 6 is a full disk here, not ownership as in kRenameCodes, so the two lists cannot be merged.
inline constexpr CodeText kCopyCodes[] = {{1, L"复制文件失败，服务器异常"},
                                          {2, L"复制文件失败，文件名异常"},
                                          {5, L"复制文件失败，根目录不能复制"},
                                          {6, L"复制文件失败，磁盘空间满"}};
inline constexpr FailureTexts kCopy{kCopyCodes, L"复制文件失败，未知错误", L"复制文件失败，服务器没响应或响应错误"};

inline constexpr CodeText kShareCreateCodes[] = {{1, L"共享文件失败，服务器异常"},
                                                 {2, L"共享文件失败，不是文件拥有者"}};
inline constexpr FailureTexts kShareCreate{kShareCreateCodes, L"共享文件失败，未知错误",
                                           L"共享文件失败，服务器没响应或响应错误"};

inline constexpr CodeText kShareCancelCodes[] = {{1, L"取消共享文件失败，服务器异常"},
                                                 {2, L"取消共享文件失败，不是文件拥有者"}};
inline constexpr FailureTexts kShareCancel{kShareCancelCodes, L"取消共享文件失败，未知错误",
                                           L"取消共享文件失败，服务器没响应或响应错误"};

inline constexpr CodeText kTrashDeleteCodes[] = {{1, L"删除回收站文件失败，服务器异常"}};
inline constexpr FailureTexts kTrashDelete{kTrashDeleteCodes, L"删除回收站文件失败，未知错误",
                                           L"删除回收站文件失败，服务器没响应或响应错误"};

inline constexpr CodeText kTrashEmptyCodes[] = {{1, L"清空回收站失败，服务器异常"}};
inline constexpr FailureTexts kTrashEmpty{kTrashEmptyCodes, L"清空回收站失败，未知错误",
                                          L"清空回收站失败，服务器没响应或响应错误"};

inline constexpr CodeText kTrashRestoreCodes[] = {{1, L"还原回收站文件失败，服务器异常"},
                                                  {2, L"还原回收站文件失败，文件名异常"}};
inline constexpr FailureTexts kTrashRestore{kTrashRestoreCodes, L"还原回收站文件失败，未知错误",
                                            L"还原回收站文件失败，服务器没响应或响应错误"};

// No listed codes, but unlike the tag and photo tables the two fallbacks differ, so a silent
// server gets its own notice.
inline constexpr FailureTexts kDownloadAdd{
    {}, L"添加下载任务失败，未知错误", L"添加下载任务失败，服务器没响应或响应错误"};
inline constexpr FailureTexts kUploadAdd{
    {}, L"添加上传任务失败，未知错误", L"添加上传任务失败，服务器没响应或响应错误"};

}  // namespace failure_texts
