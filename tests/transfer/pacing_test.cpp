// The arithmetic that sizes and paces transfers: request sizes growing and shrinking with the
// replies, the token bucket behind speed limits, the moving-average speed.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "transfer/request_size.h"
#include "transfer/speed_meter.h"
#include "transfer/token_bucket.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// One reply: answered after a time, or failed.
struct Reply {
    // Not looked at when failed is set.
    milliseconds took;
    bool failed = false;
};

// Starting at 1024 with a ceiling of 8192, three 10 ms replies give 2048, 4096 and 8192, and a
// fourth changes nothing. A 600 ms reply leaves the size alone, while 1500 ms or a failure halves
// it, down to 1024 at the least.
TEST(RequestSizeTest, GrowsWithFastRepliesAndShrinksWithSlowOrFailedOnes) {
    const Reply fast{milliseconds(10)};
    const Reply middling{milliseconds(600)};
    const Reply slow{milliseconds(1500)};
    const Reply failed{milliseconds(0), true};
    const struct {
        const char* name;
        bool pinned;
        std::vector<Reply> replies;
        // Holds one entry more than replies, because the starting size is recorded too.
        std::vector<std::int64_t> sizes;  // before each reply, then after the last
    } cases[] = {
        {"fast replies double up to the largest", false, {fast, fast, fast, fast}, {1024, 2048, 4096, 8192, 8192}},
        {"a slow reply halves", false, {fast, fast, slow}, {1024, 2048, 4096, 2048}},
        {"a failed reply halves", false, {fast, fast, failed, failed}, {1024, 2048, 4096, 2048, 1024}},
        {"never below the smallest", false, {failed, slow}, {1024, 1024, 1024}},
        {"a reply between fast and slow keeps the size", false, {fast, middling, middling}, {1024, 2048, 2048, 2048}},
        {"pinned stays at the smallest", true, {fast, fast, slow}, {1024, 1024, 1024, 1024}},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.name);
        RequestSize size(1024, 8192, expected.pinned);
        std::vector<std::int64_t> seen = {size.Bytes()};
        for (const Reply& reply : expected.replies) {
            reply.failed ? size.Failed() : size.Answered(reply.took);
            seen.push_back(size.Bytes());
        }
        EXPECT_EQ(seen, expected.sizes);
    }
}

TEST(RequestSizeTest, PinningMidWayFallsBackToTheSmallest) {
    RequestSize size(102400, 4 * 1024 * 1024, false);
    // Three doublings take 102400 to 819200, still under the 4 MB ceiling, so the drop after Pin
    // cannot be mistaken for a limit being reached.
    for (int i = 0; i < 3; ++i) size.Answered(milliseconds(1));
    ASSERT_EQ(size.Bytes(), 819200);
    size.Pin();
    size.Answered(milliseconds(1));
    EXPECT_EQ(size.Bytes(), 102400);
}

// Times are passed in, so nothing sleeps. At 1000 bytes per second the first 100 bytes are covered
// by the burst and the next 500 leave a debt worth 500 ms. Ten idle seconds later the bucket holds
// 100 bytes again, not 10000, so taking 300 leaves 200 owed, or 200 ms.
TEST(TokenBucketTest, PacesToTheRateAfterOneBurst) {
    const Clock::time_point start{};
    TokenBucket bucket(start);
    EXPECT_EQ(bucket.Take(1 << 30, start), Clock::duration::zero()) << "unlimited until a rate is set";

    bucket.SetRate(1000, start);  // bytes per second: the burst is 100 bytes
    EXPECT_EQ(bucket.Take(100, start), Clock::duration::zero());
    EXPECT_EQ(bucket.Take(500, start), milliseconds(500)) << "taken on credit: wait until it is paid";
    // Taking 0 bytes only asks for the remaining wait: 200 of the 500 owed bytes are paid after
    // 200 ms, leaving 300 ms.
    EXPECT_EQ(bucket.Take(0, start + milliseconds(200)), milliseconds(300));
    EXPECT_EQ(bucket.Take(0, start + milliseconds(500)), Clock::duration::zero());
    // A long idle spell collects no more than the burst.
    EXPECT_EQ(bucket.Take(300, start + milliseconds(10500)), milliseconds(200));
}

TEST(TokenBucketTest, ARateChangeAppliesAtOnce) {
    const Clock::time_point start{};
    TokenBucket bucket(start);
    bucket.SetRate(1000, start);
    // The burst covers 100 of the 1100 bytes, and the other 1000 take a second. At ten times the
    // rate the same debt takes 100 ms, and a rate of 0 ends the waiting altogether.
    EXPECT_EQ(bucket.Take(1100, start), milliseconds(1000));
    bucket.SetRate(10000, start);
    EXPECT_EQ(bucket.Take(0, start), milliseconds(100));
    bucket.SetRate(0, start);
    EXPECT_EQ(bucket.Take(1 << 20, start), Clock::duration::zero());
}

// The setting is in KB per second. Zero, negative values and INT_MAX all turn into 0, the rate at
// which the bucket makes nobody wait.
TEST(TokenBucketTest, MaximumSpeedsOfTasksInBytesPerSecond) {
    EXPECT_EQ(LimitBytesPerSecond(0), 0);
    EXPECT_EQ(LimitBytesPerSecond(-5), 0);
    EXPECT_EQ(LimitBytesPerSecond(INT_MAX), 0);
    EXPECT_EQ(LimitBytesPerSecond(2000), 2000 * 1024);
}

TEST(SpeedMeterTest, AveragesOverTheLastFewSeconds) {
    const Clock::time_point start{};
    SpeedMeter meter(start);
    EXPECT_EQ(meter.BytesPerSecond(start), 0);
    // 100 KB every 100 ms: 1 MB/s, whatever the bursts within.
    for (int i = 1; i <= 50; ++i) meter.Add(i % 2 == 0 ? 200000 : 0, start + milliseconds(100 * i));
    // 25 bursts of 200000 bytes in 5 seconds average 1000000. The tolerance allows for a burst
    // falling just inside or outside the edge of the window.
    EXPECT_NEAR(meter.BytesPerSecond(start + milliseconds(5000)), 1000000, 70000);
    // The window is 3 seconds long, so after 1.5 idle seconds about half of its bytes remain.
    EXPECT_NEAR(meter.BytesPerSecond(start + milliseconds(6500)), 500000, 70000) << "half the window idle";
    EXPECT_EQ(meter.BytesPerSecond(start + milliseconds(9000)), 0) << "idle for a whole window";
}

TEST(SpeedMeterTest, TheFirstMomentsShowTheRateSoFar) {
    const Clock::time_point start{};
    SpeedMeter meter(start);
    meter.Add(50000, start + milliseconds(500));
    // The divisor is the 0.5 seconds since the start, not the whole window: 50000 / 0.5 = 100000.
    EXPECT_NEAR(meter.BytesPerSecond(start + milliseconds(500)), 100000, 1);
}

}  // namespace
