#pragma once
// A default application of our own: an "xdg-open" first on the PATH a program is started with,
// which records what the program asks it to open, one argument a line. A desktop without its
// own opener hands files to xdg-open; this one opens nothing.

#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUrl>

#include <filesystem>
#include <fstream>

namespace platformtest {

class DefaultApplicationStandIn {
public:
    // Puts the opener into `folder` (created when missing) and its record beside it.
    explicit DefaultApplicationStandIn(const std::filesystem::path& folder)
        : m_folder(folder), m_record(folder / "opened.txt") {
        std::filesystem::create_directories(folder);
        const std::filesystem::path opener = folder / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << m_record.string() << "'\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }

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
