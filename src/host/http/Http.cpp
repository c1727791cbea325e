#include "host/http/Http.h"

#include <curl/curl.h>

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

long timeoutMs(App& app, const char* key, double fallback) {
    double seconds = app.settings().number(key, fallback);
    if (!(seconds > 0)) {
        app.log().error(std::string("settings: ") + key + " must be a number of seconds above 0; using " +
                        std::to_string(static_cast<int>(fallback)));
        seconds = fallback;
    }
    return static_cast<long>(seconds * 1000);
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
    std::uint64_t startFrame = 0;
    std::string body;
    // The reason phrase of the last status line (a redirect brings several).
    std::string serverReason;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::size_t maxBody = 0;
    bool tooLarge = false;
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
    }

    void publish(Transfer& t) {
        auto req = t.request.lock();
        if (!req) return;
        long status = 0;
        if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        req->status_ = static_cast<int>(status);
        req->body_ = std::move(t.body);
        if (t.tooLarge) {
            req->body_.clear();
            req->error_ = "Reply larger than " + std::to_string(t.maxBody) + " bytes";
            app.log().warning("http: GET " + t.address.shown() + ": " + req->error_);
        } else if (t.result != CURLE_OK) {
            req->error_ = t.address.hide(curl_easy_strerror(t.result));
            std::string detail = t.errorBuffer[0] ? t.address.hide(t.errorBuffer) : req->error_;
            app.log().warning("http: GET " + t.address.shown() + " failed: " + detail);
        } else if (status >= 400) {
            std::string_view phrase = reasonPhrase(static_cast<int>(status));
            std::string reason = !phrase.empty() ? std::string(phrase)
                                 : !t.serverReason.empty() ? t.address.hide(t.serverReason)
                                                           : std::string("HTTP Error");
            req->error_ = std::to_string(status) + " " + reason;
            app.log().warning("http: GET " + t.address.shown() + ": " + req->error_);
        }
        req->done_ = true;
    }
};

Http::Http(App& app) : impl_(std::make_unique<Impl>(app)) {
    impl_->connectMs = timeoutMs(app, "http.connectTimeout", kDefaultConnectTimeout);
    impl_->totalMs = timeoutMs(app, "http.timeout", kDefaultTimeout);
    double maxBody = app.settings().number("http.maxBody", static_cast<double>(kDefaultMaxBody));
    if (maxBody >= 1 && maxBody <= 1e9) {
        impl_->maxBody = static_cast<std::size_t>(maxBody);
    } else {
        app.log().error("settings: http.maxBody must be a number of bytes from 1 to 1000000000; using " +
                        std::to_string(kDefaultMaxBody));
    }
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
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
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
