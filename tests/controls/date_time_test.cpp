/*
 * Checks MyDateTime built from six fields, from a text with a format and from a time stamp, mostly
 * by comparing the formatted result or the single fields. The first two tests walk through tables
 * and name the failing row with SCOPED_TRACE.
 */
#include "controls/MyDateTime.h"

#include <gtest/gtest.h>

namespace {

// Both arrays hold year, month, day, hour, minute and second, in the order of the constructor's
// arguments.
struct FieldsCase {
    const char* name;
    int in[6];
    int out[6];
};

// Out-of-range fields: only the first one is replaced, the rest rolls over as mktime does.
TEST(MyDateTime, FieldsAreCheckedThenRolledOver) {
    // For 10:60:75 the minute is the first bad field and becomes 0; the 75 seconds then roll over
    // to 10:01:15. For 1800 with month 13 the year becomes 1970, and the unchecked month carries
    // into January 1971.
    const FieldsCase cases[] = {
        {"plain", {2013, 5, 6, 7, 8, 9}, {2013, 5, 6, 7, 8, 9}},
        {"month 13 becomes January", {2013, 13, 6, 7, 8, 9}, {2013, 1, 6, 7, 8, 9}},
        {"February 30 rolls into March", {2013, 2, 30, 0, 0, 0}, {2013, 3, 2, 0, 0, 0}},
        {"leap year February 30", {2012, 2, 30, 0, 0, 0}, {2012, 3, 1, 0, 0, 0}},
        {"early year replaced, month not checked", {1800, 13, 1, 0, 0, 0}, {1971, 1, 1, 0, 0, 0}},
        {"day 0 becomes 1", {2013, 4, 0, 5, 0, 0}, {2013, 4, 1, 5, 0, 0}},
        {"hour 24 becomes 0", {2013, 4, 9, 24, 30, 0}, {2013, 4, 9, 0, 30, 0}},
        {"minute replaced, second rolls", {2013, 4, 9, 10, 60, 75}, {2013, 4, 9, 10, 1, 15}},
        {"second 60 becomes 0", {2013, 12, 31, 23, 59, 60}, {2013, 12, 31, 23, 59, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MyDateTime t(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]);
        const int got[6] = {t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second()};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], c.out[i]) << "field " << i;
    }
}

TEST(MyDateTime, ParsesWithDefaultsAndFormats) {
    struct Case {
        const char* text;
        const char* format;
        const char* expected;
    };
    // Fields the format does not read take defaults: "2013/07" gets day 1 and midnight. Text that
    // yields no field at all ends as 1900-01-01.
    const Case cases[] = {
        {"2013-05-06 07:08:09", "%d-%d-%d %d:%d:%d", "2013-05-06 07:08:09"},
        {"2013-05-06", "%d-%d-%d", "2013-05-06 00:00:00"},
        {"2013/07", "%d/%d", "2013-07-01 00:00:00"},
        {"", "%d-%d-%d", "1900-01-01 00:00:00"},
        {"garbage", "%d-%d-%d", "1900-01-01 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MyDateTime(c.text, c.format).Format("%Y-%m-%d %H:%M:%S"), c.expected);
    }
}

TEST(MyDateTime, StampAndFieldsAgree) {
    MyDateTime fields(2020, 2, 29, 12, 0, 0);
    MyDateTime stamp(fields.Stamp());
    EXPECT_EQ(stamp.Format("%Y-%m-%d %H:%M:%S"), "2020-02-29 12:00:00");
    EXPECT_EQ(stamp.Weekday(), 6);  // a Saturday
    // Counted from 0: the 31 days of January plus 28 of February come before the 29th, which makes
    // 59.
    EXPECT_EQ(stamp.DayOfYear(), 59);
    EXPECT_LE(MyDateTime(2020, 1, 1, 0, 0, 0).Stamp(), MyDateTime().Stamp());
}

TEST(MyDateTime, LongFormatsAreCappedAt511Characters) {
    // Without a percent sign strftime copies the pattern as it is, so the pattern's length is the
    // length of the result.
    std::string pattern(600, 'x');
    // strftime fails on a result that does not fit: the result is empty, never overrun.
    EXPECT_LE(MyDateTime(0).Format(pattern.c_str()).size(), 511u);
    EXPECT_EQ(MyDateTime(0).Format(std::string(511, 'y').c_str()).size(), 511u);
}

}  // namespace
