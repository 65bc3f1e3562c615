/*
 * Turns SIGTERM and SIGINT into a Qt signal through a pipe: the handler writes one byte, and a
 * notifier on the read end drains it and emits from the event loop.
 */
#include "shell/app/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The write end for the handler; only async-signal-safe calls happen there.
volatile sig_atomic_t writeEnd = -1;

void OnQuitSignal(int) {
    const char byte = 1;
    if (writeEnd >= 0) (void)!::write(writeEnd, &byte, 1);
}

}  // namespace

QuitSignals::QuitSignals() {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    writeEnd = fds_[1];
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // The read end is non-blocking, so this stops once the pipe is empty; signals that pile up
        // may share one emission.
        while (::read(fds_[0], buffer, sizeof buffer) > 0) {}
        emit QuitRequested();
    });
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

QuitSignals::~QuitSignals() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    writeEnd = -1;
    notifier_.reset();
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}
