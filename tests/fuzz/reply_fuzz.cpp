// Seeded mutations of a corpus of configuration replies fed to the services hub for a fixed
// time budget. Any crash or sanitizer report fails the run, and after every reply the hub's state
// must still be whole: lists hold only the hub's own adapters, the promotion holds one game at
// most, and showing ads with whatever rate came in works.
//
//     reply_fuzz [--seconds S] [--seed N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/console.h"
#include "game/support/hub_fixture.h"
#include "support/studio_server.h"
#include "support/test_data_home.h"

using namespace Corvantis;

namespace {

// Built on first use and kept for the whole run, so mutate can hold references into it while it
// edits its own copy. The replies after the sample one cover empty, repeated and unknown list
// names, entities, CDATA, a tag nested inside a value, a rate of 0 and a rate at the top of the
// 32-bit int range.
const std::vector<std::string>& corpus() {
    static const std::vector<std::string> c{
        testsupport::StudioServer::sampleReply(),
        "<AdNetwork><AdmobTestDevices>a,b,,c</AdmobTestDevices>"
        "<bannerPriorityPattern>TKAppLovin,TKAdmob,x</bannerPriorityPattern>"
        "<interstitialRateGameOver> -3 </interstitialRateGameOver>"
        "<interstitialPriorityPattern>TKVungle,TKVungle,TKChartboost,TKAdColony"
        "</interstitialPriorityPattern><forcedVideoAdTemplate>1</forcedVideoAdTemplate>"
        "<videoPriorityPattern>TKAppLovin, TKEngineAds,TKAdmob</videoPriorityPattern>"
        "<showCrossPromo>1</showCrossPromo><crossPromoAdType>Video</crossPromoAdType>"
        "<crossPromoGameName>G &amp; H</crossPromoGameName><crossPromoGameBundle>com.x"
        "</crossPromoGameBundle><crossPromoGameIOSID>9</crossPromoGameIOSID>"
        "<isConsistent>1</isConsistent><crossPromoBannerImageName>b.png"
        "</crossPromoBannerImageName><promoVideoName>v.mp4</promoVideoName></AdNetwork>",
        "<?xml version=\"1.0\"?><!DOCTYPE AdNetwork [<!ENTITY e \"1\"><!ENTITY f SYSTEM "
        "\"file:///etc/passwd\">]><AdNetwork><interstitialRateGameOver>&e;"
        "</interstitialRateGameOver><showCrossPromo><![CDATA[1]]></showCrossPromo>"
        "<crossPromoAdType>Banner<x>Top</x></crossPromoAdType></AdNetwork>",
        "<AdNetwork><interstitialRateGameOver>0</interstitialRateGameOver>"
        "<showCrossPromo>0</showCrossPromo></AdNetwork>",
        "<AdNetwork><interstitialRateGameOver>2147483647</interstitialRateGameOver>"
        "<forcedVideoAdTemplate>2</forcedVideoAdTemplate><showCrossPromo>1</showCrossPromo>"
        "<crossPromoAdType>BannerBottomRight</crossPromoAdType></AdNetwork>",
    };
    return c;
}

// Pieces that single random bytes would rarely form: tags without a partner, cut-off entities,
// list separators and a number one below the 32-bit int range. The "\0" entry reads as an empty C
// string, so mutate inserts it as one real zero byte.
const char* const kTokens[] = {"<",  ">",       "</AdNetwork>",  "<AdNetwork>", "&#x",  "&#",
                               ";",  "&amp;",   "<![CDATA[",     "]]>",         "<!--", "-->",
                               ",",  "TKAdmob", "TKVungle",      "-2147483649", "1",    " ",
                               "\0", "\xff",    "<!DOCTYPE a [", "<a>",         "</a>", "\""};

// Every choice is drawn from rng, so a seed fixes the sequence of inputs, and the time budget only
// decides how many of them run.
std::string mutate(std::mt19937_64& rng) {
    const auto& c = corpus();
    std::string s = c[rng() % c.size()];
    const int rounds = 1 + static_cast<int>(rng() % 8);
    for (int r = 0; r < rounds; ++r) {
        // The position may equal the length, which appends. An empty string gives 0, so the
        // inserting edits can make it grow again.
        const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 7) {
            case 0:  // flip a byte
                if (!s.empty()) s[rng() % s.size()] = static_cast<char>(rng() & 0xff);
                break;
            case 1: {  // drop a range
                if (s.empty()) break;
                size_t from = rng() % s.size();
                s.erase(from, rng() % 24);
                break;
            }
            case 2: {  // repeat a range
                if (s.empty()) break;
                size_t from = rng() % s.size();
                std::string piece = s.substr(from, 1 + rng() % 64);
                // The piece is a copy taken before the first insert, so the inserts cannot change
                // it. k counts down from 0 to 3 through 0, which gives one to four copies.
                for (int k = static_cast<int>(rng() % 4); k >= 0; --k) s.insert(at, piece);
                break;
            }
            case 3: {  // a token
                const char* t = kTokens[rng() % std::size(kTokens)];
                s.insert(at, t[0] ? std::string(t) : std::string(1, '\0'));
                break;
            }
            case 4: {  // splice another document in
                const std::string& o = c[rng() % c.size()];
                size_t from = rng() % o.size();
                s.insert(at, o.substr(from, rng() % 200));
                break;
            }
            case 5: {  // deep nesting
                // Each level costs 3 bytes to open and 4 to close, so a depth of 3000 adds 21001
                // bytes with the "x".
                const size_t depth = 1 + rng() % 3000;
                std::string open, close;
                for (size_t i = 0; i < depth; ++i) open += "<n>", close += "</n>";
                s.insert(at, open + "x" + close);
                break;
            }
            default:  // random bytes
                // The iterator is worked out anew for each byte, because an insert may move the
                // string's storage and invalidate the old one.
                for (int k = static_cast<int>(rng() % 16); k > 0; --k)
                    s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(at, s.size())),
                             static_cast<char>(rng() & 0xff));
                break;
        }
        // Cutting after each edit keeps the later ones on a bounded string. Four deepest nestings
        // alone would reach 84004 bytes; the cut drops the tail, so closing tags go first.
        if (s.size() > 64 * 1024) s.resize(64 * 1024);  // the request's cap
    }
    return s;
}

// The hub as the start-up leaves it before a reply.
void reset(TKUtilities& t) {
    t.Games.reset();
    t.local_isConsistent = false;
    t.interstitialImplementsPrioritized.reset();
    t.videoAdImplementsPrioritized.reset();
    t.interstitialQueue.clear();
    t.videoAdQueue.clear();
    // The rate and the counter go back together, so the shows in check start from the same point
    // whatever the previous reply set.
    t.INTERSTITIALRATE = 3;
    t.INTERSTITALCOUNTER = 0;
    t.ADMOBTESTIDS.reset();
    t.BANNERNETWORK.reset();
    t.ADNETWORKSTARTED = false;
    t.fetchImagesCalls.clear();
    t.fetchedGameCrossPromoAdType = CrossPromoAdType::BannerTopLeft;
}

// Aborts, so the run ends at the first broken state. The input may hold zero bytes, hence fwrite
// with a length; beyond 4096 bytes only the start is printed, and the heading gives the full size.
[[noreturn]] void fail(const std::string& why, const std::string& input) {
    std::fprintf(stderr, "reply_fuzz: %s\ninput (%zu bytes):\n", why.c_str(), input.size());
    std::fwrite(input.data(), 1, std::min<size_t>(input.size(), 4096), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

void check(HubFixture& h, const std::string& input) {
    TKUtilities& t = *h.hub;
    // A null handle counts as a stranger too. The lists and the banner network may be unset as a
    // whole, while the forced template must always be there.
    auto owned = [&](const engine::Handle<BasicAdNetwork>& a) {
        return a && a->object() == h.hubObject;
    };
    for (auto* list : {&t.interstitialImplementsPrioritized, &t.videoAdImplementsPrioritized})
        if (*list)
            for (auto& a : **list)
                if (!owned(a)) fail("a priority list holds a stranger", input);
    if (t.BANNERNETWORK && !owned(t.BANNERNETWORK)) fail("the banner network is a stranger", input);
    if (!owned(t.FORCEDVIDEOADTEMPLATE)) fail("the forced template is lost", input);
    // No promotion at all is fine, but a container that exists must hold exactly one game, so an
    // empty one fails as well.
    if (t.Games && t.Games->size() != 1) fail("the promotion holds more than one game", input);
    if (t.fetchImagesCalls.size() > 1) fail("more than one download was started", input);
    const int type = static_cast<int>(t.fetchedGameCrossPromoAdType);
    if (type < 0 || type > 9) fail("the promotion type is out of range", input);
    if (!t.ADNETWORKSTARTED && t.Games) fail("a promotion without a start", input);
    // Showing with whatever rate and lists came in.
    for (int i = 0; i < 3; ++i) t.ShowInterstitialAd(true);
    t.ShowInterstitialAd(false);
    t.ShowVideoAd(nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    TestDataHome home;  // promotion videos land in the data folder
    double seconds = 10;
    std::uint64_t seed = 20261230;
    // Options are read in pairs: an unknown name is skipped with its value, and a last name
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (a == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    HubFixture h;
    h.consent(1);
    h.load();
    h.runFor(1.1f);  // the start-up has run; the fake request stays unanswered
    std::mt19937_64 rng(seed);
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0, started = 0;
    while (std::chrono::steady_clock::now() < end) {
        // The clock is read once per 20 replies, so a run can overshoot its budget by one batch.
        for (int k = 0; k < 20; ++k, ++runs) {
            std::string input = mutate(rng);
            // One hub serves the whole run, so each reply needs the reset first, or check would
            // see what an earlier reply left.
            reset(*h.hub);
            if (h.hub->ApplyRemoteConfig(input)) ++started;
            check(h, input);
            // Emptied after each reply so that the records do not pile up over a long run.
            h.journal.clear();
            engine::Console::clearCaptured();
        }
        h.tw.step();  // routines the shows started
    }
    std::printf("reply_fuzz: %ld replies in %.0f s (seed %llu), %ld started the networks\n", runs,
                seconds, static_cast<unsigned long long>(seed), started);
    return 0;
}
