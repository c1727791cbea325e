#include "host/http/Http.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>
#include <vector>

#include "host/core/App.h"
#include "host/http/HttpStatusText.h"

namespace host {

namespace {

bool curlReady() {
    // libcurl wants this once per process before any other call.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

constexpr long kReadBytes = 1024;
// The kernel's receive buffer of a request's socket. Left to itself, loopback's grows to
// megabytes that a flooding server fills before the request is ended, and that the frame
// which ends it then pays to throw away; 64 KB still takes in several megabytes a second
// at one read a frame.
constexpr int kSocketReceiveBytes = 64 * 1024;

int smallReceiveBuffer(void*, curl_socket_t fd, curlsocktype) {
    int bytes = kSocketReceiveBytes;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    return CURL_SOCKOPT_OK;
}

// The settings' rules keep the seconds above 0 and within a day.
long timeoutMs(App& app, const char* key, double fallback) {
    return static_cast<long>(app.settings().number(key, fallback) * 1000);
}

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == '\r' || s[e - 1] == '\n' || s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace

struct Http::Transfer {
    CURL* easy = nullptr;
    std::weak_ptr<HttpRequest> request;
    HttpAddress address;
    const char* method = "GET";
    // A POST's body and headers, kept as long as the transfer needs them.
    std::string sendBody;
    curl_slist* headers = nullptr;
    std::uint64_t startFrame = 0;
    std::string body;
    // The reason phrase of the last status line (a redirect brings several).
    std::string serverReason;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::size_t maxBody = 0;
    std::size_t headerBytes = 0;
    bool tooLarge = false;
    bool headersTooLarge = false;
    bool finished = false;
    CURLcode result = CURLE_OK;
    bool inMulti = false;
    bool published = false;

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        std::size_t n = size * count;
        // A reply larger than any the game asks for ends the transfer instead of filling
        // the memory; the request reports it as an error.
        if (n > t->maxBody || t->body.size() > t->maxBody - n) {
            t->tooLarge = true;
            return 0;
        }
        t->body.append(data, n);
        return n;
    }
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        std::string_view line(data, size * count);
        // libcurl bounds one header line, but only some of its releases bound how many come
        // (it keeps every one of them): a server that never ends its headers must not fill
        // the memory whichever libcurl the game runs on.
        t->headerBytes += line.size();
        if (t->headerBytes > Http::kMaxHeaderBytes) {
            t->headersTooLarge = true;
            return 0;
        }
        if (line.starts_with("HTTP/")) {
            // "HTTP/1.1 404 Not Found": what follows the code is the reason phrase.
            std::size_t code = line.find(' ');
            std::size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
            t->serverReason = reason == std::string_view::npos ? std::string() : trimmed(line.substr(reason + 1));
            t->body.clear();
        }
        return size * count;
    }
};

struct Http::Impl {
    App& app;
    CURLM* multi = nullptr;
    long connectMs = 0;
    long totalMs = 0;
    std::size_t maxBody = Http::kDefaultMaxBody;
    std::vector<std::unique_ptr<Transfer>> transfers;
    bool started = false;

    explicit Impl(App& a) : app(a) {}

    // libcurl (and the TLS library under it, which reads its configuration) starts with
    // the first request: most runs never ask for one, and a start-up is not the place for it.
    CURLM* start() {
        if (started) return multi;
        started = true;
        if (curlReady()) multi = curl_multi_init();
        if (!multi) app.log().error("http: libcurl could not be started; every request will fail");
        return multi;
    }

    void detach(Transfer& t) {
        if (t.easy) {
            if (t.inMulti) curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
        }
        t.easy = nullptr;
        t.inMulti = false;
        if (t.headers) curl_slist_free_all(t.headers);
        t.headers = nullptr;
    }

    void publish(Transfer& t) {
        auto req = t.request.lock();
        if (!req) return;
        long status = 0;
        if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        req->status_ = static_cast<int>(status);
        req->body_ = std::move(t.body);
        if (t.headersTooLarge) {
            req->body_.clear();
            req->error_ = "Reply headers larger than ";
            req->error_ += std::to_string(Http::kMaxHeaderBytes);
            req->error_ += " bytes";
            app.log().warning("http: GET " + t.address.shown() + ": " + req->error_);
        } else if (t.tooLarge || t.result == CURLE_FILESIZE_EXCEEDED) {
            req->body_.clear();
            req->error_ = "Reply larger than " + std::to_string(t.maxBody) + " bytes";
            app.log().warning(std::string("http: ") + t.method + " " + t.address.shown() + ": " + req->error_);
        } else if (t.result != CURLE_OK) {
            req->error_ = t.address.hide(curl_easy_strerror(t.result));
            std::string detail = t.errorBuffer[0] ? t.address.hide(t.errorBuffer) : req->error_;
            app.log().warning(std::string("http: ") + t.method + " " + t.address.shown() + " failed: " + detail);
        } else if (status >= 400) {
            std::string_view phrase = reasonPhrase(static_cast<int>(status));
            std::string reason = !phrase.empty() ? std::string(phrase)
                                 : !t.serverReason.empty() ? t.address.hide(t.serverReason)
                                                           : std::string("HTTP Error");
            req->error_ = std::to_string(status) + " " + reason;
            app.log().warning(std::string("http: ") + t.method + " " + t.address.shown() + ": " + req->error_);
        }
        req->done_ = true;
    }
};

Http::Http(App& app) : impl_(std::make_unique<Impl>(app)) {
    impl_->connectMs = timeoutMs(app, "http.connectTimeout", kDefaultConnectTimeout);
    impl_->totalMs = timeoutMs(app, "http.timeout", kDefaultTimeout);
    // The settings' rules keep it within 1 byte and 1 GB.
    impl_->maxBody =
        static_cast<std::size_t>(app.settings().number("http.maxBody", static_cast<double>(kDefaultMaxBody)));
}

Http::~Http() {
    for (auto& t : impl_->transfers) impl_->detach(*t);
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<HttpRequest> Http::get(const HttpAddress& address) {
    auto req = std::make_shared<HttpRequest>();
    req->address_ = address.shown();
    auto t = std::make_unique<Transfer>();
    t->request = req;
    t->address = address;
    t->startFrame = impl_->app.time().frame();
    t->maxBody = impl_->maxBody;

    CURL* e = impl_->start() ? curl_easy_init() : nullptr;
    if (!e) {
        // Failing requests end in a later frame too, like every other.
        t->finished = true;
        t->result = CURLE_FAILED_INIT;
        impl_->transfers.push_back(std::move(t));
        return req;
    }
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, address.full().c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    // Signals would reach the game's thread from the resolver's timeouts.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, impl_->connectMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, impl_->totalMs);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // An address from the settings must not make the client read files or talk other
    // protocols.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // No packed replies (no Accept-Encoding, and one sent anyway stays packed): the game's
    // replies are a few hundred bytes, and unpacking would let a server make one frame
    // unpack a megabyte from a few hundred bytes.
    // A reply that announces a length above the bound ends before its body comes; one that
    // does not (chunked, packed, or running to the close) is stopped as it passes the bound.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(impl_->maxBody));
    // libcurl reads a socket up to a hundred times in one go while it has data: small reads
    // keep what one frame takes in from a flooding server to about 100 KB, a fraction of a
    // millisecond, where 16 KB reads would take in a whole megabyte at once. The
    // leaderboard's replies are far smaller than one read.
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReadBytes);
    curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &smallReceiveBuffer);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "PocketRonin/0.1");
    if (curl_multi_add_handle(impl_->multi, e) == CURLM_OK) {
        t->inMulti = true;
    } else {
        t->finished = true;
        t->result = CURLE_FAILED_INIT;
    }
    impl_->transfers.push_back(std::move(t));
    return req;
}

std::shared_ptr<HttpRequest> Http::post(const HttpAddress& address, std::string body, std::string_view contentType) {
    if (body.size() > kMaxPostBody) {
        // Refused here, and seen done in a later frame like every other request.
        auto req = std::make_shared<HttpRequest>();
        req->address_ = address.shown();
        req->error_ = "Request body larger than " + std::to_string(kMaxPostBody) + " bytes";
        req->done_ = true;
        impl_->app.log().warning("http: POST " + address.shown() + ": " + req->error_);
        return req;
    }
    auto req = get(address);
    Transfer* t = impl_->transfers.empty() ? nullptr : impl_->transfers.back().get();
    if (!t || !t->easy) return req;
    t->method = "POST";
    t->sendBody = std::move(body);
    std::string type = "Content-Type: ";
    type += contentType;
    t->headers = curl_slist_append(t->headers, type.c_str());
    // No "Expect: 100-continue" wait before a larger body: the service answers at once.
    t->headers = curl_slist_append(t->headers, "Expect:");
    CURL* e = t->easy;
    // The transfer is changed while the multi handle holds it but before it has started:
    // taken out and put back, so the change is seen.
    if (t->inMulti) curl_multi_remove_handle(impl_->multi, e);
    t->inMulti = false;
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->sendBody.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->sendBody.size()));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    // A redirect must not turn the POST into a GET that drops the body, nor send it on.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    if (curl_multi_add_handle(impl_->multi, e) == CURLM_OK) {
        t->inMulti = true;
    } else {
        t->finished = true;
        t->result = CURLE_FAILED_INIT;
    }
    return req;
}

std::size_t Http::activeCount() const { return impl_->transfers.size(); }

bool Http::started() const { return impl_->started; }

void Http::frameBegin() {
    auto& list = impl_->transfers;
    if (list.empty()) return;
    // Nobody waits for these any more (their routine ended with its object).
    for (auto& t : list)
        if (t->request.expired()) impl_->detach(*t);
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& t) { return t->request.expired(); }),
               list.end());

    int running = 0;
    if (impl_->multi && !list.empty()) curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* m = impl_->multi ? curl_multi_info_read(impl_->multi, &left) : nullptr) {
        if (m->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        t->finished = true;
        t->result = m->data.result;
        curl_multi_remove_handle(impl_->multi, t->easy);
        t->inMulti = false;
    }

    const std::uint64_t frame = impl_->app.time().frame();
    for (auto& t : list) {
        if (!t->finished || t->startFrame >= frame) continue;
        impl_->publish(*t);
        impl_->detach(*t);
        t->published = true;
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& t) { return t->published; }), list.end());
}

}  // namespace host
