#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of downloads: it listens on a free port, answers
// each request from a table of routes on its own thread, and records what it was asked. Unknown
// paths get 404. Every connection is closed after one answer.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct HttpRoute {
    HttpRoute(int status_ = 200, std::string body_ = {}, std::vector<std::pair<std::string, std::string>> headers_ = {},
              bool chunked_ = false, std::optional<std::uint64_t> announcedLength_ = std::nullopt,
              std::optional<std::size_t> stallAfter_ = std::nullopt)
        : status(status_), body(std::move(body_)), headers(std::move(headers_)), chunked(chunked_),
          announcedLength(announcedLength_), stallAfter(stallAfter_)
    {
    }
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // extra headers ("Location", ...)
    bool chunked = false;                       // send without a length, in chunks
    std::optional<std::uint64_t> announcedLength; // a Content-Length other than the body's
    // Send this many body bytes, then go silent (until the client gives up or the server stops).
    std::optional<std::size_t> stallAfter;
    // Send the body a few bytes at a time: trickleBytes, then a pause of trickleInterval, and so on
    // until the body is sent, the client hangs up or the server stops (0: all at once).
    std::size_t trickleBytes = 0;
    std::chrono::milliseconds trickleInterval{0};
    // When set, the body waits after the head until the test sets it true (or the client hangs up).
    std::shared_ptr<const std::atomic<bool>> bodyReleased;
};

struct HttpRequestRecord {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers; // names in lower case
};

class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Set(const std::string& path, HttpRoute route);
    void Remove(const std::string& path);
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string Base() const;
    std::vector<HttpRequestRecord> Requests() const;

    // A port on 127.0.0.1 on which nothing listens (bound and closed again).
    static int UnusedPort();

private:
    void Serve();
    void Answer(int connection);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex lock_;
    std::map<std::string, HttpRoute> routes_;
    std::vector<HttpRequestRecord> requests_;
    std::thread thread_;
};

} // namespace testsupport
