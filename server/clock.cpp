/*
 * Turns seconds since the epoch into local calendar parts and texts, and local dates back into
 * seconds. The first direction goes through localParts, the other through mktime, which shifts an
 * impossible date to a real one instead of refusing it; such input needs isValidDate first.
 */
#include "server/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace marlet::server {

namespace {
std::tm localParts(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // localtime_r fills the caller's own struct, where localtime could share one between threads.
    localtime_r(&t, &parts);
    return parts;
}
}  // namespace

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string formatMinute(std::int64_t seconds) {
    std::tm p = localParts(seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday, p.tm_hour,
                  p.tm_min);
    return text;
}

std::string formatSecond(std::int64_t seconds) {
    std::tm p = localParts(seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday,
                  p.tm_hour, p.tm_min, p.tm_sec);
    return text;
}

YearMonth yearMonthOf(std::int64_t seconds) {
    std::tm p = localParts(seconds);
    return {p.tm_year + 1900, p.tm_mon + 1};
}

bool isValidDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // February 2000 gets 29 days because 2000 divides by 400; February 1900 gets 28.
    int limit = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= limit;
}

std::int64_t localSeconds(int year, int month, int day, int hour, int minute) {
    std::tm p{};
    p.tm_year = year - 1900;
    p.tm_mon = month - 1;
    p.tm_mday = day;
    p.tm_hour = hour;
    p.tm_min = minute;
    // With -1, mktime works out itself whether summer time applies; 0 would put summer times an
    // hour off.
    p.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&p));
}

}  // namespace marlet::server
