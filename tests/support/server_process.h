#pragma once
// Starts marlet-server as a child process on a free loopback port and waits for its
// "listening on" line; stops it (SIGTERM, or a chosen signal) when done. Header-only so that
// any test folder can use it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace marlet::testing {

class ServerProcess {
public:
    static constexpr const char* kDefaultProgram = MARLET_BINARY_DIR "/server/marlet-server";

    // `extraArgs` go after "--host 127.0.0.1 --port 0 --data <dataDir> --quiet". Password hashing
    // is cheap unless `realPasswordHashes` asks for the full cost.
    explicit ServerProcess(const std::filesystem::path& dataDir, std::vector<std::string> extraArgs = {},
                           std::string program = kDefaultProgram, bool realPasswordHashes = false)
        : realPasswordHashes_(realPasswordHashes) {
        std::vector<std::string> args = {program, "--host", "127.0.0.1",      "--port",
                                         "0",     "--data", dataDir.string(), "--quiet"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        start(args);
    }
    ~ServerProcess() { stop(SIGTERM); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // "http://127.0.0.1:PORT/nds/api"
    const std::string& baseUrl() const { return baseUrl_; }
    pid_t pid() const { return pid_; }

    // Ends the server with the signal (SIGKILL simulates a crash) and waits for it; returns the
    // exit status as waitpid reports it, or -1 when it was not running.
    int stop(int signal) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        if (out_ >= 0) ::close(out_);
        out_ = -1;
        return status;
    }

private:
    void start(const std::vector<std::string>& args) {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            if (realPasswordHashes_)
                ::unsetenv("MARLET_SERVER_FAST_HASH");
            else
                ::setenv("MARLET_SERVER_FAST_HASH", "1", 1);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        out_ = pipeFds[0];
        baseUrl_ = waitForLine();
    }

    std::string waitForLine() {
        const std::string prefix = "listening on ";
        std::string buffer;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char chunk[256];
            ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) break;
            buffer.append(chunk, static_cast<size_t>(n));
            size_t end = buffer.find('\n');
            if (end != std::string::npos && buffer.rfind(prefix, 0) == 0)
                return buffer.substr(prefix.size(), end - prefix.size());
        }
        stop(SIGKILL);
        throw std::runtime_error("marlet-server did not report its address; output: " + buffer);
    }

    bool realPasswordHashes_ = false;
    pid_t pid_ = -1;
    int out_ = -1;
    std::string baseUrl_;
};

}  // namespace marlet::testing
