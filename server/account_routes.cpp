// Register, login, logout, existence test, password change and space figures.

#include "server/codec.h"
#include "server/items.h"
#include "server/passwords.h"
#include "server/reply.h"
#include "server/router.h"
#include "server/routes.h"
#include "server/sessions.h"
#include "server/sqlite.h"
#include "server/users.h"

namespace marlet::server {

namespace {
// Passwords travel as Base64 of their bytes.
std::string decodedPassword(const Form& form, const std::string& name) {
    auto password = decodeBase64(form.text(name));
    // decodeBase64 accepts empty text and gives an empty string, so emptiness needs its own test.
    // The exception leaves the handler before it has hashed or verified anything.
    if (!password || password->empty()) throw BadRequest("parameter " + name + " is not a Base64 password");
    return *password;
}

// Codes for checking a password. registerAccount gives 2 and 3 other meanings, so a code can only
// be read together with its route.
constexpr int kWrongPassword = 2;
constexpr int kNoSuchAccount = 3;

// Checks a password of the account outside the database lock, unless recent failures for the
// account or from the caller's address ask for a wait: then the answer is a refusal, at no cost.
bool passwordMatches(Call& call, const User& user, const std::string& password) {
    const std::string& address = call.request.remote_addr;
    // A try refused here is not recorded as a further failure.
    if (!call.ctx.signIns().allows(user.id, address)) return false;
    // Password verification is slow by design, and other calls would wait for the lock meanwhile.
    // The database may change until it is taken again, so `user` has to be the caller's own copy
    // and may be out of date afterwards. The sign-in records are touched only with the lock held.
    call.lock.unlock();
    bool matches = call.ctx.passwords().verify(user.passwordHash, password);
    call.lock.lock();
    if (matches)
        call.ctx.signIns().recordSuccess(user.id);
    else
        call.ctx.signIns().recordFailure(user.id, address);
    return matches;
}

Json::Value registerAccount(Call& call) {
    const std::string& name = call.form.text("usr_name");
    std::string password = decodedPassword(call.form, "usr_pwd");
    switch (checkAccountName(name)) {
        case AccountNameProblem::TooLong:
            return refusal(2, "account name longer than 32 characters");
        case AccountNameProblem::NotAnEmail:
            return refusal(3, "account name is not an e-mail address");
        case AccountNameProblem::None:
            break;
    }
    // An early test that spares the hashing. insertUser below has the last word, since another
    // request may take the name while the lock is released, and both cases answer 4.
    if (findUserByName(call.db(), name)) return refusal(4, "account exists");
    call.lock.unlock();
    auto hash = call.ctx.passwords().hash(password);
    call.lock.lock();
    if (!hash) return refusal(kServerFailure, "cannot hash the password");
    if (!insertUser(call.db(), name, *hash, call.ctx.settings().quotaBytes)) return refusal(4, "account exists");
    return success();
}

Json::Value login(Call& call) {
    auto user = findUserByName(call.db(), call.form.text("usr_name"));
    // Decoded before the account is tested, so a malformed password is a BadRequest whether or not
    // the name exists.
    std::string password = decodedPassword(call.form, "usr_pwd");
    if (!user) {
        // Guessing names counts against the address, or names could be tried without limit.
        if (!call.ctx.signIns().allows(std::nullopt, call.request.remote_addr))
            return refusal(kWrongPassword, "too many failed sign-ins; try again shortly");
        call.ctx.signIns().recordFailure(std::nullopt, call.request.remote_addr);
        return refusal(kNoSuchAccount, "no such account");
    }
    // passwordMatches returns false both for a wrong password and for a required wait, so the two
    // share one answer.
    if (!passwordMatches(call, *user, password))
        return refusal(kWrongPassword, "wrong account name or password, or too many failed sign-ins");
    Json::Value reply = success();
    reply["usr_id"] = std::to_string(user->id);
    reply["usr_token"] = openSession(call.db(), user->id);
    return reply;
}

// Always succeeds: the client drops its session whatever the answer.
Json::Value logout(Call& call) {
    // This is an open route, so the session is named by the request's own headers and not by
    // call.userId.
    closeSession(call.db(), call.request.get_header_value("usr_id"), call.request.get_header_value("usr_token"));
    return success();
}

Json::Value accountExists(Call& call) {
    Json::Value reply = success();
    reply["exist"] = findUserByName(call.db(), call.form.text("usr_name")).has_value();
    return reply;
}

// Decodes both passwords before checking either, so a malformed new one costs no verification. The
// old one is verified and the new one hashed with the lock released each time; the transaction
// starts only once the lock is held again.
Json::Value changePassword(Call& call) {
    std::string oldPassword = decodedPassword(call.form, "usr_pwd_old");
    std::string newPassword = decodedPassword(call.form, "usr_pwd_new");
    auto user = findUserById(call.db(), call.userId);
    if (!user) return refusal(kServerFailure, "account vanished");
    if (!passwordMatches(call, *user, oldPassword)) return refusal(kWrongPassword, "wrong password");
    call.lock.unlock();
    auto hash = call.ctx.passwords().hash(newPassword);
    call.lock.lock();
    if (!hash) return refusal(kServerFailure, "cannot hash the password");
    // The new hash and the end of the other sessions are committed together, so no old session
    // outlives a stored change.
    Transaction tx(call.db());
    Statement st(call.db(), "UPDATE users SET pwd_hash = ? WHERE id = ?");
    st.bind(1, *hash).bind(2, call.userId);
    st.run();
    // Whoever signed in with the old password is signed out; this caller stays.
    closeOtherSessions(call.db(), call.userId, call.request.get_header_value("usr_token"));
    tx.commit();
    return success();
}

Json::Value space(Call& call) {
    auto user = findUserById(call.db(), call.userId);
    if (!user) return refusal(kServerFailure, "account vanished");
    Json::Value reply = success();
    reply["space_total"] = static_cast<Json::Int64>(user->quota);
    reply["space_used"] = static_cast<Json::Int64>(spaceUsed(call.db(), call.userId));
    return reply;
}
}  // namespace

// Handlers that read call.userId are registered with `session`. Those under `open` must find the
// account, if they need one, from the form or the headers.
void addAccountRoutes(Router& router) {
    router.open("/usr/register", registerAccount);
    router.open("/usr/login", login);
    router.open("/usr/logout", logout);
    router.open("/usr/exist", accountExists);
    router.session("/usr/pwd/update", changePassword);
    router.session("/usr/space", space);
}

}  // namespace marlet::server
