#include "server/sign_in_throttle.h"

#include <algorithm>

namespace marlet::server {

namespace {
constexpr std::chrono::seconds kFirstDelay{1};
// Forgetting is checked only when a ledger has grown this large, so a sweep stays rare.
constexpr size_t kSweepThreshold = 4096;
}  // namespace

SignInThrottle::SignInThrottle(std::int64_t freeFailures, std::chrono::seconds maxDelay)
    : freeFailures_(std::max<std::int64_t>(0, freeFailures)), maxDelay_(std::max(maxDelay, kFirstDelay)) {}

bool SignInThrottle::allows(std::optional<std::int64_t> userId, const std::string& address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    return !(userId && isBlocked(accounts_, *userId, now)) && !isBlocked(addresses_, address, now);
}

void SignInThrottle::recordFailure(std::optional<std::int64_t> userId, const std::string& address,
                                   Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (userId) addFailure(accounts_, *userId, now);
    addFailure(addresses_, address, now);
}

void SignInThrottle::recordSuccess(std::int64_t userId) {
    std::lock_guard lock(mutex_);
    accounts_.erase(userId);
}

template <class Key>
bool SignInThrottle::isBlocked(const Ledger<Key>& ledger, const Key& key, Clock::time_point now) const {
    auto it = ledger.find(key);
    return it != ledger.end() && now < it->second.blockedUntil;
}

template <class Key>
void SignInThrottle::addFailure(Ledger<Key>& ledger, const Key& key, Clock::time_point now) {
    if (ledger.size() >= kSweepThreshold) forgetOld(ledger, now);
    Failures& failures = ledger[key];
    // A quiet spell as long as the longest wait starts the count afresh.
    if (failures.count > 0 && now - failures.last > 2 * maxDelay_) failures = {};
    ++failures.count;
    failures.last = now;
    std::int64_t beyondFree = failures.count - freeFailures_;
    if (beyondFree <= 0) return;
    // 1 s, 2 s, 4 s ... capped; the shift stays small enough not to overflow.
    auto delay =
        std::min<std::chrono::seconds>(maxDelay_, kFirstDelay * (1LL << std::min<std::int64_t>(beyondFree - 1, 30)));
    failures.blockedUntil = now + delay;
}

template <class Key>
void SignInThrottle::forgetOld(Ledger<Key>& ledger, Clock::time_point now) {
    std::erase_if(ledger, [&](const auto& entry) { return now - entry.second.last > 2 * maxDelay_; });
}

}  // namespace marlet::server
