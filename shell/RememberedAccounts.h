#pragma once
// The accounts the login dialog offers, with their passwords when the user asked to remember them.
// The file holds two words per entry (account name, then the password sealed for the current
// user and written as Base64); a clear password never reaches the disk.

#include <filesystem>
#include <string>
#include <vector>

struct RememberedAccount {
    std::wstring account;
    std::wstring password;  // empty when not remembered

    bool operator==(const RememberedAccount&) const = default;
};

class RememberedAccounts {
public:
    const std::vector<RememberedAccount>& Entries() const { return m_entries; }
    // Set whenever an entry is added or its password replaced; cleared by Load and Save.
    bool IsChanged() const { return m_changed; }
    // True when the file last read or written holds a password (or a sealed one that could not be
    // opened), so that forgetting the passwords has to rewrite it.
    bool FileHoldsPasswords() const { return m_fileHoldsPasswords; }

    // Appends the account, or replaces the password of its last entry when it differs.
    void Remember(const std::wstring& account, const std::wstring& password);
    // The password of the last entry named `account`; empty when there is none.
    std::wstring PasswordOf(const std::wstring& account) const;
    // Empties every stored password.
    void ForgetPasswords();

    // Replaces the list with the file's entries; a missing or unreadable file leaves it empty.
    // An entry whose password cannot be opened (another user's key, a damaged line) keeps its
    // account with an empty password.
    void Load(const std::filesystem::path& file);
    // Replaces the file with every entry; false when it cannot be written.
    bool Save(const std::filesystem::path& file);

private:
    std::vector<RememberedAccount> m_entries;
    bool m_changed = false;
    bool m_fileHoldsPasswords = false;
};

// The process-wide list (UI thread only).
RememberedAccounts& TheRememberedAccounts();

// Reads the remembered-accounts file of the local paths into the process-wide list.
void LoadRememberedAccounts();
// Writes the process-wide list to the remembered-accounts file of the local paths.
bool SaveRememberedAccounts();
