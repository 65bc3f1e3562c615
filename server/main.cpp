// marlet-server: the stand-in service, until SIGINT or SIGTERM.

#include <csignal>
#include <iostream>
#include <thread>

#include "server/demo_data.h"
#include "server/options.h"
#include "server/server.h"

using namespace marlet::server;

int main(int argc, char** argv) {
    std::string error;
    auto options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << error << '\n' << usage();
        return 2;
    }
    if (options->help) {
        std::cout << usage();
        return 0;
    }
    // Signals are taken by a waiting thread, so that stopping runs as ordinary code.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        MarletServer server(options->store, !options->quiet);
        if (options->demo) createDemoData(server.context());
        int port = server.bind(options->host, options->port);
        if (port < 0) {
            std::cerr << "cannot listen on " << options->host << ':' << options->port << '\n';
            return 1;
        }
        std::thread stopper([&server, &stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.stop();
        });
        std::cout << "listening on http://" << options->host << ':' << port << "/nds/api" << std::endl;
        bool served = server.run();
        // Wake the waiting thread when the server ended on its own.
        if (stopper.joinable()) {
            // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread): the thread waits for exactly this signal
            pthread_kill(stopper.native_handle(), SIGTERM);
            stopper.join();
        }
        return served ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "marlet-server: " << e.what() << '\n';
        return 1;
    }
}
