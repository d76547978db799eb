// SystemClock reads the local time, milliseconds included, in the process's time zone.
#include "clock/face.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

namespace zentik {
namespace {

// The parameter is a POSIX TZ string with the zone's offset in seconds east of UTC. The signs are
// opposite, since POSIX counts hours west: JST-9 goes with +32400 and XYZ+10:30 with -37800.
class SystemClockTest : public ::testing::TestWithParam<std::pair<const char*, long>> {
protected:
    void SetUp() override
    {
        // The old value is copied into a string before setenv, which may change or release the
        // storage getenv points to.
        const char* old = std::getenv("TZ");
        hadTz_ = old != nullptr;
        if (hadTz_)
            oldTz_ = old;
        setenv("TZ", GetParam().first, 1);
        // Makes the C library take up the changed variable.
        tzset();
    }
    void TearDown() override
    {
        // A variable that was unset is removed again rather than set, so later tests see the
        // environment as it was.
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadTz_ = false;
    std::string oldTz_;
};

// The remainder is taken twice because % keeps the sign of a negative sum. At the epoch with
// offset -37800 the first gives -37,800,000; adding a day makes 48,600,000, which is 13:30 on the
// day before.
long long millisOfDay(std::chrono::system_clock::time_point t, long offsetSeconds)
{
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    constexpr long long day = 86'400'000;
    return ((ms + offsetSeconds * 1000LL) % day + day) % day;
}

// The time of day read lies between two readings of the system clock taken
// around it, shifted by the zone's offset.
TEST_P(SystemClockTest, TimeOfDayIsLocalWithMilliseconds)
{
    SystemClock clock;
    const long offset = GetParam().second;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto before = std::chrono::system_clock::now();
        const ClockTime t = clock.timeOfDay();
        const auto after = std::chrono::system_clock::now();
        const long long lo = millisOfDay(before, offset);
        const long long hi = millisOfDay(after, offset);
        if (hi < lo)
            continue; // midnight passed in between: read again
        const long long got = ((t.Hour * 60LL + t.Minute) * 60 + t.Second) * 1000 + t.Millisecond;
        EXPECT_LE(lo, got);
        EXPECT_LE(got, hi);
        // The sum could hide a field out of range balanced by another, so these limits are checked
        // separately.
        EXPECT_LT(t.Hour, 24);
        EXPECT_LT(t.Millisecond, 1000);
        return;
    }
    FAIL() << "midnight kept passing";
}

// Adding the offset and splitting the result as UTC gives the local date without the zone rules of
// the C library, so the expected day is worked out independently of TZ.
TEST_P(SystemClockTest, DayOfMonthIsLocal)
{
    SystemClock clock;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr) + GetParam().second;
        const int day = clock.dayOfMonth();
        const std::time_t after = std::time(nullptr) + GetParam().second;
        std::tm a{};
        std::tm b{};
        gmtime_r(&before, &a);
        gmtime_r(&after, &b);
        if (a.tm_mday != b.tm_mday)
            continue;
        EXPECT_EQ(day, a.tm_mday);
        return;
    }
    FAIL() << "the day kept changing";
}

// The zones have no daylight saving, so one offset holds all year. Tests are named by index
// because the TZ strings contain characters not allowed in test names.
INSTANTIATE_TEST_SUITE_P(Zones, SystemClockTest,
    ::testing::Values(std::pair{"UTC0", 0L}, std::pair{"JST-9", 9L * 3600}, std::pair{"XYZ+10:30", -(10L * 3600 + 1800)}),
    [](const auto& info) { return "zone" + std::to_string(info.index); });

} // namespace
} // namespace zentik
