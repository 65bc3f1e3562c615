#pragma once
// Access to one INI settings file by path. Nothing is opened or cached: every call goes straight
// to the file, so two accessors on the same path see each other's writes at once. A missing file,
// section or key reads as the caller's default; failed writes are reported by the result only.

#include <filesystem>
#include <string>

class CSettingsFile {
public:
    // The whole path is kept: a path cut to a fixed length would address another file.
    explicit CSettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& Path() const { return path_; }

    // The leading decimal number of the stored text ("12abc" reads 12).
    int ReadInt(const std::wstring& section, const std::wstring& key, int fallback) const;
    // True exactly when the stored text is "True" or "true"; "TRUE", "1" and "yes" read false.
    bool ReadBool(const std::wstring& section, const std::wstring& key, bool fallback) const;
    // At most 254 characters of the stored text or of the fallback.
    std::wstring ReadString(const std::wstring& section, const std::wstring& key, const std::wstring& fallback) const;

    bool WriteInt(const std::wstring& section, const std::wstring& key, int value) const;
    // Writes "True" or "False".
    bool WriteBool(const std::wstring& section, const std::wstring& key, bool value) const;
    bool WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& text) const;

private:
    std::filesystem::path path_;
};
