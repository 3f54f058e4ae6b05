/*
 * Runs HTTP transfers alongside the frame loop without blocking it. Each request becomes a shared
 * Transfer that waits in one of two lists: active_ for those curl is working on, settled_ for
 * answers already known, such as early failures and faked replies. The poll hooked into the Posted
 * phase empties settled_, drives curl and passes each ended transfer to finish, which alone
 * decides between success and error. WebRequest is the caller's end, and destroying it cancels an
 * unfinished transfer. The lists have no lock, so calls belong on the thread that polls.
 */
#include "engine/web.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "engine/world.h"

namespace engine {

namespace detail {
// The state of one request, shared by the caller's WebRequest and the client's lists. Curl holds
// raw pointers to it, to errbuf and to postBody, so it must stay alive and in place until its easy
// handle is cleaned up.
struct Transfer {
    WebClient* client = nullptr;  // null once finished, or when the client is gone
    CURL* easy = nullptr;
    std::string method, url, postBody;
    WebOptions options;
    std::string body, error;
    long status = 0;
    bool done = false, ok = false, oversize = false, writeFailed = false;
    bool loopbackOnly = false;   // plain http: every connection, redirects included, stays local
    std::string refusedAddress;  // set: a connection was refused for leaving the loopback host
    std::filesystem::path file;  // set: the body goes here instead of `body`
    std::FILE* out = nullptr;
    std::size_t received = 0;
    // Stays -1 while no length is announced, which turns off the length check in finish.
    long long declared = -1;
    std::optional<WebFake::Reply> answer;  // settled, waiting for the next poll
    char errbuf[CURL_ERROR_SIZE] = {};
    ~Transfer() {
        // finish resets out after closing it, so a file is not closed twice.
        if (out) std::fclose(out);
    }
};
}  // namespace detail

using detail::Transfer;

namespace {

// The accessors return references, so an empty request needs a string that outlives the call.
const std::string kEmpty;

// Only s is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Seconds to curl's milliseconds; nonsense falls back to the default, huge values are capped.
long millis(double seconds, double fallback) {
    if (!std::isfinite(seconds) || seconds <= 0) seconds = fallback;
    return static_cast<long>(std::min(seconds, 86400.0) * 1000.0);
}

// Curl hands over the body in pieces, and any return other than len aborts the transfer. The flags
// set before returning 0 tell poll which cause to report.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t len = size * count;
    // Tested before storing, so neither memory nor disk takes more than maxBytes. With a limit of
    // 1000 and 900 received, a piece of 100 still fits and one of 101 is refused.
    if (t->received + len > t->options.maxBytes) {
        t->oversize = true;
        return 0;  // curl ends the transfer with a write error
    }
    if (t->out) {
        if (std::fwrite(data, 1, len, t->out) != len) {
            t->writeFailed = true;
            return 0;
        }
    } else {
        t->body.append(data, len);
    }
    t->received += len;
    return len;
}

bool isLoopbackAddress(const sockaddr* sa) {
    if (sa->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
        // The address is in network byte order; after ntohl the top byte is the first octet, so
        // the whole 127 block counts as loopback.
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (sa->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&a)) return true;
        // An IPv4 address mapped into IPv6 keeps its four octets in bytes 12 to 15, so byte 12 is
        // the one to compare.
        return IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127;
    }
    return false;
}

std::string addressText(const sockaddr* sa) {
    char buf[INET6_ADDRSTRLEN] = {};
    if (sa->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, buf, sizeof buf);
    else if (sa->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, buf, sizeof buf);
    // The buffer is still empty for other address families or when the conversion fails.
    return buf[0] ? buf : "an unknown address";
}

// Runs before every connection curl opens, the first and each redirect's, so a plain http
// request never reaches a host other than this machine's loopback.
curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto* t = static_cast<Transfer*>(user);
    // Judges the resolved address, not the host name, so a local-looking name that resolves
    // elsewhere is refused too. The address is kept for the error text in poll.
    if (t->loopbackOnly && !isLoopbackAddress(&address->addr)) {
        t->refusedAddress = addressText(&address->addr);
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype, address->protocol);
}

// Curl's global setup has to come before its other calls; the flag keeps it to one run however
// many clients are made.
void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Works byte by byte, so a UTF-8 character becomes several escapes. "a b&c" turns into
// "a%20b%26c". The unsigned char keeps bytes above 127 valid for isalnum and as an index into hex.
std::string percentEncoded(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Names and values are both escaped, so a bare '&' or '=' in the result is always a separator.
// Fields a=1 and b="x y" give "a=1&b=x%20y"; no fields give an empty string.
std::string WebForm::encoded() const {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += '&';
        out += percentEncoded(fields[i].first);
        out += '=';
        out += percentEncoded(fields[i].second);
    }
    return out;
}

// ---- request -----------------------------------------------------------------------------------

WebRequest& WebRequest::operator=(WebRequest&& o) noexcept {
    // The transfer held so far is cancelled before the new one is taken over; without the self
    // test, assigning a request to itself would cancel it.
    if (this != &o) {
        cancel();
        t_ = std::move(o.t_);
    }
    return *this;
}

// A request has to be kept until it is done, since dropping it ends the transfer. A moved-from one
// holds nothing and cancels nothing.
WebRequest::~WebRequest() {
    cancel();
}

bool WebRequest::done() const {
    return t_ && t_->done;
}
bool WebRequest::ok() const {
    return t_ && t_->ok;
}
long WebRequest::status() const {
    return t_ ? t_->status : 0;
}
long long WebRequest::declaredLength() const {
    return t_ ? t_->declared : -1;
}
std::size_t WebRequest::receivedBytes() const {
    return t_ ? t_->received : 0;
}
const std::string& WebRequest::text() const {
    return t_ ? t_->body : kEmpty;
}
const std::string& WebRequest::error() const {
    return t_ ? t_->error : kEmpty;
}
const std::string& WebRequest::url() const {
    return t_ ? t_->url : kEmpty;
}

// Does nothing for an empty or finished request. Otherwise the request is done at once, with the
// error "cancelled".
void WebRequest::cancel() {
    if (t_ && !t_->done && t_->client) t_->client->cancel(*t_);
}

// Holds only a weak pointer, so waiting does not keep a dropped transfer alive; the wait also ends
// when the transfer is gone or the request was empty.
WaitWebRequest::WaitWebRequest(const WebRequest& request)
    : WaitUntil([t = std::weak_ptr<Transfer>(request.transfer())] {
          auto s = t.lock();
          return !s || s->done;
      }) {}

// ---- fake --------------------------------------------------------------------------------------

bool WebFake::reply(std::size_t index, Reply reply) {
    if (index >= calls_.size() || !client_) return false;
    auto t = calls_[index].transfer.lock();
    if (!t || t->done || t->answer || t->client != client_) return false;
    client_->deliver(t, std::move(reply));
    return true;
}

// ---- client ------------------------------------------------------------------------------------

WebClient::WebClient(World& world) : world_(world) {
    initCurl();
    multi_ = curl_multi_init();
    hook_ = world_.addPhaseHook(FramePhase::Posted, [this] { poll(); });
}

// Loops over copies because cancel erases from the lists themselves. The transfers go first, as
// cancel still needs multi_, and the hook is removed so that no later frame polls a destroyed
// client.
WebClient::~WebClient() {
    // Quitting or reloading with transfers in flight ends them at once.
    auto active = active_;
    for (auto& t : active) cancel(*t);
    auto settled = settled_;
    for (auto& t : settled) cancel(*t);
    if (fake_) fake_->client_ = nullptr;
    world_.removePhaseHook(hook_);
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

WebClient& WebClient::current() {
    return World::current().service<WebClient>();
}

// Accepts either scheme in any letter case, followed by a host. A slash right after the scheme
// means there is no host, and spaces or control characters anywhere refuse the address.
bool WebClient::isWebUrl(std::string_view url) {
    std::string_view rest;
    if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest[0] == '/') return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

// Looks for '@' only between "://" and the next slash, so one further along the path does not
// count.
bool WebClient::carriesLogin(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return false;
    std::string_view rest = url.substr(scheme + 3);
    return rest.substr(0, rest.find('/')).find('@') != std::string_view::npos;
}

// The previous fake is detached first, so its later replies are refused. Null brings back real
// transfers. The fake is not owned here.
void WebClient::setFake(WebFake* fake) {
    if (fake_) fake_->client_ = nullptr;
    fake_ = fake;
    if (fake_) fake_->client_ = this;
}

std::size_t WebClient::inFlight() const {
    // Settled answers count until the next poll hands them over.
    return active_.size() + settled_.size();
}

WebRequest WebClient::post(std::string url, const WebForm& form, const WebOptions& options) {
    return start("POST", std::move(url), &form, options);
}

WebRequest WebClient::get(std::string url, const WebOptions& options) {
    return start("GET", std::move(url), nullptr, options);
}

WebRequest WebClient::download(std::string url, std::filesystem::path file,
                               const WebOptions& options) {
    // An empty path would otherwise tell start to keep the body in memory.
    if (file.empty()) file = "/";  // no file: refused below like one that cannot be opened
    return start("GET", std::move(url), nullptr, options, std::move(file));
}

// Returns a request in every case: failures found here are queued through deliver, so callers see
// them on a later poll and need only one way of handling errors.
WebRequest WebClient::start(std::string method, std::string url, const WebForm* form,
                            const WebOptions& options, std::filesystem::path file) {
    auto t = std::make_shared<Transfer>();
    t->client = this;
    t->method = std::move(method);
    t->url = std::move(url);
    t->options = options;
    if (form) t->postBody = form->encoded();

    // Checked before the file is opened, since opening truncates it; a bad address leaves an
    // existing file untouched.
    if (!isWebUrl(t->url)) {
        // No traffic: the failure is seen on the next poll like any other.
        deliver(t, {0, {}, t->url.empty() ? "no address" : "not an http or https address"});
        return WebRequest(t);
    }
    if (!file.empty()) {
        t->out = std::fopen(file.c_str(), "wb");
        if (!t->out) {
            deliver(t, {0, {}, "cannot write " + file.string()});
            return WebRequest(t);
        }
        // Set only once the file is open, so the cleanup in finish does not remove a file this
        // transfer failed to open.
        t->file = std::move(file);
    }
    // Comes after the address and file checks, so faked requests fail on those just like real
    // ones.
    if (fake_) {
        WebFake::Call call{t->method, t->url, form ? *form : WebForm{}, options, t};
        // Recorded before the responder runs, and the responder gets the local copy, so requests
        // it starts may grow calls_ without invalidating its argument.
        fake_->calls_.push_back(call);
        if (fake_->responder)
            if (auto answer = fake_->responder(call)) deliver(t, std::move(*answer));
        return WebRequest(t);
    }

    CURL* e = curl_easy_init();
    if (!e) {
        deliver(t, {0, {}, "the transfer could not be set up"});
        return WebRequest(t);
    }
    t->easy = e;
    // Lets poll find the Transfer again from the bare handle curl reports.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);  // never wait for a resolver thread on cleanup
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure address is never followed to a plain one.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                     startsWithNoCase(t->url, "https://") ? "https" : "http,https");
    // Decided by the first address for the whole transfer: a plain request redirected to https
    // stays limited to loopback.
    t->loopbackOnly = startsWithNoCase(t->url, "http://");
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, t.get());
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes curl check that the certificate names the requested host.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caPem_.empty()) {
        // Curl takes its own copy, so the blob and caPem_ need not outlive this call.
        curl_blob blob{caPem_.data(), caPem_.size(), CURL_BLOB_COPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(options.connectTimeout, 10));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(options.totalTimeout, 15));
    // Stops a reply whose announced length is too large; onData counts the bytes of those that
    // announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (t->method == "POST") {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->postBody.size()));
        // Curl does not copy this buffer, so postBody must not change while the handle exists.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.c_str());
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        curl_easy_cleanup(e);
        t->easy = nullptr;
        deliver(t, {0, {}, "the transfer could not be started"});
        return WebRequest(t);
    }
    // This reference keeps the pointers given to curl valid even though the caller holds the
    // request. Data starts to move at the next poll.
    active_.push_back(t);
    return WebRequest(t);
}

void WebClient::deliver(const std::shared_ptr<Transfer>& t, WebFake::Reply reply) {
    t->answer = std::move(reply);
    settled_.push_back(t);
}

// Settles a transfer for good; the first error found wins. The caller has already detached it from
// curl and from the lists. A status of 200 with 900 of 1000 announced bytes is still a failure.
void WebClient::finish(Transfer& t, long status, std::string error) {
    t.status = status;
    if (error.empty() && (status < 200 || status > 299))
        error = "HTTP status " + std::to_string(status);
    if (error.empty() && t.declared >= 0 && static_cast<long long>(t.received) != t.declared)
        error = "reply of " + std::to_string(t.received) + " bytes, " + std::to_string(t.declared) +
                " announced";
    if (t.out) {
        // A whole body reaches the disk before anyone takes the file for done.
        if (error.empty() && (std::fflush(t.out) != 0 || ::fsync(::fileno(t.out)) != 0))
            error = "cannot write " + t.file.string();
        // Closes the file even after an error; closing can itself report a failed write, which
        // counts if nothing failed earlier.
        if (std::fclose(t.out) != 0 && error.empty()) error = "cannot write " + t.file.string();
        t.out = nullptr;
        if (!error.empty()) {
            std::error_code ignored;
            // A failed download leaves no partial file, and trouble removing it does not replace
            // the original error.
            std::filesystem::remove(t.file, ignored);
        }
    }
    t.error = std::move(error);
    t.ok = t.error.empty();
    // A partial body is not handed out, though received still tells how much came.
    if (!t.ok) t.body.clear();
    t.done = true;
    // With the client cleared, a later cancel or destruction of the request has no effect.
    t.client = nullptr;
}

// Curl lets go of the handle before anything else, because it points into t. The caller must hold
// its own reference, as erasing from the lists may drop theirs.
void WebClient::cancel(Transfer& t) {
    if (t.easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    auto same = [&](const std::shared_ptr<Transfer>& p) { return p.get() == &t; };
    active_.erase(std::remove_if(active_.begin(), active_.end(), same), active_.end());
    settled_.erase(std::remove_if(settled_.begin(), settled_.end(), same), settled_.end());
    finish(t, 0, "cancelled");
}

void WebClient::poll() {
    if (!settled_.empty()) {
        auto batch = std::move(settled_);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        settled_.clear();
        for (auto& t : batch) {
            if (t->done) continue;
            WebFake::Reply r = std::move(*t->answer);
            t->answer.reset();
            // Applies the limit onData sets for real transfers, with the same message.
            if (r.error.empty() && r.body.size() > t->options.maxBytes)
                r.error = "reply larger than " + std::to_string(t->options.maxBytes) + " bytes";
            t->declared = r.declaredLength;
            if (r.error.empty() && t->out) {
                if (std::fwrite(r.body.data(), 1, r.body.size(), t->out) != r.body.size())
                    r.error = "cannot write " + t->file.string();
                t->received = r.body.size();
                // As with a real download, the body lives in the file and text() stays empty.
                r.body.clear();
            } else if (r.error.empty()) {
                t->received = r.body.size();
            }
            t->body = std::move(r.body);
            finish(*t, r.status, std::move(r.error));
        }
    }
    if (active_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    // Moves whatever data is ready and returns without waiting.
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        Transfer* raw = nullptr;
        curl_easy_getinfo(e, CURLINFO_PRIVATE, &raw);
        auto it =
            std::find_if(active_.begin(), active_.end(), [&](auto& p) { return p.get() == raw; });
        if (it == active_.end()) continue;
        // Keeps the transfer alive after it leaves active_, until its handle is cleaned up below.
        std::shared_ptr<Transfer> t = *it;
        active_.erase(it);
        long status = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        // Read now, because removing the handle from multi invalidates msg.
        CURLcode code = msg->data.result;
        std::string error;
        // Curl reports -1 when the reply announced no length.
        curl_off_t declared = -1;
        if (curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) == CURLE_OK)
            t->declared = declared;
        // The transfer's own flags come before curl's code, which would only report a general
        // connection or write error. A refused address matters only on failure, as curl may have
        // reached the host through another of its addresses.
        if (code == CURLE_OK) {
        } else if (!t->refusedAddress.empty()) {
            error = "refused address " + t->refusedAddress + ": plain http only to a loopback host";
        } else if (t->writeFailed) {
            error = "cannot write " + t->file.string();
        } else if (t->oversize || code == CURLE_FILESIZE_EXCEEDED) {
            error = "reply larger than " + std::to_string(t->options.maxBytes) + " bytes";
        } else {
            error = curl_easy_strerror(code);
            if (t->errbuf[0]) error += std::string(": ") + t->errbuf;
        }
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
        t->easy = nullptr;
        finish(*t, status, std::move(error));
    }
}

// Sleeps until a socket is ready or ms have passed; it reads no data itself, so poll must follow.
// With nothing active it returns at once, and a negative time counts as 0.
void WebClient::waitForActivity(int ms) {
    if (active_.empty()) return;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, std::max(0, ms), nullptr);
}

}  // namespace engine
