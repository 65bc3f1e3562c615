#pragma once
// Slows down password guessing: after a few failed sign-ins for one account, or from one
// address, each further attempt must wait, twice as long after every failure, up to a cap.
// Refused attempts cost no password check and do not lengthen the wait, so the real owner
// is never kept out for longer than the cap.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace marlet::server {

class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;

    SignInThrottle(std::int64_t freeFailures, std::chrono::seconds maxDelay);

    // Whether an attempt for the account (none when the name is unknown) from the address may be
    // checked now.
    bool allows(std::optional<std::int64_t> userId, const std::string& address, Clock::time_point now = Clock::now());
    void recordFailure(std::optional<std::int64_t> userId, const std::string& address,
                       Clock::time_point now = Clock::now());
    // The owner proved the password: the account's failures are forgiven (the address's are not).
    void recordSuccess(std::int64_t userId);

private:
    struct Failures {
        std::int64_t count = 0;
        Clock::time_point last;
        Clock::time_point blockedUntil;
    };
    template <class Key>
    using Ledger = std::map<Key, Failures>;

    template <class Key>
    bool isBlocked(const Ledger<Key>& ledger, const Key& key, Clock::time_point now) const;
    template <class Key>
    void addFailure(Ledger<Key>& ledger, const Key& key, Clock::time_point now);
    // Drops entries whose last failure lies long enough back to be forgotten.
    template <class Key>
    void forgetOld(Ledger<Key>& ledger, Clock::time_point now);

    const std::int64_t freeFailures_;
    const std::chrono::seconds maxDelay_;
    std::mutex mutex_;
    Ledger<std::int64_t> accounts_;
    Ledger<std::string> addresses_;
};

}  // namespace marlet::server
