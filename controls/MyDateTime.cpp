/*
 * Keeps a time stamp and its local calendar fields in step. Each constructor ends in SetStamp, the
 * one place that writes both, so fields and text are first turned into a stamp and then read back
 * normalised.
 */
#include "controls/MyDateTime.h"

#include <array>
#include <cstdio>

MyDateTime::MyDateTime() { SetStamp(static_cast<std::int64_t>(std::time(nullptr))); }

MyDateTime::MyDateTime(std::int64_t stamp) { SetStamp(stamp); }

MyDateTime::MyDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetFields(year, month, day, hour, minute, second);
}

MyDateTime::MyDateTime(const std::string& text, const char* format) {
    // The format may hold at most six conversions, each storing an int, as six int pointers are
    // passed.
    std::array<int, 6> v{1900, 1, 1, 0, 0, 0};
    // Conversions the text does not match keep their defaults.
    std::sscanf(text.c_str(), format, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    SetFields(v[0], v[1], v[2], v[3], v[4], v[5]);
}

void MyDateTime::SetFields(int year, int month, int day, int hour, int minute, int second) {
    // One correction at most: for 2024, month 13, day 40, the month becomes 1 and day 40 stays,
    // which mktime turns into 9 February.
    if (year < 1900)
        year = 1970;
    else if (month < 1 || month > 12)
        month = 1;
    else if (day < 1 || day > 31)
        day = 1;
    else if (hour < 0 || hour > 23)
        hour = 0;
    else if (minute < 0 || minute > 59)
        minute = 0;
    else if (second < 0 || second > 59)
        second = 0;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving time applies.
    fields.tm_isdst = -1;
    SetStamp(static_cast<std::int64_t>(std::mktime(&fields)));
}

void MyDateTime::SetStamp(std::int64_t stamp) {
    m_stamp = stamp;
    const std::time_t t = static_cast<std::time_t>(stamp);
    localtime_r(&t, &m_local);
}

std::string MyDateTime::Format(const char* pattern) const {
    std::array<char, 512> buffer{};
    // strftime returns 0 when the result does not fit, which yields an empty string.
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), pattern, &m_local);
    return std::string(buffer.data(), length);
}
