/*
 * Keeps the account list in memory and moves it to and from a file in which each password is
 * sealed by platform::ProtectData and written as Base64. Load undoes what Save writes, and both
 * settle the two flags that tell a caller whether the file needs rewriting. Lookups search from
 * the end, so the latest entry of a repeated name counts. The free functions at the end apply this
 * to one process-wide list and the file named by LocalPaths.
 */
#include "shell/RememberedAccounts.h"

#include "client/base64.h"
#include "client/local_path.h"
#include "client/local_paths.h"
#include "client/text_encoding.h"
#include "platform/data_protection.h"
#include "platform/file_io.h"

#include <QByteArray>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <sstream>

namespace {

// Written when no key can be had to seal a password: it opens as nothing, so the entry comes
// back with an empty password instead of the file ever holding the clear text.
constexpr char kUnsealedMark[] = "-";

// Load reads the result as one word, so a failed sealing must still yield a visible mark: an empty
// string would shift every later pair.
std::string Seal(const std::wstring& password) {
    const auto blob = platform::ProtectData(WideToAnsi(password));
    return blob ? Base64Encode(*blob) : kUnsealedMark;
}

std::optional<std::wstring> Open(const std::string& word) {
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(word), QByteArray::AbortOnBase64DecodingErrors);
    // Strict decoding is what makes the lone "-" mark fail here, so that its entry opens as
    // nothing.
    if (!decoded) return std::nullopt;
    const auto clear = platform::UnprotectData(decoded.decoded.toStdString());
    if (!clear) return std::nullopt;
    return AnsiToWide(*clear);
}

// A name with white space would split into two words and shift every later pair.
bool Storable(const std::wstring& account) {
    return !account.empty() && std::none_of(account.begin(), account.end(), [](wchar_t c) { return std::iswspace(c); });
}

}  // namespace

void RememberedAccounts::Remember(const std::wstring& account, const std::wstring& password) {
    // Names can repeat, because Load appends the file's entries without looking for duplicates;
    // the reverse search updates the same entry that PasswordOf reads.
    auto last = std::find_if(m_entries.rbegin(), m_entries.rend(),
                             [&](const RememberedAccount& entry) { return entry.account == account; });
    if (last == m_entries.rend()) {
        m_entries.push_back({account, password});
        m_changed = true;
    } else if (last->password != password) {
        last->password = password;
        m_changed = true;
    }
}

std::wstring RememberedAccounts::PasswordOf(const std::wstring& account) const {
    auto last = std::find_if(m_entries.rbegin(), m_entries.rend(),
                             [&](const RememberedAccount& entry) { return entry.account == account; });
    return last == m_entries.rend() ? std::wstring() : last->password;
}

void RememberedAccounts::ForgetPasswords() {
    for (auto& entry : m_entries) {
        if (entry.password.empty()) continue;
        entry.password.clear();
        m_changed = true;
    }
}

void RememberedAccounts::Load(const std::filesystem::path& file) {
    m_entries.clear();
    m_changed = false;
    m_fileHoldsPasswords = false;
    std::istringstream in(platform::ReadWholeFile(file).value_or(std::string()));
    std::string account, sealed;
    // Words are taken in pairs, so a name at the end of the file without its second word is
    // dropped.
    while (in >> account >> sealed) {
        const auto password = Open(sealed);
        // The "-" mark sets the flag too, since it fails to open, while a sealed empty password
        // does not.
        m_fileHoldsPasswords |= !password || !password->empty();
        m_entries.push_back({AnsiToWide(account), password.value_or(std::wstring())});
    }
}

bool RememberedAccounts::Save(const std::filesystem::path& file) {
    std::string content;
    bool holdsPasswords = false;
    for (const auto& entry : m_entries) {
        // An account that cannot be stored stays in the list and is left out of the file only.
        if (!Storable(entry.account)) continue;
        content += WideToAnsi(entry.account) + '\n' + Seal(entry.password) + '\n';
        holdsPasswords |= !entry.password.empty();
    }
    // Private to the user like the key beside it; a reader never sees half a list.
    if (!platform::ReplaceFileAtomically(file, content, 0600)) return false;
    // Reached only after a successful write, so a failed one leaves both flags as they were and
    // the list can be saved again.
    m_changed = false;
    m_fileHoldsPasswords = holdsPasswords;
    return true;
}

RememberedAccounts& TheRememberedAccounts() {
    static RememberedAccounts accounts;
    return accounts;
}

namespace {
std::filesystem::path AccountsFile() { return ToLocalPath(LocalPaths::GetRememberedAccountsFile()); }
}  // namespace

void LoadRememberedAccounts() { TheRememberedAccounts().Load(AccountsFile()); }

bool SaveRememberedAccounts() { return TheRememberedAccounts().Save(AccountsFile()); }
