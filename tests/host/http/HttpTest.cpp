#include <gtest/gtest.h>

#include "host/http/EscapeForAddress.h"
#include "host/http/Http.h"
#include "support/HttpFaultServer.h"
#include "support/HttpTestServer.h"

using host::Http;
using host::HttpAddress;
using host::HttpRequest;
using testing_support::HttpTestServer;
using testing_support::stepUntil;
using testing_support::stepUntilDone;
using testing_support::TestApp;

namespace {

TestApp::Options httpApp(double timeoutSeconds = 0) {
    TestApp::Options o;
    o.gameAssets = false;
    o.setup = [timeoutSeconds](host::App& app) {
        if (timeoutSeconds > 0) app.settings().set("http.timeout", host::DataValue::number(timeoutSeconds, false));
        app.addService<Http>(app);
    };
    return o;
}

Http& httpOf(TestApp& t) { return *t.app().service<Http>(); }

// Fetches an address from a routine and logs what it got.
class Fetcher : public host::Behaviour {
public:
    std::string address;
    std::uint64_t askedInFrame = 0;
    std::uint64_t seenInFrame = 0;

    void start() override { startRoutine(fetch()); }

    host::Routine fetch() {
        askedInFrame = app().frameCount();
        auto r = co_await app().service<Http>()->get(address);
        seenInFrame = app().frameCount();
        log("got " + (r->ok() ? r->body() : "error " + r->error()));
    }
};

}  // namespace

TEST(Http, RepliesGiveTheBodyOrTheErrorText) {
    HttpTestServer server;
    struct Case {
        std::string address;
        bool ok;
        int status;
        std::string body;
        std::string error;
    };
    const std::vector<Case> cases = {
        {server.url("/hello"), true, 200, "Hello, Ronin", ""},
        {server.url("/redirect"), true, 200, "Hello, Ronin", ""},
        {server.url("/status/404"), false, 404, "status 404", "404 Not Found"},
        {server.url("/status/500"), false, 500, "status 500", "500 Internal Server Error"},
        {server.url("/status/400"), false, 400, "status 400", "400 Bad Request"},
        {server.url("/status/204"), true, 204, "", ""},
        {"http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/lb/", false, 0, "",
         "Couldn't connect to server"},
        {"file:///etc/passwd", false, 0, "", "Unsupported protocol"},
        {"not an address", false, 0, "", "URL using bad/illegal format or missing URL"},
    };
    for (const auto& c : cases) {
        TestApp t(httpApp());
        auto r = httpOf(t).get(c.address);
        EXPECT_FALSE(r->done()) << c.address;
        ASSERT_TRUE(stepUntilDone(t, *r)) << c.address;
        EXPECT_EQ(r->ok(), c.ok) << c.address;
        EXPECT_EQ(r->status(), c.status) << c.address;
        EXPECT_EQ(r->body(), c.body) << c.address;
        EXPECT_EQ(r->error(), c.error) << c.address;
        EXPECT_EQ(t.log().countContaining("http: GET "), c.ok ? 0u : 1u) << c.address;
        EXPECT_EQ(httpOf(t).activeCount(), 0u);
    }
}

// Most runs never make a request, so libcurl and its TLS library start with the first one.
TEST(Http, LibcurlStartsWithTheFirstRequestNotWithTheService) {
    HttpTestServer server;
    TestApp t(httpApp());
    t.step(3);
    EXPECT_FALSE(httpOf(t).started());
    auto r = httpOf(t).get(server.url("/hello"));
    EXPECT_TRUE(httpOf(t).started());
    ASSERT_TRUE(stepUntilDone(t, *r));
    EXPECT_EQ(r->body(), "Hello, Ronin");
}

TEST(Http, ARoutineAwaitsTheRequestAndSeesItInALaterFrame) {
    HttpTestServer server;
    TestApp t(httpApp());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Board"}]})"));
    auto& f = t.path("Board")->add<Fetcher>();
    f.address = server.url("/hello");
    ASSERT_TRUE(stepUntil(t, [&] { return t.log().contains("got Hello, Ronin"); }));
    EXPECT_GT(f.seenInFrame, f.askedInFrame);
}

TEST(Http, ATimeoutEndsTheRequestWithCurlsMessage) {
    HttpTestServer server;
    TestApp t(httpApp(0.3));
    auto r = httpOf(t).get(server.url("/hold"));
    ASSERT_TRUE(stepUntilDone(t, *r));
    EXPECT_EQ(r->error(), "Timeout was reached");
    EXPECT_EQ(r->status(), 0);
}

TEST(Http, SeveralRequestsRunAtOnceAndEachEndsOnItsOwn) {
    HttpTestServer server;
    TestApp t(httpApp());
    auto held = httpOf(t).get(server.url("/hold"));
    std::vector<std::shared_ptr<HttpRequest>> quick;
    for (int i = 0; i < 8; ++i) quick.push_back(httpOf(t).get(server.url("/echo/" + std::to_string(i))));
    auto missing = httpOf(t).get(server.url("/status/404"));
    ASSERT_TRUE(stepUntil(t, [&] {
        return missing->done() && std::all_of(quick.begin(), quick.end(), [](auto& r) { return r->done(); });
    }));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(quick[static_cast<std::size_t>(i)]->body(), "/echo/" + std::to_string(i));
    EXPECT_EQ(missing->error(), "404 Not Found");
    EXPECT_FALSE(held->done());
    server.release();
    ASSERT_TRUE(stepUntilDone(t, *held));
    EXPECT_EQ(held->body(), "held");
}

// The routine waiting for the reply ends with its object; the transfer goes with it and
// nothing touches the object afterwards.
TEST(Http, ARequestOfARemovedObjectIsDroppedWithoutCallingBack) {
    HttpTestServer server;
    TestApp t(httpApp());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Board"}]})"));
    auto& f = t.path("Board")->add<Fetcher>();
    f.address = server.url("/hold");
    t.step(3);
    ASSERT_EQ(httpOf(t).activeCount(), 1u);
    t.app().remove(*t.path("Board"));
    t.step(2);
    // Dropped while the server still holds the reply back.
    EXPECT_EQ(httpOf(t).activeCount(), 0u);
    server.release();
    t.step(5);
    EXPECT_EQ(t.log().countContaining("got "), 0u);
}

TEST(Http, SecretPartsOfAnAddressNeverReachTheLog) {
    HttpTestServer server;
    const std::string secret = "Q2x9ZkVb7Tn4mWp0LrA8sHd3Jc6Yf1Ue5Gi2Ko9Nq7Xw";
    struct Case {
        std::string base;
        std::string expectedError;
    };
    for (const Case& c : {Case{server.url("/status/404/"), "404 Not Found"},
                          Case{"http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/lb/",
                               "Couldn't connect to server"}}) {
        TestApp t(httpApp());
        HttpAddress a(c.base);
        a.addSecret(secret).add("/add/").add(host::escapeForAddress("Bo Bo")).add("/12");
        auto r = httpOf(t).get(a);
        ASSERT_TRUE(stepUntilDone(t, *r));
        EXPECT_EQ(r->error(), c.expectedError);
        EXPECT_EQ(r->address(), c.base + "***/add/Bo+Bo/12");
        EXPECT_EQ(t.log().countContaining(secret), 0u);
        EXPECT_EQ(t.log().countContaining("***/add/Bo+Bo/12"), 1u);
    }
    // The server itself gets the whole address.
    TestApp t(httpApp());
    HttpAddress a(server.url("/echo/"));
    a.addSecret(secret).add("/add/x/1");
    auto r = httpOf(t).get(a);
    ASSERT_TRUE(stepUntilDone(t, *r));
    EXPECT_EQ(r->body(), "/echo/" + secret + "/add/x/1");
}

TEST(Http, EscapedNamesArriveAtTheServerAsSent) {
    HttpTestServer server;
    TestApp t(httpApp());
    const std::string name = "Bo Bo/1 \xc3\xa9?#&%";
    auto r = httpOf(t).get(server.url("/echo/add/" + host::escapeForAddress(name) + "/-5"));
    ASSERT_TRUE(stepUntilDone(t, *r));
    EXPECT_EQ(r->body(), "/echo/add/Bo+Bo%2f1+%c3%a9%3f%23%26%25/-5");
}

// A reply larger than the settings allow ends as an error without its body; one within the
// bound arrives whole.
TEST(Http, AReplyLargerThanTheBoundEndsAsAnError) {
    HttpTestServer server;
    struct Case {
        int bytes;
        bool ok;
    };
    for (Case c : {Case{4096, true}, Case{4097, false}, Case{300000, false}}) {
        TestApp::Options o = httpApp();
        auto setup = o.setup;
        o.setup = [setup](host::App& app) {
            app.settings().set("http.maxBody", host::DataValue::number(4096, true));
            setup(app);
        };
        TestApp t(o);
        auto r = httpOf(t).get(server.url("/bytes/" + std::to_string(c.bytes)));
        ASSERT_TRUE(stepUntilDone(t, *r)) << c.bytes;
        EXPECT_EQ(r->ok(), c.ok) << c.bytes;
        EXPECT_EQ(r->body().size(), c.ok ? static_cast<std::size_t>(c.bytes) : 0u) << c.bytes;
        EXPECT_EQ(r->error(), c.ok ? "" : "Reply larger than 4096 bytes") << c.bytes;
    }
}

// A POST carries its body and Content-Type whole (a body past a kibibyte included, where
// a client would otherwise wait for "100 Continue"), and a body over the bound is never
// sent: the request ends as an error.
TEST(Http, APostSendsItsBodyAndRefusesOneOverTheBound) {
    HttpTestServer server;
    TestApp t(httpApp());
    for (std::size_t bytes : {std::size_t{0}, std::size_t{11}, std::size_t{5000}}) {
        std::string body(bytes, 'r');
        auto r = httpOf(t).post(server.url("/echo-body"), body, "text/plain");
        ASSERT_TRUE(stepUntilDone(t, *r)) << bytes;
        EXPECT_TRUE(r->ok()) << bytes << ": " << r->error();
        EXPECT_TRUE(r->body() == "text/plain\n" + body) << bytes << ": " << r->body().size() << " bytes back";
    }
    auto whole = httpOf(t).post(server.url("/lb/x/record"), std::string(Http::kMaxPostBody, 'r'), "text/plain");
    ASSERT_TRUE(stepUntilDone(t, *whole));
    EXPECT_TRUE(whole->ok()) << whole->error();
    ASSERT_EQ(server.posts().size(), 1u);
    EXPECT_EQ(server.posts()[0].body.size(), Http::kMaxPostBody);
    EXPECT_EQ(server.posts()[0].contentType, "text/plain");

    const std::size_t before = server.targets().size();
    auto big = httpOf(t).post(server.url("/lb/x/record"), std::string(Http::kMaxPostBody + 1, 'r'), "text/plain");
    ASSERT_TRUE(stepUntilDone(t, *big));
    EXPECT_FALSE(big->ok());
    EXPECT_EQ(big->error(), "Request body larger than 1048576 bytes");
    t.step();
    EXPECT_EQ(server.targets().size(), before);
    EXPECT_EQ(server.posts().size(), 1u);
}

namespace {

// Waits until the fault server has closed every connection, so that what it sent is final.
bool serverDone(TestApp& t, const testing_support::HttpFaultServer& server) {
    return stepUntil(t, [&] { return server.openConnections() == 0; });
}

}  // namespace

// A server that answers too much, in any of the ways a reply can be large, is cut off near
// the bound: the request ends as an error and the server manages to send only a little of
// its 100 MB (the socket buffers' worth), so the client stopped reading rather than reading
// on and throwing it away.
TEST(Http, AnOversizedReplyIsCutOffWhereverItsSizeHides) {
    testing_support::HttpFaultServer server;
    struct Case {
        const char* path;
        std::string error;
    };
    const std::string tooLarge = "Reply larger than " + std::to_string(Http::kDefaultMaxBody) + " bytes";
    const std::string headers = "Reply headers larger than " + std::to_string(Http::kMaxHeaderBytes) + " bytes";
    for (const Case& c : {Case{"/huge/", tooLarge}, Case{"/chunked/", tooLarge}, Case{"/unsized/", tooLarge},
                          Case{"/headers/", headers},
                          Case{"/longheader/", "Out of memory"}}) {
        SCOPED_TRACE(c.path);
        TestApp t(httpApp());
        const std::uint64_t before = server.bytesSent();
        auto r = httpOf(t).get(server.url(c.path));
        ASSERT_TRUE(stepUntilDone(t, *r, 20));
        EXPECT_FALSE(r->ok());
        EXPECT_EQ(r->error(), c.error);
        EXPECT_TRUE(r->body().empty());
        EXPECT_EQ(httpOf(t).activeCount(), 0u);
        ASSERT_TRUE(serverDone(t, server));
        EXPECT_LT(server.bytesSent() - before, testing_support::HttpFaultServer::kHugeBytes / 4);
    }
}

// Broken and silent servers end their requests as errors; while one keeps silent the frames
// run on and the request waits. (If a frame waited for the reply, the frames below would
// take the whole stall, and the request would be over before the release.)
TEST(Http, FramesRunOnWhileAServerStallsAndABrokenReplyIsAnError) {
    struct Case {
        const char* path;
        bool stalls;
        std::string error;
    };
    for (const Case& c : {Case{"/stall/", true, "Server returned nothing (no headers, no data)"},
                          Case{"/trickle/", true, "Transferred a partial file"},
                          Case{"/error/", false, "500 Internal Server Error"},
                          Case{"/garbage/", false, "Unsupported protocol"}}) {
        SCOPED_TRACE(c.path);
        testing_support::HttpFaultServer server;
        TestApp t(httpApp());
        auto r = httpOf(t).get(server.url(c.path));
        if (c.stalls) {
            ASSERT_TRUE(stepUntil(t, [&] { return server.requests() == 1; }));
            t.step(120);
            EXPECT_FALSE(r->done());
            EXPECT_EQ(httpOf(t).activeCount(), 1u);
            server.release();
        }
        ASSERT_TRUE(stepUntilDone(t, *r));
        EXPECT_EQ(r->error(), c.error);
        EXPECT_EQ(t.log().countContaining("http: GET "), 1u);
    }
}

// A packed reply is never unpacked (a few hundred bytes of it could unpack to a megabyte in
// one frame): it arrives as the bytes that came, which no leaderboard reply is.
TEST(Http, APackedReplyArrivesAsItCameNeverUnpacked) {
    testing_support::HttpFaultServer server;
    TestApp t(httpApp());
    auto r = httpOf(t).get(server.url("/gzip/"));
    ASSERT_TRUE(stepUntilDone(t, *r, 20));
    EXPECT_TRUE(r->ok()) << r->error();
    ASSERT_GE(r->body().size(), 2u);
    EXPECT_LT(r->body().size(), Http::kDefaultMaxBody);
    EXPECT_EQ(r->body().substr(0, 2), "\x1f\x8b") << "the gzip header";
}
