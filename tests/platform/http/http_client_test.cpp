// HTTP GET over libcurl against a server of our own on 127.0.0.1.
#include "platform/http/HttpClient.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using platform::HttpError;
using testsupport::HttpRoute;
using testsupport::LoopbackHttpServer;

namespace {

// Everything one GET left behind: the returned result, the body pieces the sink received joined in
// order, and every (received, total) pair the progress handler was given.
struct Fetched {
    platform::HttpResult result;
    std::string body;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
};

// Both handlers capture f by reference and always return true, so only the client's own limits and
// checks can end the transfer early.
Fetched Fetch(const std::string& url, platform::HttpLimits limits = {})
{
    Fetched f;
    f.result = platform::HttpGet(
        url,
        [&](std::string_view piece) {
            f.body.append(piece);
            return true;
        },
        limits,
        [&](std::uint64_t received, std::uint64_t total) {
            f.progress.emplace_back(received, total);
            return true;
        });
    return f;
}

// Deterministic bytes that vary from one position to the next and include zero bytes: i=0 gives 0,
// i=1 gives 131, i=7 gives (917+1)&0xFF = 150. A lost, repeated or reordered piece therefore
// changes the whole-body comparison.
std::string Pattern(std::size_t size)
{
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return s;
}

} // namespace

TEST(HttpAddress, OnlyHttpsOrHttpOnTheLoopbackAddressIsUsed)
{
    const std::vector<std::pair<const char*, bool>> table = {
        {"https://updates.example.com/norvo/", true},
        {"HTTPS://updates.example.com/config.txt", true},
        {"http://127.0.0.1:8080/config.txt", true},
        {"http://127.1.2.3/config.txt", true},
        {"http://localhost/config.txt", true},
        {"http://LOCALHOST:99/a", true},
        {"http://[::1]:8080/config.txt", true},
        {"http://updates.example.com/config.txt", false},
        {"http://127.0.0.1.example.com/config.txt", false},
        {"http://128.0.0.1/config.txt", false},
        {"http://10.0.0.1/config.txt", false},
        {"ftp://127.0.0.1/config.txt", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1/config.txt", false},
        {"", false},
        {"https://", false},
    };
    for (const auto& [url, permitted] : table)
        EXPECT_EQ(platform::IsPermittedDownloadAddress(url), permitted) << url;
}

TEST(HttpGet, ARefusedAddressIsNeverAsked)
{
    LoopbackHttpServer server;
    const auto f = Fetch("http://updates.example.com:" + std::to_string(server.Port()) + "/config.txt");
    EXPECT_EQ(f.result.error, HttpError::AddressRefused);
    // The server saw no request at all, so the address is refused before any connection is made.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpGet, ASuccessStreamsTheBodyWithProgressAndTheUpdatersHeaders)
{
    LoopbackHttpServer server;
    // 3 MiB plus 17 bytes, so the size is not a multiple of 1024 and cannot end neatly on a buffer
    // boundary.
    const std::string body = Pattern(3 * 1024 * 1024 + 17);
    server.Set("/big.bin", HttpRoute{200, body});
    // The same body as /big.bin; this route differs only in the fourth route field, and both must
    // give the same result.
    server.Set("/chunked.bin", HttpRoute{200, body, {}, true});
    for (const char* path : {"big.bin", "chunked.bin"}) {
        SCOPED_TRACE(path);
        const auto f = Fetch(server.Base() + path);
        ASSERT_TRUE(f.result.Ok()) << f.result.message;
        EXPECT_EQ(f.result.status, 200);
        EXPECT_EQ(f.result.bytes, body.size());
        EXPECT_TRUE(f.body == body);
        ASSERT_FALSE(f.progress.empty());
        // The received counts never go down, and the last one equals the full body size.
        for (std::size_t i = 1; i < f.progress.size(); ++i)
            EXPECT_LE(f.progress[i - 1].first, f.progress[i].first);
        EXPECT_EQ(f.progress.back().first, body.size());
    }
    const auto requests = server.Requests();
    // Two fetches gave exactly two requests, so nothing was retried or sent twice.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].headers.at("accept"), platform::kHttpAccept);
    EXPECT_EQ(requests[0].headers.at("user-agent"), platform::kHttpUserAgent);
}

TEST(HttpGet, AnAnswerThatIsNoSuccessNeverReachesTheSink)
{
    LoopbackHttpServer server;
    server.Set("/moved", HttpRoute{302, "see elsewhere", {{"Location", server.Base() + "target"}}});
    server.Set("/target", HttpRoute{200, "redirected body"});
    server.Set("/broken", HttpRoute{500, "internal error text"});
    struct Case {
        const char* path;
        long status;
    };
    // Each answer is refused on its status alone, with the status kept in the result. The 302 is
    // included to show that a redirect counts as a failure.
    for (const Case& c : {Case{"missing", 404}, Case{"moved", 302}, Case{"broken", 500}}) {
        SCOPED_TRACE(c.path);
        const auto f = Fetch(server.Base() + c.path);
        EXPECT_EQ(f.result.error, HttpError::Status);
        EXPECT_EQ(f.result.status, c.status);
        EXPECT_TRUE(f.body.empty());
    }
    // The redirect was not followed.
    for (const auto& r : server.Requests())
        EXPECT_NE(r.path, "/target");
}

TEST(HttpGet, NoServerIsAConnectFailure)
{
    // UnusedPort gives a port with no listener, so the connection itself fails before any status
    // exists.
    const auto f = Fetch("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/config.txt");
    EXPECT_EQ(f.result.error, HttpError::Connect);
    EXPECT_TRUE(f.body.empty());
}

TEST(HttpGet, TheSizeCapHoldsForAnnouncedAndUnannouncedLengths)
{
    LoopbackHttpServer server;
    const std::string body = Pattern(2 * 1024 * 1024);
    server.Set("/announced", HttpRoute{200, body});
    server.Set("/chunked", HttpRoute{200, body, {}, true});
    // A length announced above the cap, with a body that would stop short of it.
    server.Set("/lying", HttpRoute{200, Pattern(1000), {}, false, std::uint64_t{1} << 40, 1000});
    // The cap of 1 MiB is half of each real 2 MiB body. The "lying" route announces 2^40 bytes but
    // sends only 1000, so it can only be refused on its announced length.
    platform::HttpLimits limits;
    limits.maxBytes = 1024 * 1024;
    // Bounds how long a transfer that stops short can wait if it is not refused by size first.
    limits.lowSpeedSeconds = 5;
    for (const char* path : {"announced", "chunked", "lying"}) {
        SCOPED_TRACE(path);
        const auto f = Fetch(server.Base() + path, limits);
        EXPECT_EQ(f.result.error, HttpError::TooLarge) << f.result.message;
        EXPECT_LE(f.body.size(), limits.maxBytes);
    }
}

TEST(HttpGet, ASilentServerRunsIntoTheLowSpeedLimit)
{
    LoopbackHttpServer server;
    // Per what the test expects, this route sends 1000 bytes and then nothing more.
    server.Set("/stalls", HttpRoute{200, Pattern(100000), {}, false, std::nullopt, 1000});
    platform::HttpLimits limits;
    limits.lowSpeedSeconds = 1;
    const auto f = Fetch(server.Base() + "stalls", limits);
    EXPECT_EQ(f.result.error, HttpError::TimedOut) << f.result.message;
    // The bytes that arrived before the stall still reached the sink.
    EXPECT_EQ(f.body.size(), 1000u);
}

// A server that sends a few bytes now and then: under the limit the transfer ends as timed out,
// whatever arrived so far; with a limit it keeps above, the whole body comes.
TEST(HttpGet, ATricklingServerIsHeldToTheLowSpeedLimit)
{
    LoopbackHttpServer server;
    HttpRoute trickle{200, Pattern(60)};
    // 6 bytes every 200 ms is about 30 bytes per second, so the 60-byte body takes roughly 2
    // seconds.
    trickle.trickleBytes = 6;
    trickle.trickleInterval = std::chrono::milliseconds(200);
    server.Set("/trickle", trickle);
    struct Case {
        long bytesPerSecond;
        HttpError error;
    };
    // 30 B/s is below a limit of 1024 B/s held for 1 second, so that transfer times out. The same
    // 30 B/s is above 1 B/s, so that one completes.
    for (const Case& c : {Case{1024, HttpError::TimedOut}, Case{1, HttpError::None}}) {
        SCOPED_TRACE(c.bytesPerSecond);
        platform::HttpLimits limits;
        limits.lowSpeedBytesPerSecond = c.bytesPerSecond;
        limits.lowSpeedSeconds = 1;
        const auto f = Fetch(server.Base() + "trickle", limits);
        EXPECT_EQ(f.result.error, c.error) << f.result.message;
        if (c.error == HttpError::None) {
            EXPECT_EQ(f.body, Pattern(60));
        } else {
            EXPECT_LT(f.body.size(), 60u);
        }
    }
}

TEST(HttpGet, TheSinkOrTheProgressHandlerCanStopTheTransfer)
{
    LoopbackHttpServer server;
    server.Set("/file", HttpRoute{200, Pattern(1024 * 1024)});
    // A sink that refuses its first piece ends the transfer with Stopped, not with an error of its
    // own.
    auto bySink = platform::HttpGet(server.Base() + "file", [](std::string_view) { return false; }, {});
    EXPECT_EQ(bySink.error, HttpError::Stopped);
    auto byProgress = platform::HttpGet(
        server.Base() + "file", [](std::string_view) { return true; }, {},
        [](std::uint64_t, std::uint64_t) { return false; });
    EXPECT_EQ(byProgress.error, HttpError::Stopped);
    // A silent server is no obstacle: the handler is asked while nothing arrives.
    server.Set("/stalls", HttpRoute{200, Pattern(100000), {}, false, std::nullopt, 1000});
    int calls = 0;
    auto whileStalled = platform::HttpGet(
        server.Base() + "stalls", [](std::string_view) { return true; }, {},
        [&](std::uint64_t received, std::uint64_t) { return received < 1000 || ++calls < 3; });
    EXPECT_EQ(whileStalled.error, HttpError::Stopped);
    EXPECT_EQ(whileStalled.bytes, 1000u);
}
