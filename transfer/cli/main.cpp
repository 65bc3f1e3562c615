/*
 * Carries one command from its arguments to the exit status: parse the options, configure the
 * client, sign in, run the command, sign out. Registering branches off before the sign-in, and
 * usage errors and help end before the client is configured. Around that, main opens standard
 * output for results first and closes it again only after the workers had their time to stop.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "client/marlet_client.h"
#include "transfer/cli/cli_commands.h"
#include "transfer/cli/cli_options.h"
#include "transfer/cli/cli_session.h"
#include "transfer/cli/interrupt.h"
#include "transfer/cli/quiet_banner.h"
#include "transfer/cli/task_runner.h"
#include "transfer/cli/terminal_text.h"
#include "transfer/task_manager_registration.h"
#include "transfer/task_worker_executer.h"

namespace {

int Run(int argc, char** argv) {
    RegisterTaskManager();
    std::string error;
    const std::optional<CliOptions> options = ParseCliOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "marlet-cli: %s\n%s", error.c_str(), CliUsage().c_str());
        return kExitUsage;
    }
    if (options->help) {
        std::fputs(CliUsage().c_str(), stdout);
        return kExitCompleted;
    }
    ConfigureClient(*options);
    if (options->command == "register") return RunRegister(*options);
    if (!SignIn(*options, error)) {
        std::fprintf(stderr, "marlet-cli: %s\n", TerminalSafe(error).c_str());
        return kExitSignIn;
    }
    // Standard error decides, since the display writes there: redirecting standard output alone
    // keeps the bars.
    ProgressDisplay display(::isatty(STDERR_FILENO) == 1);
    const int status = RunSignedInCommand(*options, display);
    SignOut();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CatchInterrupts();
    ShowResults();
    const int status = Run(argc, argv);
    const bool workersReturned = CTaskWorkerExecuter::WaitForWorkers(kWorkerExitWait);
    StopResults();
    if (!workersReturned) {
        // A transfer still in flight uses the client's global objects: leave without destroying
        // them. Every task's row was saved when it was paused.
        std::fflush(nullptr);
        // _Exit runs no destructors and need not flush stdio, hence the explicit flush before it.
        std::_Exit(status);
    }
    return status;
}
