#pragma once
// Web requests: form posts and GETs of bytes over libcurl's multi interface, polled once a frame
// in the posted phase, so nothing blocks the game (names resolve on curl's resolver threads).
// A finished transfer is seen on a frame after the call that started it, never inside it. The
// request object belongs to its caller: destroying it (or the routine that holds it) before the
// transfer ends cancels the transfer.
//
//     engine::WebRequest req = engine::WebClient::current().post(url, form, options);
//     co_await engine::WaitWebRequest(req);
//     if (req.ok()) use(req.text());
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/routine.h"

namespace engine {

class World;
class WebClient;

// Every byte but letters, digits and "-._~" as "%XX": safe in a path segment or a query value.
std::string percentEncoded(std::string_view text);

// Fields of a form post, sent URL-encoded in the order added.
struct WebForm {
    std::vector<std::pair<std::string, std::string>> fields;
    void add(std::string name, std::string value) {
        fields.emplace_back(std::move(name), std::move(value));
    }
    std::string encoded() const;
};

struct WebOptions {
    double connectTimeout = 10;        // seconds
    double totalTimeout = 15;          // seconds, the whole transfer
    std::size_t maxBytes = 64 * 1024;  // a longer reply is refused, not cut
};

namespace detail {
struct Transfer;
}

// What a finished request gave. A failure carries its reason: transport error, time-out, size
// cap, refused address or a status outside 2xx.
class WebRequest {
  public:
    WebRequest() = default;
    explicit WebRequest(std::shared_ptr<detail::Transfer> t) : t_(std::move(t)) {}
    WebRequest(WebRequest&&) noexcept = default;
    WebRequest& operator=(WebRequest&& o) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    bool valid() const { return t_ != nullptr; }
    bool done() const;
    bool ok() const;      // done with a 2xx reply within the cap
    long status() const;  // the HTTP status, 0 when none came
    // The length the reply announced, -1 when it announced none; and the body bytes taken.
    long long declaredLength() const;
    std::size_t receivedBytes() const;
    const std::string& text() const;   // the reply body; empty unless ok
    const std::string& error() const;  // why it failed; empty unless failed
    const std::string& url() const;
    // Ends the transfer now; it reads as failed ("cancelled").
    void cancel();

    const std::shared_ptr<detail::Transfer>& transfer() const { return t_; }

  private:
    std::shared_ptr<detail::Transfer> t_;
};

// Routine wait until the request is done; polled once a frame whatever the time scale.
struct WaitWebRequest : WaitUntil {
    explicit WaitWebRequest(const WebRequest& request);
};

// Stands in for the network in tests: requests are recorded and answered by the test (or by a
// responder at once); answers reach the requester on the next poll, like real ones.
class WebFake {
  public:
    struct Call {
        std::string method;  // "POST" or "GET"
        std::string url;
        WebForm form;
        WebOptions options;
        std::weak_ptr<detail::Transfer> transfer;
    };
    struct Reply {
        long status = 200;
        std::string body;
        std::string error;              // set: a transport failure with this reason
        long long declaredLength = -1;  // the announced length; -1: none
    };
    // Answers a request as it is made; no value leaves it pending.
    std::function<std::optional<Reply>(const Call&)> responder;

    const std::vector<Call>& calls() const { return calls_; }
    // Answers a pending call; false when it is no longer pending.
    bool reply(std::size_t index, Reply reply);

  private:
    friend class WebClient;
    std::vector<Call> calls_;
    WebClient* client_ = nullptr;
};

// The world's web client (World::service<WebClient>()).
class WebClient {
  public:
    explicit WebClient(World& world);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;
    static WebClient& current();

    WebRequest post(std::string url, const WebForm& form, const WebOptions& options = {});
    WebRequest get(std::string url, const WebOptions& options = {});
    // A GET whose body goes to `file` (created or emptied at the start) as it arrives, not to
    // text(). The cap and time-outs hold as for any request. A failed transfer removes the file;
    // a successful one leaves it holding the whole body, flushed to the disk.
    WebRequest download(std::string url, std::filesystem::path file,
                        const WebOptions& options = {});

    // Transfers started and not yet seen as done.
    std::size_t inFlight() const;
    // Trusts only this certificate authority (PEM) instead of the system's: tests and hand runs
    // against a loopback server. Empty: the system's authorities.
    void setTrustedCaPem(std::string pem) { caPem_ = std::move(pem); }
    // Routes requests to a fake instead of the network; null goes back to the network.
    void setFake(WebFake* fake);
    // Tests and tools only: blocks until a transfer has socket activity or `ms` pass.
    void waitForActivity(int ms);
    // One poll of the transfers, as the frame does it.
    void poll();

    // Only http and https addresses are ever fetched. A plain http request connects only to
    // loopback addresses, on its first hop and on every redirect; https is never redirected
    // to http.
    static bool isWebUrl(std::string_view url);
    // True when the address names a user or password ("https://user:pw@host/"): any "@" between
    // "://" and the first "/" after it.
    static bool carriesLogin(std::string_view url);

  private:
    friend class WebRequest;
    friend class WebFake;
    WebRequest start(std::string method, std::string url, const WebForm* form,
                     const WebOptions& options, std::filesystem::path file = {});
    void finish(detail::Transfer& t, long status, std::string error);
    void cancel(detail::Transfer& t);
    void deliver(const std::shared_ptr<detail::Transfer>& t, WebFake::Reply reply);

    World& world_;
    void* multi_ = nullptr;  // CURLM*
    int hook_ = 0;
    std::string caPem_;
    WebFake* fake_ = nullptr;
    std::vector<std::shared_ptr<detail::Transfer>> active_;   // on the network
    std::vector<std::shared_ptr<detail::Transfer>> settled_;  // answered, seen on the next poll
};

}  // namespace engine
