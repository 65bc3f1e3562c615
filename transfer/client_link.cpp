#include "transfer/client_link.h"

#include <json/json.h>

#include "client/marlet_client.h"
#include "client/md5.h"

std::int64_t QueryRemoteFileSize(const std::string& fileId) {
  Json::Value reply;
  MarletClient::FmGetFileInfo(fileId, reply);
  if (!reply.isObject() || !reply["code"].isInt() || reply["code"].asInt() != 0) return -1;
  const Json::Value& files = reply["files"];
  if (!files.isArray() || files.empty() || !files[0].isObject()) return -1;
  const Json::Value& size = files[0]["f_size"];
  return size.isIntegral() ? size.asInt64() : -1;
}

int MaxUploadSpeed() { return MarletClient::Config.GetMaxUploadSpeed(); }

int MaxDownloadSpeed() { return MarletClient::Config.GetMaxDownloadSpeed(); }

std::optional<std::string> TaskDatabaseFile(const std::string& databaseFolder) {
  const std::shared_ptr<MarletSession> session = MarletClient::GetUserSession();
  if (!session) return std::nullopt;
  return databaseFolder + Md5Hex(session->GetUserAccountName()) + ".db";
}
