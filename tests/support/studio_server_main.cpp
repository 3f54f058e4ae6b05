// The loopback studio server by hand: prints its base address and serves until interrupted.
//
//     studio_server [--port N] [--mode good|slow|huge|...] [--reply FILE]
//                   [--media PATH=FILE]... [--picture PATH]... [--media-mode whole|held|...]
//                   [--redirect URL]  (where --mode redirect sends the configuration request)
// PATH is below the base address ("ADN/PromoVideos/a.mp4"); --picture serves a sample banner.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/studio_server.h"

namespace {
// The handler does nothing but set this flag, since calls such as printf are not allowed inside a
// signal handler. The loop in main reads it, and volatile makes each read a fresh one.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) {
    g_stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    using testsupport::StudioMode;
    // The tables serve as both parser and validator: a name not found here fails its branch's
    // count() test, so "--mode fast" drops through to the usage message instead of being ignored.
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
        {"redirect", StudioMode::Redirect},
    };
    using testsupport::MediaMode;
    const std::map<std::string, MediaMode> mediaModes{
        {"whole", MediaMode::Whole},
        {"truncated", MediaMode::Truncated},
        {"wrong-length", MediaMode::WrongLength},
        {"error", MediaMode::ErrorStatus},
        {"held", MediaMode::Held},
    };
    int port = 0;
    StudioMode mode = StudioMode::Good;
    MediaMode mediaMode = MediaMode::Whole;
    std::string reply, redirect;
    // Files are gathered here while parsing, because the server is built only once the whole
    // command line has been accepted. A path given twice, by --media or --picture, keeps the last
    // bytes.
    std::map<std::string, std::string> media;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Null when the option is the last argument. Each branch tests it before use, so an option
        // lacking its value ends at the usage message. A branch that takes the value also steps i
        // past it.
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--port" && next) {
            port = std::atoi(next);
            ++i;
        } else if (a == "--mode" && next && modes.count(next)) {
            mode = modes.at(next);
            ++i;
        } else if (a == "--media-mode" && next && mediaModes.count(next)) {
            mediaMode = mediaModes.at(next);
            ++i;
        } else if (a == "--picture" && next) {
            media[next] = testsupport::StudioServer::samplePicture();
            ++i;
        } else if (a == "--media" && next && std::strchr(next, '=')) {
            const std::string arg = next;
            // Splits at the first '=', so the file name may hold more of them:
            // "ADN/a.mp4=/tmp/x=1.mp4" serves /tmp/x=1.mp4 at ADN/a.mp4.
            const std::string file = arg.substr(arg.find('=') + 1);
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 2;
            }
            std::ostringstream ss;
            ss << in.rdbuf();
            media[arg.substr(0, arg.find('='))] = ss.str();
            ++i;
        } else if (a == "--redirect" && next) {
            redirect = next;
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
            std::fprintf(stderr,
                         "usage: %s [--port N] [--mode MODE] [--reply FILE] [--media PATH=FILE] "
                         "[--picture PATH] [--media-mode MODE] [--redirect URL]\n",
                         argv[0]);
            // Exit status 2 means bad arguments or an unreadable file, 1 that the port could not
            // be opened.
            return 2;
        }
    }
    testsupport::StudioServer server(testsupport::StudioServer::Tls::None, port);
    if (!server.listening()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    server.setMode(mode);
    // An empty --reply file counts as no reply given, and the server keeps the document it started
    // with.
    if (!reply.empty()) server.setReply(reply);
    server.setRedirectTarget(redirect);
    server.setMediaMode(mediaMode);
    for (auto& [path, bytes] : media) server.setMedia(path, bytes);
    // Handlers go in before the address is printed, so a script that waits for that line can send
    // a signal at once and still get an orderly exit.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("%s\n", server.baseUrl().c_str());
    // Output to a pipe is held back in a buffer, so without the flush a waiting reader would not
    // see the address.
    std::fflush(stdout);
    size_t seen = 0;
    while (!g_stop) {
        // Reports each request as it comes; signals end the wait.
        struct timespec ts {
            0, 200 * 1000 * 1000
        };
        // A signal cuts the sleep short, and one landing just before it is noticed within 200 ms.
        // The hits are still printed once more before the loop tests the flag.
        nanosleep(&ts, nullptr);
        auto hits = server.hits();
        // seen is the index of the first hit not yet printed and carries over between rounds: with
        // seen at 2 and 5 hits, entries 2 to 4 are printed.
        for (; seen < hits.size(); ++seen) {
            std::printf("%s %s", hits[seen].method.c_str(), hits[seen].path.c_str());
            for (auto& [k, v] : hits[seen].fields) std::printf(" %s=%s", k.c_str(), v.c_str());
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
