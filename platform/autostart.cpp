#include "platform/autostart.h"

#include "platform/file_io.h"

#include <cstdlib>
#include <string>

namespace platform {
namespace {

std::filesystem::path ConfigHome() {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the environment changes only at start-up, before any thread runs
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && std::filesystem::path(config).is_absolute()) return config;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the environment changes only at start-up, before any thread runs
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : "") / ".config";
}

// One argument of an Exec line: always double-quoted, with the characters that stay special
// inside quotes escaped, and "%" doubled so it is not taken for a field code.
std::string QuotedArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

// A value of a desktop entry line: backslashes and control characters escaped, so the value
// stays on its line.
std::string EntryValue(const std::string& text) {
    std::string value;
    for (char c : text) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\r':
                value += "\\r";
                break;
            case '\t':
                value += "\\t";
                break;
            default:
                value += c;
        }
    }
    return value;
}

}  // namespace

std::filesystem::path AutostartEntryPath() { return ConfigHome() / "autostart" / "marlet.desktop"; }

bool WriteAutostartEntry(const std::filesystem::path& program) {
    const auto entry = AutostartEntryPath();
    std::error_code error;
    std::filesystem::create_directories(entry.parent_path(), error);
    if (error) return false;
    const std::string content =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Marlet\n"
        "Exec=" +
        EntryValue(QuotedArgument(program.string())) +
        "\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    return ReplaceFileAtomically(entry, content);
}

bool RemoveAutostartEntry() {
    std::error_code error;
    std::filesystem::remove(AutostartEntryPath(), error);
    return !error;
}

bool HasAutostartEntry() {
    std::error_code error;
    return std::filesystem::exists(AutostartEntryPath(), error);
}

}  // namespace platform
