#include <unistd.h>

#include <cstdio>

#include "client/marlet_client.h"
#include "transfer/cli/cli_commands.h"
#include "transfer/cli/cli_options.h"
#include "transfer/cli/cli_session.h"
#include "transfer/cli/quiet_banner.h"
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
    std::fprintf(stderr, "marlet-cli: %s\n", error.c_str());
    return kExitSignIn;
  }
  ProgressDisplay display(::isatty(STDERR_FILENO) == 1);
  const int status = RunSignedInCommand(*options, display);
  SignOut();
  CTaskWorkerExecuter::WaitForWorkers();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  ShowResults();
  const int status = Run(argc, argv);
  StopResults();
  return status;
}
