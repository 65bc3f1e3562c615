#include "transfer/client_link.h"

#include <json/json.h>

#include "client/marlet_client.h"
#include "client/md5.h"
#include "client/reply_fields.h"

std::int64_t QueryRemoteFileSize(const std::string& fileId) {
    Json::Value reply;
    MarletClient::FmGetFileInfo(fileId, reply);
    return RemoteFileSizeOf(reply);
}

std::int64_t RemoteFileSizeOf(const Json::Value& reply) {
    if (MarletClient::GetResponseCode(reply) != 0) return -1;
    const Json::Value& size = MemberOf(FirstOf(MemberOf(reply, "files")), "f_size");
    return NonNegativeInteger(size).value_or(-1);
}

int MaxUploadSpeed() { return MarletClient::Config.GetMaxUploadSpeed(); }

void SetMaxSpeeds(int maxUploadSpeed, int maxDownloadSpeed) {
    MarletClient::Config.SetMaxUploadSpeed(maxUploadSpeed);
    MarletClient::Config.SetMaxDownloadSpeed(maxDownloadSpeed);
}

int MaxDownloadSpeed() { return MarletClient::Config.GetMaxDownloadSpeed(); }

std::optional<std::string> TaskDatabaseFile(const std::string& databaseFolder) {
    const std::shared_ptr<MarletSession> session = MarletClient::GetUserSession();
    if (!session) return std::nullopt;
    return databaseFolder + Md5Hex(session->GetUserAccountName()) + ".db";
}
