/*
 * Turns the photo views and photo tag operations into service calls. Each method fills a JSON
 * object, or passes a null value when there is nothing to say, and hands it with a path and the
 * callback to PostRequestWithUserSession. The parameter names differ from call to call, and list
 * names end in brackets, so they have to be kept exactly as written.
 */
#include "client/marlet_client.h"
#include "client/service_params.h"
#include "client/service_paths.h"

namespace {
// Stands in when the caller of PhotoGeneral gives 0 as the maximum.
constexpr int kDefaultPhotoCount = 5;
}

void MarletClient::PhotoTimeline(CallBackFunc callBack, void* anyPointer) {
    PostRequestWithUserSession(service_path::kPhotoTimeline, Json::Value(), callBack, anyPointer);
}

void MarletClient::PhotoGeneral(const std::string& date, int maxNum, CallBackFunc callBack, void* anyPointer) {
    Json::Value params;
    params["date"] = date;
    // Only 0 means the default: 0 sends 5, 20 sends 20, and a negative number is passed on
    // unchanged.
    params["maxNum"] = maxNum == 0 ? kDefaultPhotoCount : maxNum;
    PostRequestWithUserSession(service_path::kPhotoGeneral, params, callBack, anyPointer);
}

void MarletClient::PhotoDetail(const std::string& day, int cursor, int offset, CallBackFunc callBack,
                               void* anyPointer) {
    Json::Value params;
    // The key is "day" here but "date" in PhotoGeneral.
    params["day"] = day;
    PostRequestWithUserSession(service_path::kPhotoDetail, Paged(params, cursor, offset), callBack, anyPointer);
}

void MarletClient::PhotoTagRecent(CallBackFunc callBack, void* anyPointer) {
    PostRequestWithUserSession(service_path::kPhotoTagRecent, Json::Value(), callBack, anyPointer);
}

void MarletClient::PhotoTagFileTags(const std::string& fid, CallBackFunc callBack, void* anyPointer) {
    Json::Value params;
    // This call names the file "fid", without the underscore used in "f_id[]" by the add and
    // delete calls.
    params["fid"] = fid;
    PostRequestWithUserSession(service_path::kPhotoTagFileTags, params, callBack, anyPointer);
}

void MarletClient::PhotoTagTagFiles(const StringList& t_ids, int cursor, int offset, CallBackFunc callBack,
                                    void* anyPointer) {
    Json::Value params;
    // Several tags can be asked for at once; an empty list is sent as an empty array.
    params["t_id[]"] = StringListValue(t_ids);
    PostRequestWithUserSession(service_path::kPhotoTagTagFiles, Paged(params, cursor, offset), callBack, anyPointer);
}

namespace {
// The two lists are independent and may differ in length; they are not matched up pair by pair.
// Shared by PhotoTagFileAdd and PhotoTagFileDel, so a change to a key here affects both.
Json::Value FilesAndTags(const MarletClient::StringList& f_ids, const MarletClient::StringList& t_ids) {
    Json::Value params;
    params["f_id[]"] = StringListValue(f_ids);
    params["t_id[]"] = StringListValue(t_ids);
    return params;
}
}  // namespace

void MarletClient::PhotoTagFileAdd(const StringList& f_ids, const StringList& t_ids, CallBackFunc callBack,
                                   void* anyPointer) {
    PostRequestWithUserSession(service_path::kPhotoTagFileAdd, FilesAndTags(f_ids, t_ids), callBack, anyPointer);
}

void MarletClient::PhotoTagFileDel(const StringList& f_ids, const StringList& t_ids, CallBackFunc callBack,
                                   void* anyPointer) {
    // Removes tags from files; the tags themselves are deleted by PhotoTagDel.
    PostRequestWithUserSession(service_path::kPhotoTagFileDel, FilesAndTags(f_ids, t_ids), callBack, anyPointer);
}

void MarletClient::PhotoTagCreate(const std::string& tag_name, CallBackFunc callBack, void* anyPointer) {
    Json::Value params;
    params["tag_name"] = tag_name;
    PostRequestWithUserSession(service_path::kPhotoTagCreate, params, callBack, anyPointer);
}

void MarletClient::PhotoTagDel(const std::string& tag_id, CallBackFunc callBack, void* anyPointer) {
    Json::Value params;
    // Despite the brackets in the key, the value is a single text and not an array, so one call
    // names one tag.
    params["tag_id[]"] = tag_id;
    PostRequestWithUserSession(service_path::kPhotoTagDel, params, callBack, anyPointer);
}
