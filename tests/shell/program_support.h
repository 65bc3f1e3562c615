#pragma once
// Runs the real `marlet` program as a user would start it: its own application folder, pointed at
// a marlet-server, on the display platform the test chooses.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <signal.h>

#include <filesystem>
#include <string>

namespace programtest {

inline const QString kProgram = QStringLiteral(MARLET_BINARY_DIR "/shell/app/marlet");

class ProgramRun {
public:
    // `environment`: variables set on top of this process's own.
    ProgramRun(const std::filesystem::path& home, const std::string& serverUrl, const QString& platform,
               const QString& program = kProgram, const QProcessEnvironment& environment = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(environment);
        env.insert(QStringLiteral("MARLET_HOME"), QString::fromStdString(home.string()));
        env.insert(QStringLiteral("MARLET_SERVER_URL"), QString::fromStdString(serverUrl));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(program, {});
    }
    ~ProgramRun() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool Started() { return m_process.waitForStarted(10000); }
    bool Running() const { return m_process.state() == QProcess::Running; }
    void Signal(int signal) { ::kill(static_cast<pid_t>(m_process.processId()), signal); }
    // True when the program ended by itself within the time, with exit code 0.
    bool EndsCleanly(int withinMs) {
        return m_process.waitForFinished(withinMs) && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
};

}  // namespace programtest
