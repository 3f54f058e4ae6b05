#pragma once
// A loopback studio server for tests and hand runs: it answers the ad-configuration script
// "ADN/Seladn.php" under "GSrvrsControl/" with a chosen document, serves media files under the
// same base, records every request with its form fields in the order sent, and can misbehave on
// request. It listens on 127.0.0.1 on a free
// port, over plain http or over https with a certificate from a test authority (trusted by a
// client that is given `caPem()`) or from an unknown one.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

enum class StudioMode {
    Good,            // 200 with the reply document
    Slow,            // holds the reply until release() or the server stops
    Huge,            // 1 MiB reply with its length announced
    HugeChunked,     // 1 MiB reply in chunks, no length announced
    Malformed,       // 200 with a document that is not well-formed
    Html,            // 200 with an HTML page
    ErrorStatus,     // 500 with the good document as its body
    RedirectLoop,    // redirects to itself
    RedirectToHttp,  // redirects to a plain http address
    Reset,           // announces a length, sends part of it and drops the connection
    Redirect,        // redirects the script to setRedirectTarget's address; "ADN/Moved.php"
                     // under the base answers with the reply document
};

// How the server answers a GET of a media file set with setMedia.
enum class MediaMode {
    Whole,        // 200 with the file and its length announced
    Truncated,    // chunked, sends half the file and drops the connection
    WrongLength,  // announces more than the file and drops the connection after it
    ErrorStatus,  // 404 with the file as its body
    Held,         // announces the whole length, sends half, holds the rest until release()
};

struct StudioHit {
    std::string method, path, body;
    std::vector<std::pair<std::string, std::string>> fields;  // form fields, in order
};

class StudioServer {
  public:
    enum class Tls { None, Trusted, Untrusted };
    explicit StudioServer(Tls tls = Tls::None, int port = 0);
    ~StudioServer();
    StudioServer(const StudioServer&) = delete;
    StudioServer& operator=(const StudioServer&) = delete;

    bool listening() const { return port_ > 0; }
    int port() const { return port_; }
    // "http(s)://127.0.0.1:PORT/GSrvrsControl/"
    std::string baseUrl() const;
    // The test authority's certificate (PEM) that signs the trusted server certificate.
    static const std::string& caPem();

    void setMode(StudioMode mode);
    void setReply(std::string document);
    void setRedirectTarget(std::string url);
    // Serves `bytes` at the base address followed by `path` ("ADN/PromoVideos/a.mp4").
    void setMedia(const std::string& path, std::string bytes);
    void setMediaMode(MediaMode mode);
    // Lets held slow replies and held media go.
    void release();
    std::vector<StudioHit> hits() const;

    // A configuration document with the usual fields.
    static std::string sampleReply();
    // The same with a promotion turned on: `type` is a position name or "Video".
    static std::string promoReply(const std::string& type, bool consistent,
                                  const std::string& imageName, const std::string& videoName,
                                  const std::string& gameName = "Orchard Dash",
                                  const std::string& bundle = "com.studio.orcharddash");
    // A PNG banner picture, made at run time.
    static std::string samplePicture(int width = 480, int height = 80);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    Tls tls_;
};

}  // namespace testsupport
