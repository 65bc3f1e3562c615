// The INI reader and writer on text a user may have edited: lookups, and a value written back is
// the value read.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ini_text.h"

namespace {
// Names and values the program itself writes: letters, digits and a few marks, no outer blanks.
bool plain(const std::string& text, bool mayBeEmpty) {
    if (text.empty()) return mayBeEmpty;
    if (text.front() == ' ' || text.back() == ' ') return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == ' ' || c == '/' || c == '-';
    });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(32);
    const std::string key = input.ConsumeRandomLengthString(32);
    const std::string value = input.ConsumeRandomLengthString(64);
    const std::string text = input.ConsumeRemainingBytesAsString();
    (void)platform::ini::FindValue(text, section, key);
    const std::string written = platform::ini::WithValue(text, section, key, value);
    if (plain(section, false) && plain(key, false) && plain(value, true) &&
        platform::ini::FindValue(written, section, key) != value)
        __builtin_trap();
    return 0;
}
