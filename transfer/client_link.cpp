/*
 * Forwards the transfer engine's questions to the static functions, configuration and session of
 * MarletClient, keeping no state of its own. Two answers are worked out here: the size of a remote
 * file, taken from a reply, and the path of the task database, derived from the signed-in account.
 */
#include "transfer/client_link.h"

#include <json/json.h>

#include "client/marlet_client.h"
#include "client/md5.h"
#include "client/reply_fields.h"

bool ClientLink::StampSession(Json::Value& headers) { return MarletClient::GetFromUserSession(headers) == 1; }

std::string ClientLink::RequestUrl(const std::string& path) { return MarletClient::GetRequestURL(path); }

const CJsonHttpClient& ClientLink::HttpClient() { return MarletClient::client; }

void ClientLink::VerifyUpload(const std::string& folderId, const std::string& wireName, std::int64_t fileSize,
                              Json::Value& reply) {
    MarletClient::FmUploadVerify(folderId, wireName, fileSize, reply);
}

void ClientLink::UploadState(const std::string& sname, Json::Value& reply) {
    MarletClient::FmUploadState(sname, reply);
}

bool ClientLink::PinRequestSizes() { return MarletClient::Config.GetPinRequestSizes(); }

std::string ClientLink::TempFolder() { return MarletClient::Config.GetTempFolder(); }

int ClientLink::MaxRetry() { return MarletClient::Config.GetMaxRetry(); }

std::int64_t ClientLink::QueryRemoteFileSize(const std::string& fileId) {
    Json::Value reply;
    MarletClient::FmGetFileInfo(fileId, reply);
    return RemoteFileSizeOf(reply);
}

int ClientLink::MaxUploadSpeed() { return MarletClient::Config.GetMaxUploadSpeed(); }

int ClientLink::MaxDownloadSpeed() { return MarletClient::Config.GetMaxDownloadSpeed(); }

void ClientLink::SetMaxSpeeds(int maxUploadSpeed, int maxDownloadSpeed) {
    MarletClient::Config.SetMaxUploadSpeed(maxUploadSpeed);
    MarletClient::Config.SetMaxDownloadSpeed(maxDownloadSpeed);
}

std::string ClientLink::TaskDatabaseFolder() { return MarletClient::Config.GetDbFilePath(); }

std::optional<std::string> ClientLink::TaskDatabaseFile(const std::string& databaseFolder) {
    // The local shared pointer keeps the session alive while its name is read. Without a session
    // there is no account to name a file after.
    const std::shared_ptr<MarletSession> session = MarletClient::GetUserSession();
    if (!session) return std::nullopt;
    // Each account gets its own database; the hash is plain hex text, so an account name holding
    // "/" cannot change the folder.
    return databaseFolder + Md5Hex(session->GetUserAccountName()) + ".db";
}

std::int64_t RemoteFileSizeOf(const Json::Value& reply) {
    if (ResponseCodeOf(reply) != 0) return -1;
    // A reply with files [{f_size: 1048576}] gives 1048576. A size of 0 is a valid answer for an
    // empty file, so callers must test for a negative value to detect failure.
    const Json::Value& size = MemberOf(FirstOf(MemberOf(reply, "files")), "f_size");
    return NonNegativeInteger(size).value_or(-1);
}
