#pragma once

#include <string>

// The identity of the signed-in user as the service knows it. Only MarletClient creates one.
class MarletSession {
public:
    MarletSession(const MarletSession&) = default;
    MarletSession& operator=(const MarletSession&) = default;
    virtual ~MarletSession() = default;

    std::string GetUserId() const { return userId_; }
    std::string GetUserAccountName() const { return accountName_; }
    std::string GetUserToken() const { return userToken_; }
    std::string GetClientTag() const;

private:
    friend class MarletClient;
    MarletSession() = default;
    MarletSession(std::string userId, std::string accountName, std::string userToken)
        : userId_(std::move(userId)), accountName_(std::move(accountName)), userToken_(std::move(userToken)) {}

    std::string userId_;
    std::string accountName_;
    std::string userToken_;
};

// The client tag every request of this program carries.
inline constexpr const char* kClientTag = "1";

inline std::string MarletSession::GetClientTag() const { return kClientTag; }
