/*
 * Translates between the wide strings of the settings code and the UTF-8 strings of the platform
 * profile functions, which do the actual reading and writing. The path is handed over with each
 * call and results come back unchanged, so the object keeps no state of the file.
 */
#include "settings/SettingsFile.h"

#include "platform/profile.h"

#include <QString>

namespace {

// QString handles both 16-bit and 32-bit wchar_t, so the conversion does not depend on the
// platform.
std::string Utf8(const std::wstring& text) { return QString::fromStdWString(text).toStdString(); }

std::wstring Wide(const std::string& text) { return QString::fromStdString(text).toStdWString(); }

}  // namespace

int CSettingsFile::ReadInt(const std::wstring& section, const std::wstring& key, int fallback) const {
    return platform::ReadProfileInt(path_, Utf8(section), Utf8(key), fallback);
}

bool CSettingsFile::ReadBool(const std::wstring& section, const std::wstring& key, bool fallback) const {
    return platform::ReadProfileBool(path_, Utf8(section), Utf8(key), fallback);
}

std::wstring CSettingsFile::ReadString(const std::wstring& section, const std::wstring& key,
                                       const std::wstring& fallback) const {
    // The fallback is converted to UTF-8 and back as well, because the platform call chooses
    // between it and the stored text.
    return Wide(platform::ReadProfileString(path_, Utf8(section), Utf8(key), Utf8(fallback)));
}

bool CSettingsFile::WriteInt(const std::wstring& section, const std::wstring& key, int value) const {
    return platform::WriteProfileInt(path_, Utf8(section), Utf8(key), value);
}

bool CSettingsFile::WriteBool(const std::wstring& section, const std::wstring& key, bool value) const {
    return platform::WriteProfileBool(path_, Utf8(section), Utf8(key), value);
}

bool CSettingsFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& text) const {
    return platform::WriteProfileString(path_, Utf8(section), Utf8(key), Utf8(text));
}
