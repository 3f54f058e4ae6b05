// The loopback studio server by hand: prints its base address and serves until interrupted.
//
//     studio_server [--port N] [--mode good|slow|huge|...] [--reply FILE]
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/studio_server.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) {
    g_stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    using testsupport::StudioMode;
    const std::map<std::string, StudioMode> modes{
        {"good", StudioMode::Good},
        {"slow", StudioMode::Slow},
        {"huge", StudioMode::Huge},
        {"huge-chunked", StudioMode::HugeChunked},
        {"malformed", StudioMode::Malformed},
        {"html", StudioMode::Html},
        {"error", StudioMode::ErrorStatus},
        {"redirect-loop", StudioMode::RedirectLoop},
        {"redirect-http", StudioMode::RedirectToHttp},
        {"reset", StudioMode::Reset},
    };
    int port = 0;
    StudioMode mode = StudioMode::Good;
    std::string reply;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--port" && next) {
            port = std::atoi(next);
            ++i;
        } else if (a == "--mode" && next && modes.count(next)) {
            mode = modes.at(next);
            ++i;
        } else if (a == "--reply" && next) {
            std::ifstream in(next, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", next);
                return 2;
            }
            std::ostringstream ss;
            ss << in.rdbuf();
            reply = ss.str();
            ++i;
        } else {
            std::fprintf(stderr, "usage: %s [--port N] [--mode MODE] [--reply FILE]\n", argv[0]);
            return 2;
        }
    }
    testsupport::StudioServer server(testsupport::StudioServer::Tls::None, port);
    if (!server.listening()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    server.setMode(mode);
    if (!reply.empty()) server.setReply(reply);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("%s\n", server.baseUrl().c_str());
    std::fflush(stdout);
    size_t seen = 0;
    while (!g_stop) {
        // Reports each request as it comes; signals end the wait.
        struct timespec ts {
            0, 200 * 1000 * 1000
        };
        nanosleep(&ts, nullptr);
        auto hits = server.hits();
        for (; seen < hits.size(); ++seen) {
            std::printf("%s %s", hits[seen].method.c_str(), hits[seen].path.c_str());
            for (auto& [k, v] : hits[seen].fields) std::printf(" %s=%s", k.c_str(), v.c_str());
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
