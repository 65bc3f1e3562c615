#include "transfer/cli/quiet_banner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

int savedStdout = -1;

void SendStdoutNowhere() {
    std::fflush(stdout);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return;
    ::dup2(nowhere, STDOUT_FILENO);
    ::close(nowhere);
}

// Built before the client's static objects (lower priority numbers run first).
struct QuietAtStart {
    QuietAtStart() {
        savedStdout = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (savedStdout >= 0) SendStdoutNowhere();
    }
};
// NOLINTNEXTLINE(cert-err58-cpp): it must run before the client's globals print; it throws nothing
__attribute__((init_priority(101))) QuietAtStart quietAtStart;

}  // namespace

void ShowResults() {
    if (savedStdout < 0) return;
    std::fflush(stdout);
    ::dup2(savedStdout, STDOUT_FILENO);
}

void StopResults() {
    if (savedStdout >= 0) SendStdoutNowhere();
}
