// The installed program: `cmake --install` into a fresh prefix puts the programs, the skin, the
// desktop entry and the icons in place, and the installed `marlet` finds its skin there, signs in
// against the installed `marlet-server` and quits on SIGTERM.
#include "program_journey_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTextStream>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// This build installed into a temporary prefix, removed at the end.
class InstalledTree {
public:
    InstalledTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "marlet-prefix-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        m_prefix = pattern;
        QProcess install;
        install.start(QStringLiteral(MARLET_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(MARLET_BINARY_DIR), QStringLiteral("--prefix"),
                       QString::fromStdString(m_prefix.string())});
        m_installed =
            install.waitForFinished(300000) && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
        m_output = install.readAllStandardOutput() + install.readAllStandardError();
    }
    ~InstalledTree() {
        std::error_code ignored;
        if (!m_prefix.empty()) fs::remove_all(m_prefix, ignored);
    }
    InstalledTree(const InstalledTree&) = delete;
    InstalledTree& operator=(const InstalledTree&) = delete;

    bool Installed() const { return m_installed; }
    const QByteArray& Output() const { return m_output; }
    fs::path operator/(const fs::path& relative) const { return m_prefix / relative; }

private:
    fs::path m_prefix;
    bool m_installed = false;
    QByteArray m_output;
};

// The value of a key in the desktop entry's main group.
QString EntryValue(const fs::path& entry, const QString& key) {
    QFile file(QString::fromStdString(entry.string()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QTextStream lines(&file);
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
    }
    return {};
}

TEST(Layout, HoldsTheProgramsSkinDesktopEntryAndIcons) {
    const InstalledTree tree;
    ASSERT_TRUE(tree.Installed()) << tree.Output().constData();

    for (const char* file : {"bin/marlet", "bin/marlet-server", "bin/marlet-cli", "share/marlet/skin/UISkin.xml",
                             "share/marlet/skin/login.xml", "share/marlet/skin/marlet.png",
                             "share/icons/hicolor/scalable/apps/marlet.svg"})
        EXPECT_TRUE(fs::is_regular_file(tree / file)) << file;
    for (const char* program : {"bin/marlet", "bin/marlet-server", "bin/marlet-cli"})
        EXPECT_NE(fs::status(tree / program).permissions() & fs::perms::owner_exec, fs::perms::none) << program;
    // The toolkit's showcase skin stays in the source tree.
    EXPECT_FALSE(fs::exists(tree / "share/marlet/skin/gallery"));

    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string edge = std::to_string(size);
        const std::string path = "share/icons/hicolor/" + edge + "x" + edge + "/apps/marlet.png";
        const QImage image(QString::fromStdString((tree / path).string()));
        EXPECT_EQ(image.size(), QSize(size, size)) << path;
        // Drawn, not blank: the logo's centre is opaque.
        if (!image.isNull()) {
            EXPECT_EQ(image.pixelColor(size / 2, size / 2).alpha(), 255) << path;
        }
    }

    // The desktop entry is valid and starts the installed program with the installed icon.
    const fs::path entry = tree / "share/applications/marlet.desktop";
    ASSERT_TRUE(fs::is_regular_file(entry));
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {QString::fromStdString(entry.string())});
    ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate (desktop-file-utils) did not run";
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().constData();
    const QString exec = EntryValue(entry, QStringLiteral("Exec")).section(' ', 0, 0);
    EXPECT_TRUE(fs::is_regular_file(tree / "bin" / exec.toStdString())) << exec.toStdString();
    EXPECT_EQ(EntryValue(entry, QStringLiteral("Icon")), QStringLiteral("marlet"));
}

// The installed programs run from the prefix, where the skin lookup reaches no build tree.
class Prefix : public programtest::ProgramJourney {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tree.Installed()) << m_tree.Output().constData();
        m_serverProgram = (m_tree / "bin/marlet-server").string();
        m_clientProgram = QString::fromStdString((m_tree / "bin/marlet").string());
        ProgramJourney::SetUp();
    }

    const InstalledTree m_tree;
};

TEST_F(Prefix, ProgramFindsItsSkinSignsInAndQuitsOnSigterm) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main) << "the installed program showed no main window";
    programtest::Screenshot(*main, "install_main_window.png");

    m_program->Signal(SIGTERM);
    EXPECT_TRUE(m_program->EndsCleanly(30000));
}

}  // namespace
