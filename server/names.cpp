/*
 * Decides whether an item name is acceptable and derives other values from it: its type text,
 * whether it is a picture, and a numbered variant. extensionDot alone decides where an extension
 * begins, so mimeOf, isImageName and numberedName agree on it.
 */
#include "server/names.h"

#include <algorithm>
#include <array>

#include "server/codec.h"

namespace marlet::server {

namespace {
// A dot in first place starts no extension, so ".profile" counts as having none.
size_t extensionDot(std::string_view name) {
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot;
}
}  // namespace

// UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é", two bytes long, counts
// as one.
size_t utf8Length(std::string_view text) {
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

NameProblem checkName(std::string_view name) {
    if (name.empty()) return NameProblem::Empty;
    if (name.size() > kMaxNameBytes || utf8Length(name) > kMaxNameChars) return NameProblem::TooLong;
    if (!isValidUtf8(name)) return NameProblem::SpecialChars;
    if (name == "." || name == "..") return NameProblem::SpecialChars;
    for (char c : name) {
        // The cast matters: where char is signed, the bytes of non-ASCII characters are negative
        // and would pass for control characters.
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            return NameProblem::SpecialChars;
    }
    return NameProblem::None;
}

std::string mimeOf(std::string_view name, bool isDir) {
    if (isDir) return "directory";
    size_t dot = extensionDot(name);
    if (dot == std::string_view::npos) return "";
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool isImageName(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kImageTypes = {"jpg", "jpeg", "png", "gif", "bmp", "webp"};
    std::string mime = mimeOf(name, false);
    return std::find(kImageTypes.begin(), kImageTypes.end(), mime) != kImageTypes.end();
}

// Only the last extension stays behind the number: attempt 2 of "a.tar.gz" gives "a.tar (2).gz".
std::string numberedName(std::string_view name, bool isDir, int attempt) {
    std::string suffix = " (" + std::to_string(attempt) + ")";
    size_t dot = isDir ? std::string_view::npos : extensionDot(name);
    if (dot == std::string_view::npos) return std::string(name) + suffix;
    return std::string(name.substr(0, dot)) + suffix + std::string(name.substr(dot));
}

}  // namespace marlet::server
