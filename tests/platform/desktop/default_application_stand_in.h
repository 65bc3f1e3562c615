#pragma once
// A default application of our own: an "xdg-open" first on the PATH a program is started with,
// which records what the program asks it to open, one argument a line. A desktop without its
// own opener hands files to xdg-open; this one opens nothing.

#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUrl>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platformtest {

class DefaultApplicationStandIn {
public:
    // Keeps its record in `folder` (created when missing). The opener itself lives in a folder
    // of its own whose path holds no space: Qt splits the path of the opener it finds on the PATH
    // at spaces, and the real one lives in /usr/bin, while test folders are named with spaces.
    explicit DefaultApplicationStandIn(const std::filesystem::path& folder) : m_record(folder / "opened.txt") {
        std::filesystem::create_directories(folder);
        std::string pattern = "/tmp/marlet-opener-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) m_folder = pattern;
        const std::filesystem::path opener = m_folder / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << m_record.string() << "'\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }

    ~DefaultApplicationStandIn() {
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }
    DefaultApplicationStandIn(const DefaultApplicationStandIn&) = delete;
    DefaultApplicationStandIn& operator=(const DefaultApplicationStandIn&) = delete;

    // The environment that makes a program find this opener before any other.
    QProcessEnvironment Environment() const {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QString::fromStdString(m_folder.string()) + ':' +
                                                       QProcessEnvironment::systemEnvironment().value("PATH"));
        return environment;
    }

    // The local paths asked for so far, whether they came as paths or as file addresses.
    QStringList Opened() const {
        QFile record(QString::fromStdString(m_record.string()));
        if (!record.open(QIODevice::ReadOnly)) return {};
        QStringList opened;
        for (const QString& line : QString::fromUtf8(record.readAll()).split('\n', Qt::SkipEmptyParts))
            opened << (line.startsWith(QLatin1String("file:")) ? QUrl(line).toLocalFile() : line);
        return opened;
    }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_record;
};

}  // namespace platformtest
