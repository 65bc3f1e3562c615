#pragma once

#include "transfer/cli/cli_options.h"
#include "transfer/cli/progress_display.h"

// Runs the command of a signed-in session; returns the exit status. Results go to standard
// output, errors to standard error.
int RunSignedInCommand(const CliOptions& options, ProgressDisplay& display);

// Creates the account.
int RunRegister(const CliOptions& options);
