#pragma once
// A local date and time that converts between texts, fields and time stamps.
#include <cstdint>
#include <ctime>
#include <string>

class MyDateTime {
public:
    // The current time.
    MyDateTime();
    explicit MyDateTime(std::int64_t stamp);
    // Fields out of range: the first one found (year, month, day, hour, minute, second) is
    // replaced by its default; values that are merely too large for the month roll over.
    MyDateTime(int year, int month, int day, int hour, int minute, int second);
    // `format` is scanf-style; its conversions deliver year, month, day, hour, minute, second in
    // that order, and the ones it lacks (or the text does not hold) default to 1900-01-01 00:00:00.
    MyDateTime(const std::string& text, const char* format);

    std::int64_t Stamp() const { return m_stamp; }
    int Year() const { return m_local.tm_year + 1900; }
    int Month() const { return m_local.tm_mon + 1; }
    int Day() const { return m_local.tm_mday; }
    int Hour() const { return m_local.tm_hour; }
    int Minute() const { return m_local.tm_min; }
    int Second() const { return m_local.tm_sec; }
    int Weekday() const { return m_local.tm_wday; }
    int DayOfYear() const { return m_local.tm_yday; }

    // strftime-style pattern; the result holds at most 511 characters.
    std::string Format(const char* pattern) const;

private:
    void SetFields(int year, int month, int day, int hour, int minute, int second);
    void SetStamp(std::int64_t stamp);

    std::int64_t m_stamp = 0;
    std::tm m_local{};
};
