#pragma once

#include <optional>
#include <string>
#include <vector>

// Exit statuses of marlet-cli.
inline constexpr int kExitCompleted = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitSignIn = 3;
inline constexpr int kExitInterrupted = 130;  // as shells report a Ctrl-C

// What the command line asked for.
struct CliOptions {
    std::string command;
    std::vector<std::string> arguments;  // the command's positional arguments
    std::string server;                  // empty: the configured or default server
    std::string home;                    // empty: the default application folder
    std::string user;
    std::string password;
    std::string targetFolder = "1";  // upload --to
    std::optional<int> limitDown;    // KB/s, 0 unlimited; none: as configured
    std::optional<int> limitUp;
    bool help = false;
};

// Parses argv; user and password fall back to MARLET_USER and MARLET_PASSWORD. An error text
// when the line is not usable.
std::optional<CliOptions> ParseCliOptions(int argc, char** argv, std::string& error);

// The --help text.
std::string CliUsage();
