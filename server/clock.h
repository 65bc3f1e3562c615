#pragma once

#include <cstdint>
#include <string>

namespace marlet::server {

std::int64_t nowSeconds();
// "YYYY-MM-DD HH:MM" in the server's local time zone.
std::string formatMinute(std::int64_t seconds);
// "YYYY-MM-DD HH:MM:SS" in local time.
std::string formatSecond(std::int64_t seconds);
struct YearMonth {
    int year;
    int month;
};
YearMonth yearMonthOf(std::int64_t seconds);
bool isValidDate(int year, int month, int day);
// Seconds since the epoch of a local date and time.
std::int64_t localSeconds(int year, int month, int day, int hour, int minute);

}  // namespace marlet::server
