// promo-server: the promotion server on this machine, for tests and demonstrations. See PromoServer.h for the
// folder it serves and FaultRule.h for the fault switches.
#include <CLI/CLI.hpp>

#include <csignal>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "PromoServer.h"

int main(int argc, char** argv) {
    CLI::App cli{"promo-server: serves a promotion server tree on this machine and logs every request as a JSON line"};
    promo_server::PromoServer::Options opts;
    std::string host = "127.0.0.1";
    int port = 8780;
    std::string portFile, logFile;
    std::vector<std::string> faults;
    cli.add_option("--root", opts.root, "the folder to serve (see tools/promo-server/README.md)")->required()->check(CLI::ExistingDirectory);
    cli.add_option("--host", host, "address to listen on")->capture_default_str();
    cli.add_option("--port", port, "port to listen on; 0 takes a free one")->capture_default_str()->check(CLI::Range(0, 65535));
    cli.add_option("--port-file", portFile, "write the port here once listening");
    cli.add_option("--log", logFile, "append the request log here instead of standard output");
    cli.add_option("--fault", faults, "PATTERN:KIND[=ARG][,times=N], e.g. '*/title.php:status=503'; repeatable");
    cli.add_option("--faults", opts.faultsFile, "a file of fault rules, one a line; re-read whenever it changes");
    // Returns from main on a bad option and also after printing --help.
    CLI11_PARSE(cli, argc, argv);

    // A bad rule on the command line ends the program with 2, whereas one in the faults file is
    // reported and skipped.
    for (const auto& f : faults) {
        std::string why;
        auto rule = promo_server::FaultRule::Parse(f, &why);
        if (!rule) {
            std::cerr << "promo-server: " << why << "\n";
            return 2;
        }
        opts.faults.push_back(*rule);
    }
    // Declared before the server, which keeps a pointer to it, so that it is destroyed after the
    // server.
    std::ofstream logStream;
    if (!logFile.empty()) {
        logStream.open(logFile, std::ios::app);
        if (!logStream) {
            std::cerr << "promo-server: cannot write " << logFile << "\n";
            return 2;
        }
        opts.log = &logStream;
    } else {
        opts.log = &std::cout;
    }

    // Interrupts end the server through one waiting thread, not inside a signal handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must happen before any thread is started: threads inherit the mask, and one with SIGTERM
    // unblocked could take the signal and end the process at once.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    promo_server::PromoServer server(opts);
    // With port 0 the real port is known only from this result, so the port file and the message
    // use `bound`.
    const int bound = server.Bind(host, port);
    if (bound < 0) {
        std::cerr << "promo-server: cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    if (!portFile.empty()) {
        const std::string tmp = portFile + ".tmp";
        // The temporary stream closes at the end of this statement, so the number is on file
        // before the rename. Whoever waits for the port file therefore never finds it empty or
        // half written.
        std::ofstream(tmp) << bound;
        std::rename(tmp.c_str(), portFile.c_str());
    }
    std::cerr << "promo-server: serving " << opts.root.string() << " on http://" << host << ":" << bound << "\n";
    // Captures the server by reference, so the thread has to be joined before main returns.
    std::thread waiter([&server, signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        server.Stop();
    });
    // Blocks here until the waiter calls Stop or listening fails.
    server.Serve();
    // Serving ended on its own (an error): wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // Destroying a thread that is still joinable would terminate the program.
    waiter.join();
    return 0;
}
