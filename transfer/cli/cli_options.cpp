/*
 * Turns the command line and the environment into a CliOptions or an error text. One pass sorts
 * the words into options, command and positional arguments, so options may stand before or after
 * the command. Only then are the command, its argument count and the account checked, in that
 * order, and the first problem found is the one reported. A request for help skips these later
 * checks.
 */
#include "transfer/cli/cli_options.h"

#include <charconv>
#include <cstdlib>
#include <map>

namespace {

// Positional argument counts each command accepts.
struct Arity {
    // Both bounds are inclusive; equal bounds demand an exact count.
    std::size_t least;
    std::size_t most;
};

// Names missing here are rejected as unknown. SIZE_MAX leaves upload without an upper bound. A new
// command also needs a handler and a line in the help text.
const std::map<std::string, Arity>& Commands() {
    static const std::map<std::string, Arity> commands = {
        {"register", {0, 0}}, {"ls", {0, 1}},     {"mkdir", {1, 2}}, {"upload", {1, SIZE_MAX}},
        {"download", {2, 2}}, {"resume", {0, 0}}, {"tasks", {0, 0}},
    };
    return commands;
}

// A variable that is unset and one that is set to nothing both give an empty string, so the caller
// has a single case to test.
std::string FromEnvironment(const char* name) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): options are read on the main thread before any other thread starts
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A speed limit in KB/s: a whole number from 0 (unlimited).
std::optional<int> SpeedLimitOf(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end has to be compared as
    // well: "100k" would otherwise pass as 100. Empty text, a leading plus or space and numbers
    // too large for int are errors, and "-5" parses but fails the last test.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

// Written by hand and not derived from the tables, so changes to commands, options, defaults or
// exit statuses must be repeated here.
std::string CliUsage() {
    return R"(usage: marlet-cli [options] COMMAND [ARGS]

Commands:
  register                       create the account
  ls [FOLDER_ID]                 list a folder (1 by default): id, d|f, size, name
  mkdir NAME [PARENT_ID]         create a folder (in 1 by default); prints its id
  upload FILE... [--to FOLDER]   upload files (into 1 by default); prints the new file ids
  download FILE_ID LOCAL_PATH    download a file; LOCAL_PATH may be a folder
  resume                         run every unfinished task of the account to its end
  tasks                          list the tasks: id, up|down, state, percentage, local path

Options:
  --server URL       service address (default: MARLET_SERVER_URL, config.ini, or
                     http://127.0.0.1:8080/nds/api)
  --home DIR         application folder (default: MARLET_HOME, else ~/.local/share/marlet)
  --user EMAIL       account (default: MARLET_USER)
  --password PASS    password (default: MARLET_PASSWORD)
  --limit-down KBPS  download speed limit in KB/s for this call's tasks (0: none)
  --limit-up KBPS    upload speed limit in KB/s for this call's tasks (0: none)
  --help             this text

Transfers never give up on their own; marlet-cli decides: a task has failed when the
service ends it, or when five runs in a row move no byte (the pause between runs grows
1, 2, 4, 8, 16 seconds). A failed task is paused and kept: "resume" tries it again.
Empty files are not uploaded. A download never replaces a file already at LOCAL_PATH,
and is refused when LOCAL_PATH.tmp is there but is no download of this account.

Ctrl-C (or SIGTERM) pauses the running transfers, saves them and exits; "resume"
continues them. A second Ctrl-C ends marlet-cli at once.

Exit status: 0 every task completed, 1 a task or call failed, 2 usage error,
3 sign-in failed, 130 interrupted.
)";
}

std::optional<CliOptions> ParseCliOptions(int argc, char** argv, std::string& error) {
    CliOptions options;
    // The environment is read before the arguments, so --user and --password overwrite it.
    options.user = FromEnvironment("MARLET_USER");
    options.password = FromEnvironment("MARLET_PASSWORD");
    // Pointers to members let one branch store every text option; adding an option of this kind
    // takes just a row. If an option is repeated, the last value stays.
    const std::map<std::string, std::string CliOptions::*> valued = {
        {"--server", &CliOptions::server},     {"--home", &CliOptions::home},       {"--user", &CliOptions::user},
        {"--password", &CliOptions::password}, {"--to", &CliOptions::targetFolder},
    };
    const std::map<std::string, std::optional<int> CliOptions::*> limits = {
        {"--limit-down", &CliOptions::limitDown},
        {"--limit-up", &CliOptions::limitUp},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            // The loop goes on, so an unknown option later on the line is still an error despite
            // --help.
            options.help = true;
        } else if (const auto option = valued.find(argument); option != valued.end()) {
            if (i + 1 >= argc) {
                error = argument + " needs a value";
                return std::nullopt;
            }
            // The next word is taken whatever it looks like: "--user --help" sets the user to
            // "--help" and shows no help.
            options.*(option->second) = argv[++i];
        } else if (const auto limit = limits.find(argument); limit != limits.end()) {
            // The bounds test comes first, so argv is not read past its last argument. A missing
            // value and a malformed one share the same error.
            const std::optional<int> value = i + 1 < argc ? SpeedLimitOf(argv[i + 1]) : std::nullopt;
            if (!value) {
                error = argument + " needs a speed in KB/s (0 for none)";
                return std::nullopt;
            }
            options.*(limit->second) = value;
            ++i;
        } else if (argument.size() > 2 && argument.rfind("--", 0) == 0) {
            // Only words longer than two characters that begin with "--" get here. A lone "--" or
            // "-x" counts as a plain word, so in first place it is reported as an unknown command.
            error = "unknown option " + argument;
            return std::nullopt;
        } else if (options.command.empty()) {
            options.command = argument;
        } else {
            options.arguments.push_back(argument);
        }
    }
    // Returned ahead of the checks, so that --help works without a command or an account.
    if (options.help) return options;
    const auto command = Commands().find(options.command);
    if (command == Commands().end()) {
        error = options.command.empty() ? "no command given" : "unknown command " + options.command;
        return std::nullopt;
    }
    // For example, ls accepts 0 or 1 arguments, so a second folder id is refused here.
    if (options.arguments.size() < command->second.least || options.arguments.size() > command->second.most) {
        error = "wrong number of arguments for " + options.command;
        return std::nullopt;
    }
    // Applies to every command, register included. An empty value given on the command line counts
    // as missing.
    if (options.user.empty() || options.password.empty()) {
        error = "--user and --password (or MARLET_USER and MARLET_PASSWORD) are needed";
        return std::nullopt;
    }
    return options;
}
