#pragma once
// Journeys with real input: a private X server (Xvfb, no window manager) started before main so
// that Qt connects to it, and xdotool driving keys and pointer through it like a user would.
#include "ui_test_support.h"

#include <QProcess>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace uitest {

// A private X server for this program, started before main so that Qt connects to it. Many test
// programs start one at once (ctest -j): each tries displays from a start derived from its pid,
// skips any display whose lock or socket exists, and keeps a server only once its own process is
// alive and its socket answers; a server that lost the race for its display is replaced.
class PrivateXServer {
public:
    PrivateXServer() {
        const int first = 100 + static_cast<int>(::getpid() % 800);
        for (int attempt = 0; attempt < kAttempts && !m_ready; ++attempt) {
            const int display = first + attempt;
            if (InUse(display)) continue;
            m_ready = Start(display);
        }
    }
    ~PrivateXServer() { Stop(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    bool Ready() const { return m_ready; }

private:
    static constexpr int kAttempts = 40;

    static std::string SocketPath(int display) { return "/tmp/.X11-unix/X" + std::to_string(display); }
    static bool InUse(int display) {
        const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
        return ::access(lock.c_str(), F_OK) == 0 || ::access(SocketPath(display).c_str(), F_OK) == 0;
    }
    static bool Answers(int display) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", SocketPath(display).c_str());
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        return connected;
    }
    bool Alive() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

    bool Start(int display) {
        const std::string name = ":" + std::to_string(display);
        m_pid = ::fork();
        if (m_pid < 0) return false;
        if (m_pid == 0) {
            // The server goes with this program even when it dies without cleaning up, and never
            // holds the test's output open (ctest waits for that to close).
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                ::dup2(quiet, STDOUT_FILENO);
                ::dup2(quiet, STDERR_FILENO);
            }
            ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Up to 20 s for the socket; a server that finds its display taken exits on its own.
        for (int wait = 0; wait < 400; ++wait) {
            if (!Alive()) {
                m_pid = -1;
                return false;
            }
            if (Answers(display)) break;
            ::usleep(50 * 1000);
        }
        // The socket may belong to a server that won the race: ours must still be running.
        ::usleep(100 * 1000);
        if (!Alive() || !Answers(display)) {
            Stop();
            return false;
        }
        ::setenv("DISPLAY", name.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    void Stop() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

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
