#pragma once
// Journeys with real input: a private X server (Xvfb, no window manager) started before main so
// that Qt connects to it, and xdotool driving keys and pointer through it like a user would.
#include "ui_test_support.h"

#include <QProcess>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace uitest {

// Held while this program's X server starts or stops. A server shutting down removes its lock
// file before its socket: a server starting in between can take the same display number and
// then lose its socket to the old one, leaving its clients nothing to connect to.
class XServerTurn {
public:
    XServerTurn() : m_fd(::open("/tmp/marlet-test-xservers.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~XServerTurn() {
        if (m_fd >= 0) ::close(m_fd);
    }
    XServerTurn(const XServerTurn&) = delete;
    XServerTurn& operator=(const XServerTurn&) = delete;

private:
    int m_fd;
};

// A private X server for this program, started before main so that Qt connects to it.
class PrivateXServer {
public:
    PrivateXServer() {
        const XServerTurn turn;
        int fds[2];
        if (::pipe(fds) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            // The server goes with this program even when it dies without cleaning up, and never
            // holds the test's output open (ctest waits for that to close).
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                ::dup2(quiet, STDOUT_FILENO);
                ::dup2(quiet, STDERR_FILENO);
            }
            std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        char c = 0;
        while (m_pid > 0) {
            ssize_t n = ::read(fds[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) return;
        std::string display = ":" + number;
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        m_ready = true;
    }
    ~PrivateXServer() {
        if (m_pid <= 0) return;
        const XServerTurn turn;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    bool Ready() const { return m_ready; }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
};

inline const PrivateXServer& XServer() {
    static PrivateXServer server;
    return server;
}

// Runs xdotool against the private server; the events arrive when the event loop runs next.
inline bool XDo(const QStringList& args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; }

inline QString Num(int v) { return QString::number(v); }

inline QPoint ScreenCentre(uitest::TestWindow* window, const wchar_t* name) {
    return window->GetHWND()->mapToGlobal(uitest::Centre(window->Find(name)));
}

inline bool ClickAt(QPoint p) {
    return XDo({QStringLiteral("mousemove"), Num(p.x()), Num(p.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// True when journeys can run here: the X server is up and xdotool answers.
inline bool JourneysCanRun() {
    return XServer().Ready() && QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0;
}

}  // namespace uitest
