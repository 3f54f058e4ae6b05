/*
 * Runs a loopback HTTP or HTTPS server inside the test process that answers the studio's
 * configuration script and hands out media files, correctly or with a chosen failure. The
 * constructor binds the port and starts a listening thread; the library then runs the handler on
 * its own threads while the test changes modes, replies and files through the setters. Both sides
 * meet in one mutex-guarded state, which each request copies on arrival, so a setter affects later
 * requests only. Replies that wait are let go by release() or by the destructor. Certificates for
 * the TLS variants are made in memory on first use.
 */
#include "support/studio_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr const char* kScriptPath = "/GSrvrsControl/ADN/Seladn.php";
// 1,048,576 bytes: the padding of the Huge reply and the amount HugeChunked sends before it ends.
constexpr size_t kHugeSize = 1 << 20;

// ---- test certificates ----

struct Key {
    // Owned, and freed with the struct; null is fine for EVP_PKEY_free. Don't copy a filled Key,
    // or both copies would free the same pointer.
    EVP_PKEY* p = nullptr;
    ~Key() { EVP_PKEY_free(p); }
};
struct Cert {
    X509* p = nullptr;
    ~Cert() { X509_free(p); }
};

EVP_PKEY* newKey() {
    EVP_PKEY* k = EVP_EC_gen("P-256");
    if (!k) throw std::runtime_error("test key generation failed");
    return k;
}

// The issuer goes into the context because some extensions are derived from it; for a self-signed
// certificate the caller passes the certificate itself. X509_add_ext stores a copy, so the
// extension made here is still ours to free.
void addExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("test certificate extension failed");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `cn`, signed by the issuer (self-signed when none).
X509* newCert(EVP_PKEY* key, const char* cn, bool ca, X509* issuer, EVP_PKEY* issuerKey,
              long serial) {
    X509* c = X509_new();
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    // Valid from an hour ago, so a small clock difference doesn't matter, until 30 days from now.
    // The certificates live only as long as the process.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 3600L * 24 * 30);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn),
                               -1, -1, 0);
    // A self-signed certificate names itself as issuer, so the subject has to be filled in before
    // this line.
    X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : c;
    if (ca) {
        addExt(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExt(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExt(c, signer, NID_basic_constraints, "CA:FALSE");
        // Clients connect by address, and host checking compares an address with the IP entries
        // here, not with the DNS ones.
        addExt(c, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // Signing comes last because the signature covers every field and extension set above.
    X509_sign(c, issuerKey ? issuerKey : key, EVP_sha256());
    return c;
}

std::string pemOf(X509* c) {
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, c);
    char* data = nullptr;
    // The pointer leads into the BIO's own buffer, so the text is copied out before the BIO is
    // freed.
    long n = BIO_get_mem_data(b, &data);
    std::string out(data, static_cast<size_t>(n));
    BIO_free(b);
    return out;
}

// One authority per process; the trusted server certificate is signed by it, the untrusted one
// by a stranger.
struct Authority {
    Key caKey, serverKey, strangerKey;
    Cert ca, server, stranger;
    std::string caPem;
    Authority() {
        caKey.p = newKey();
        ca.p = newCert(caKey.p, "Loopback Test Authority", true, nullptr, nullptr, 1);
        serverKey.p = newKey();
        server.p = newCert(serverKey.p, "127.0.0.1", false, ca.p, caKey.p, 2);
        strangerKey.p = newKey();
        // Same name and same addresses as the trusted certificate, but signed with its own key. A
        // client that rejects it does so for the unknown issuer, not for a host mismatch.
        stranger.p = newCert(strangerKey.p, "127.0.0.1", false, nullptr, nullptr, 3);
        caPem = pemOf(ca.p);
    }
    static Authority& get() {
        // Built once, on the first call, even if several threads arrive together. Every server in
        // the process shares it, so one CA text fits them all.
        static Authority a;
        return a;
    }
};

// Splits a form body into decoded pairs, keeping their order and any duplicates. "a=1&b" gives (a,
// 1) and (b, empty). Decoding follows the splitting, so an encoded "&" or "=" inside a value
// doesn't break it apart.
std::vector<std::pair<std::string, std::string>> parseForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t at = 0;
    // With "<=" a body ending in "&" yields one last pair of empty strings; an empty body yields
    // no pairs at all.
    while (at <= body.size() && !body.empty()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        std::string item = body.substr(at, end - at);
        size_t eq = item.find('=');
        std::string k = item.substr(0, eq), v = eq == std::string::npos ? "" : item.substr(eq + 1);
        out.emplace_back(httplib::detail::decode_url(k, true),
                         httplib::detail::decode_url(v, true));
        at = end + 1;
    }
    return out;
}

}  // namespace

struct StudioServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    // Guards the modes, media, reply, redirect target, hits and both flags. It is not held while a
    // reply is written, so a slow client can't block the setters.
    mutable std::mutex mutex;
    std::condition_variable cv;
    StudioMode mode = StudioMode::Good;
    MediaMode mediaMode = MediaMode::Whole;
    // Shared pointers to constant bytes: a reply still being sent keeps its file alive when
    // setMedia replaces the entry.
    std::map<std::string, std::shared_ptr<const std::string>> media;  // by request path
    std::string reply = sampleReply();
    std::string redirectTarget;
    std::vector<StudioHit> hits;
    // Neither flag is ever cleared. After one release(), later Slow and Held requests pass without
    // waiting.
    bool released = false, stopping = false;
    // Written once before the listening thread starts, so handlers read it without the lock.
    std::string base;

    // The providers below are called repeatedly with the number of body bytes sent so far.
    // Returning false aborts the reply and drops the connection.
    void serveMedia(httplib::Response& res, std::shared_ptr<const std::string> file, MediaMode mm) {
        const char* type = "application/octet-stream";
        const size_t half = file->size() / 2;
        switch (mm) {
            case MediaMode::Whole:
                res.set_content(*file, type);
                break;
            case MediaMode::ErrorStatus:
                res.status = 404;
                res.set_content(*file, type);
                break;
            case MediaMode::Truncated:
                res.set_chunked_content_provider(
                    type, [file, half](size_t offset, httplib::DataSink& sink) {
                        if (offset > 0) return false;  // no last chunk: the body is cut
                        return sink.write(file->data(), half);
                    });
                break;
            case MediaMode::WrongLength:
                // Announces 1000 bytes too many: a 500-byte file is declared as 1500, and the
                // connection ends after 500.
                res.set_content_provider(file->size() + 1000, type,
                                         [file](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset > 0) return false;
                                             return sink.write(file->data(), file->size());
                                         });
                break;
            case MediaMode::Held:
                res.set_content_provider(
                    file->size(), type,
                    [this, file, half](size_t offset, size_t, httplib::DataSink& sink) {
                        // The declared length is true here, but only the first half goes out at
                        // once. Of a 10-byte file, 5 bytes are sent, then the call with offset 5
                        // waits and sends the other 5.
                        if (offset == 0) return sink.write(file->data(), half);
                        {
                            std::unique_lock lock(mutex);
                            cv.wait(lock, [&] { return released || stopping; });
                            // Shutdown wins over release: the reply is cut so that the server's
                            // thread can finish.
                            if (stopping) return false;
                        }
                        return sink.write(file->data() + offset, file->size() - offset);
                    });
                break;
        }
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        StudioMode m;
        std::string doc;
        std::shared_ptr<const std::string> file;
        MediaMode mm;
        std::string target;
        {
            std::lock_guard lock(mutex);
            // Recorded before any waiting or mode choice, so a test can see a request whose reply
            // is still held, as well as those that end in a 404.
            hits.push_back({req.method, req.path, req.body, parseForm(req.body)});
            m = mode;
            doc = reply;
            mm = mediaMode;
            target = redirectTarget;
            // Only a GET can fetch media; a POST to the same path goes on to the script's modes.
            if (req.method == "GET")
                if (auto it = media.find(req.path); it != media.end()) file = it->second;
        }
        // Registered media is served before the studio mode is looked at, so a failing script
        // doesn't affect the files.
        if (file) {
            serveMedia(res, file, mm);
            return;
        }
        // After the wait the request continues to the normal checks and gets the document copied
        // on arrival, even if setReply was called meanwhile.
        if (m == StudioMode::Slow) {
            std::unique_lock lock(mutex);
            cv.wait(lock, [&] { return released || stopping; });
        }
        if (m == StudioMode::RedirectLoop) {
            // Leads back to the script's own address, so each hop ends in the same redirect.
            res.set_redirect(base + "ADN/Seladn.php");
            return;
        }
        if (m == StudioMode::RedirectToHttp) {
            // Plain http whatever this server speaks, so an https client is asked to leave TLS.
            res.set_redirect("http://127.0.0.1:9/GSrvrsControl/ADN/Seladn.php");
            return;
        }
        if (m == StudioMode::Redirect) {
            if (req.path == kScriptPath) {
                res.set_redirect(target);
            } else if (req.path == "/GSrvrsControl/ADN/Moved.php") {
                // Answers any method, since clients commonly turn a redirected POST into a GET.
                // The target set by the test must lead to this path for the document to arrive.
                res.set_content(doc, "text/xml");
            } else {
                res.status = 404;
            }
            return;
        }
        if (req.path != kScriptPath || req.method != "POST") {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        switch (m) {
            case StudioMode::Good:
                res.set_content(doc, "text/xml");
                break;
            case StudioMode::Slow:
                res.set_content(doc, "text/xml");
                break;
            case StudioMode::Huge: {
                // Well-formed XML with the padding inside a comment, so size is its only oddity.
                // The rate of 9 differs from the sample's 4, which shows whether a client took the
                // document over.
                std::string big =
                    "<AdNetwork><interstitialRateGameOver>9</interstitialRateGameOver>"
                    "<showCrossPromo>0</showCrossPromo><!--";
                big.append(kHugeSize, 'x');
                big += "--></AdNetwork>";
                res.set_content(big, "text/xml");
                break;
            }
            case StudioMode::HugeChunked:
                // No length is announced, so a client must count for itself. 64 chunks of 16 KiB
                // reach the limit, and the next call ends the body properly.
                res.set_chunked_content_provider(
                    "text/xml", [sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
                        if (sent >= kHugeSize) {
                            sink.done();
                            return true;
                        }
                        std::string chunk(16 * 1024, ' ');
                        sent += chunk.size();
                        return sink.write(chunk.data(), chunk.size());
                    });
                break;
            case StudioMode::Malformed:
                // Two closing tags lack their ">", yet the status is a success, so only parsing
                // reveals the damage.
                res.set_content(
                    "<AdNetwork><interstitialRateGameOver>5</interstitialRateGameOver"
                    "<showCrossPromo>0</AdNetwork",
                    "text/xml");
                break;
            case StudioMode::Html:
                res.set_content(
                    "<!DOCTYPE html><html><head><title>Maintenance</title></head>"
                    "<body><h1>Back soon</h1></body></html>",
                    "text/html");
                break;
            case StudioMode::ErrorStatus:
                res.status = 500;
                // The body is the good document; only the status tells the client to ignore it.
                res.set_content(doc, "text/xml");
                break;
            case StudioMode::Reset:
                // Declares 4096 bytes more than the document has, sends half of it and then drops
                // the connection.
                res.set_content_provider(doc.size() + 4096, "text/xml",
                                         [doc](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset > 0)
                                                 return false;  // drop the connection mid-reply
                                             return sink.write(doc.data(), doc.size() / 2);
                                         });
                break;
            // The redirect modes have all returned above.
            default:
                break;
        }
    }
};

StudioServer::StudioServer(Tls tls, int port) : impl_(std::make_unique<Impl>()), tls_(tls) {
    if (tls == Tls::None) {
        impl_->server = std::make_unique<httplib::Server>();
    } else {
        Authority& a = Authority::get();
        X509* cert = tls == Tls::Trusted ? a.server.p : a.stranger.p;
        EVP_PKEY* key = tls == Tls::Trusted ? a.serverKey.p : a.strangerKey.p;
        impl_->server = std::make_unique<httplib::SSLServer>(cert, key);
    }
    auto& s = *impl_->server;
    // One request per connection, so stopping never waits on an idle keep-alive.
    s.set_keep_alive_max_count(1);
    // Captures the Impl, which stays at one heap address and outlives the handlers because the
    // destructor joins the thread first.
    auto handler = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res);
    };
    s.Get(".*", handler);
    s.Post(".*", handler);
    if (port > 0)
        port_ = s.bind_to_port("127.0.0.1", port) ? port : 0;
    else
        port_ = s.bind_to_any_port("127.0.0.1");
    // A failed bind leaves port 0 and no thread; the destructor allows for that.
    if (port_ <= 0) {
        port_ = 0;
        return;
    }
    // Needs the final port, and must precede the thread, whose handlers read it unlocked.
    impl_->base = baseUrl();
    impl_->thread = std::thread([&s] { s.listen_after_bind(); });
}

StudioServer::~StudioServer() {
    {
        // Set under the mutex so that a handler about to wait can't miss the wake-up. Without flag
        // and notification, the join below would hang on a held reply.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->cv.notify_all();
    if (impl_->thread.joinable()) {
        impl_->server->stop();
        impl_->thread.join();
    }
}

std::string StudioServer::baseUrl() const {
    return std::string(tls_ == Tls::None ? "http" : "https") +
           "://127.0.0.1:" + std::to_string(port_) + "/GSrvrsControl/";
}

// The reference stays valid until the process exits. A client must be given this authority to
// accept a Trusted server.
const std::string& StudioServer::caPem() {
    return Authority::get().caPem;
}

void StudioServer::setMode(StudioMode mode) {
    std::lock_guard lock(impl_->mutex);
    impl_->mode = mode;
}

void StudioServer::setReply(std::string document) {
    std::lock_guard lock(impl_->mutex);
    impl_->reply = std::move(document);
}

void StudioServer::setRedirectTarget(std::string url) {
    std::lock_guard lock(impl_->mutex);
    impl_->redirectTarget = std::move(url);
}

// The path is relative to baseUrl(), without a leading slash: "a.png" is served at
// "/GSrvrsControl/a.png". An existing entry is replaced.
void StudioServer::setMedia(const std::string& path, std::string bytes) {
    std::lock_guard lock(impl_->mutex);
    impl_->media["/GSrvrsControl/" + path] = std::make_shared<const std::string>(std::move(bytes));
}

void StudioServer::setMediaMode(MediaMode mode) {
    std::lock_guard lock(impl_->mutex);
    impl_->mediaMode = mode;
}

void StudioServer::release() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->released = true;
    }
    impl_->cv.notify_all();
}

// Returns a copy, so the caller can walk through it while new requests are being recorded.
std::vector<StudioHit> StudioServer::hits() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->hits;
}

std::string StudioServer::sampleReply() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<AdNetwork>\n"
           "  <AdmobTestDevices>0123456789ABCDEF0123456789ABCDEF</AdmobTestDevices>\n"
           "  <bannerPriorityPattern>TKAdmob</bannerPriorityPattern>\n"
           "  <interstitialRateGameOver>4</interstitialRateGameOver>\n"
           "  <interstitialPriorityPattern>TKVungle,TKAdmob</interstitialPriorityPattern>\n"
           "  <forcedVideoAdTemplate>2</forcedVideoAdTemplate>\n"
           "  <videoPriorityPattern>TKAdColony,TKEngineAds</videoPriorityPattern>\n"
           "  <showCrossPromo>0</showCrossPromo>\n"
           "</AdNetwork>\n";
}

// Swaps the sample's cross-promotion line for a full promotion block. The arguments are inserted
// as they are, so characters special to XML must already be escaped.
std::string StudioServer::promoReply(const std::string& type, bool consistent,
                                     const std::string& imageName, const std::string& videoName,
                                     const std::string& gameName, const std::string& bundle) {
    std::string doc = sampleReply();
    // Must match the line in sampleReply() exactly, indentation included; otherwise find() fails
    // and replace() throws.
    const std::string off = "  <showCrossPromo>0</showCrossPromo>\n";
    doc.replace(doc.find(off), off.size(),
                "  <showCrossPromo>1</showCrossPromo>\n"
                "  <crossPromoAdType>" +
                    type +
                    "</crossPromoAdType>\n"
                    "  <crossPromoGameName>" +
                    gameName +
                    "</crossPromoGameName>\n"
                    "  <crossPromoGameBundle>" +
                    bundle +
                    "</crossPromoGameBundle>\n"
                    "  <crossPromoGameIOSID>1234567890</crossPromoGameIOSID>\n"
                    "  <isConsistent>" +
                    (consistent ? "1" : "0") +
                    "</isConsistent>\n"
                    "  <crossPromoBannerImageName>" +
                    imageName +
                    "</crossPromoBannerImageName>\n"
                    "  <promoVideoName>" +
                    videoName + "</promoVideoName>\n");
    return doc;
}

std::string StudioServer::samplePicture(int width, int height) {
    // A banner of stripes with a frame: plain to see on a screenshot.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(std::string("test picture: ") + SDL_GetError());
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 250, 250, 250, 255));
    const Uint32 stripes[] = {
        SDL_MapRGBA(s->format, 230, 60, 50, 255), SDL_MapRGBA(s->format, 250, 180, 30, 255),
        SDL_MapRGBA(s->format, 60, 160, 90, 255), SDL_MapRGBA(s->format, 50, 110, 220, 255)};
    // A sixteenth of the height, but at least 2 pixels: 160 gives 10, 16 gives 2.
    const int border = std::max(2, height / 16);
    for (int i = 0; i < 4; ++i) {
        // Multiplying before dividing keeps rounding errors from adding up. At 320x50 the border
        // is 3 and the inner width 314, so stripes 78 wide start at 3, 81, 160 and 238.
        SDL_Rect r{border + i * (width - 2 * border) / 4, border, (width - 2 * border) / 4,
                   height - 2 * border};
        SDL_FillRect(s, &r, stripes[i]);
    }
    // The process id keeps test programs running side by side apart. Calls within one process
    // share the name and must not overlap.
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("studio-picture-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    const int rc = IMG_SavePNG(s, file.c_str());
    // Freed before the result is checked, so the throw below leaks nothing.
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error(std::string("test picture: ") + IMG_GetError());
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::remove(file.c_str());
    return bytes;
}

}  // namespace testsupport
