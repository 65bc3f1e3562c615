#pragma once

// A throw-away self-signed certificate for 127.0.0.1, made with the openssl command in a fresh
// temporary folder that is removed again. The certificate is also the CA file that trusts it.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

class TlsFiles {
public:
    TlsFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "marlet-tls-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        folder_ = pattern;
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
            " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            KeyFile() + "' -out '" + CertificateFile() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
    }
    ~TlsFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TlsFiles(const TlsFiles&) = delete;
    TlsFiles& operator=(const TlsFiles&) = delete;

    std::string CertificateFile() const { return (folder_ / "cert.pem").string(); }
    std::string KeyFile() const { return (folder_ / "key.pem").string(); }

private:
    std::filesystem::path folder_;
};

}  // namespace testsupport
