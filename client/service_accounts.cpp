/*
 * Builds the account requests and keeps the local session in step with login and logout. Login and
 * registration post directly with the client tag as header, because no session exists yet; a
 * successful login then stores the session that the profile, space and password calls rely on.
 * Logout reads that session for its headers and clears it last. In login, registration and logout
 * the reply is complete before the callback gets it.
 */
#include <memory>

#include "client/base64.h"
#include "client/cleartext_address.h"
#include "client/marlet_client.h"
#include "client/service_params.h"
#include "client/service_paths.h"

namespace {

// The parameters that carry the password; the user hears once when they would travel readable.
Json::Value Credentials(const std::string& usr_name, const std::string& password) {
    // Comes first so that the warning precedes the request of either caller, login or
    // registration.
    WarnOncePlainHttpToRemoteHost(MarletClient::Config.GetServerUrl());
    Json::Value params = OneText("usr_name", usr_name);
    params["usr_pwd"] = Base64Encode(password);
    return params;
}

Json::Value ClientTagOnly() { return OneText("client_tag", kClientTag); }

// A reply member as text; "" when it is missing or not a scalar.
std::string TextMember(const Json::Value& reply, const char* name) {
    // reply must be an object or null, since the const operator[] throws on other types. A missing
    // member reads as null and is not inserted. A number is converted, so an id of 42 becomes
    // "42".
    const Json::Value& value = reply[name];
    return value.isConvertibleTo(Json::stringValue) && !value.isNull() ? value.asString() : std::string();
}

}  // namespace

void MarletClient::GetUsrSpace(CallBackFunc callBack, void* anyPointer) {
    // The call has no parameters; 0 fills their place.
    PostRequestWithUserSession(service_path::kUsrSpace, 0, callBack, anyPointer);
}

void MarletClient::GetUserProfile(CallBackFunc callBack, void* anyPointer) {
    PostRequestWithUserSession(service_path::kUsrProfile, Json::Value(), callBack, anyPointer);
}

void MarletClient::UpdateUsrProfile(const std::string& usr_nickname, const std::string& usr_gender,
                                    const std::string& usr_birthday, const std::string& usr_intro,
                                    CallBackFunc callBack, void* anyPointer) {
    // All four fields are sent each time; an empty argument goes out as empty text and is not left
    // out.
    Json::Value params = OneText("usr_nickname", usr_nickname);
    params["usr_gender"] = usr_gender;
    params["usr_birthday"] = usr_birthday;
    params["usr_intro"] = usr_intro;
    PostRequestWithUserSession(service_path::kUsrProfileUpdate, params, callBack, anyPointer);
}

void MarletClient::UpdateUsrPwd(const std::string& oldPassword, const std::string& newPassword, CallBackFunc callBack,
                                void* anyPointer) {
    Json::Value params = OneText("usr_pwd_old", Base64Encode(oldPassword));
    params["usr_pwd_new"] = Base64Encode(newPassword);
    PostRequestWithUserSession(service_path::kUsrPwdUpdate, params, callBack, anyPointer);
}

void MarletClient::IsUsrExist(const std::string& usr_name, const std::string& client_tag, CallBackFunc callBack,
                              void* anyPointer) {
    // The client tag travels among the parameters here and is the caller's choice, whereas login
    // and registration send kClientTag as a header.
    Json::Value params = OneText("usr_name", usr_name);
    params["client_tag"] = client_tag;
    PostRequestWithoutUserSession(service_path::kUsrExist, params, callBack, anyPointer);
}

void MarletClient::UserLogin(const std::string& usr_name, const std::string& password, CallBackFunc callBack,
                             void* anyPointer) {
    Json::Value result;
    PostRequest(service_path::kUsrLogin, Credentials(usr_name, password), ClientTagOnly(), result);
    // Only an integer code of 0 counts as success; the text "0" does not. The type is tested
    // before asInt, which throws on text.
    if (result.isObject() && result["code"].isInt() && result["code"].asInt() == 0) {
        // The session is stored before the managers are started and before the callback runs, so
        // both can find it. The name is the one the caller passed; id and token come from the
        // reply.
        oCurrentUserSession.Store(std::shared_ptr<MarletSession>(
            new MarletSession(TextMember(result, "usr_id"), usr_name, TextMember(result, "usr_token"))));
        if (taskManager.load() == nullptr) InitTaskManager();
        AsynRequestManager();
    }
    // Runs after success and failure alike; the callback tells them apart by the reply.
    CallBackSafely(callBack, result, anyPointer);
}

// The unnamed third argument is not sent. Registration stores no session, so the user still has to
// log in.
void MarletClient::UserRegister(const std::string& usr_name, const std::string& password, const std::string&,
                                CallBackFunc callBack, void* anyPointer) {
    Json::Value result;
    PostRequest(service_path::kUsrRegister, Credentials(usr_name, password), ClientTagOnly(), result);
    CallBackSafely(callBack, result, anyPointer);
}

void MarletClient::UserLogout(CallBackFunc callBack, void* anyPointer) {
    // Holding the shared pointer keeps the session alive during the request, even if the stored
    // one is replaced meanwhile.
    const std::shared_ptr<MarletSession> session = GetUserSession();
    if (!session) {
        // With nobody logged in there is nothing to end, so success is reported without a request.
        Json::Value result(Json::objectValue);
        result["code"] = 0;
        CallBackSafely(callBack, result, anyPointer);
        return;
    }
    Json::Value headers = ClientTagOnly();
    headers["usr_id"] = session->GetUserId();
    headers["usr_token"] = session->GetUserToken();
    Json::Value result;
    PostRequest(service_path::kUsrLogout, 0, headers, result);
    CallBackSafely(callBack, result, anyPointer);
    // The local teardown does not depend on the reply's code, so a refused logout ends the session
    // here too. The callback has already run by now, while the session was still stored; the
    // session is cleared only after the manager and the monitor were told to stop.
    AsynRequestManager().StopManager();
    StopTaskMonitor();
    oCurrentUserSession.Store(nullptr);
}
