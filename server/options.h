#pragma once
// Command line of marlet-server.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/context.h"

namespace marlet::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    bool demo = false;
    bool quiet = false;
    bool help = false;  // --help: print usage() and exit
    StoreSettings store;
};

// Nothing (and a message in `error`) for an unknown or malformed option.
std::optional<ServerOptions> parseOptions(const std::vector<std::string>& args, std::string& error);
// ${XDG_DATA_HOME:-~/.local/share}/marlet-server
std::filesystem::path defaultDataDir();
extern const char* const kUsage;
// kUsage followed by every limit with its default.
std::string usage();

}  // namespace marlet::server
