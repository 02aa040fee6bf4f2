/*
 * Serves connections one at a time on a background thread. Serve polls the listener every 100 ms,
 * so the destructor's stopping_ flag and shutdown end it. Answer reads the request head and
 * records the request under lock_. It then copies the route under lock_ and writes a head and the
 * body as that route shapes it: chunked, trickled, held back or stalled. Because the route is
 * copied first, tests may change routes while a body is being sent.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <stdexcept>

namespace testsupport {
namespace {

// Binds port 0 on loopback so the kernel picks a free port, then reads the chosen port back
// through getsockname into `port`.
int OpenListener(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Loops because send may write only part of the buffer. MSG_NOSIGNAL makes a hung-up client a
// failed send rather than SIGPIPE. Returns false on an error or a zero-byte write.
bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(std::string s)
{
    // Strips trailing spaces and carriage returns, then leading spaces only; tabs are kept.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    return s.substr(i);
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Waits `pause` unless the client hangs up first; false when it did.
bool PauseUnlessClosed(int connection, std::chrono::milliseconds pause)
{
    const auto until = std::chrono::steady_clock::now() + pause;
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        pollfd closed{connection, POLLIN, 0};
        // Waits at least 1 ms, so a remainder under a millisecond does not spin with a zero
        // time-out. Readable data is read and dropped; only end of stream or an error ends the
        // pause early.
        if (::poll(&closed, 1, static_cast<int>(std::max<long long>(1, left.count()))) > 0) {
            char buffer[256];
            if (::recv(connection, buffer, sizeof buffer, 0) <= 0)
                return false;
        }
    }
    return true;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    listener_ = OpenListener(port_);
    thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Set before shutdown so the serving loop, woken by the shut listener or its next 100 ms poll,
    // sees it and leaves. join comes before close so the thread never polls a closed descriptor.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

// Opens and closes a listener, so the kernel's choice of free port is returned with nothing left
// listening on it.
int LoopbackHttpServer::UnusedPort()
{
    int port = 0;
    const int fd = OpenListener(port);
    ::close(fd);
    return port;
}

std::string LoopbackHttpServer::Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void LoopbackHttpServer::Set(const std::string& path, HttpRoute route)
{
    std::lock_guard<std::mutex> guard(lock_);
    routes_[path] = std::move(route);
}

void LoopbackHttpServer::Remove(const std::string& path)
{
    std::lock_guard<std::mutex> guard(lock_);
    routes_.erase(path);
}

std::vector<HttpRequestRecord> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

void LoopbackHttpServer::Serve()
{
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 100 ms wait bounds how long a stop goes unnoticed; time-outs and errors simply loop
        // again.
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Connections are answered one after another on this thread, so a stalled or trickled body
        // holds back every later client until it ends.
        Answer(connection);
        ::close(connection);
    }
}

void LoopbackHttpServer::Answer(int connection)
{
    // The request head, up to the blank line (bounded, with a time-out).
    std::string head;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Reads until the blank line ending the head, or until 64 KiB arrive; a head that reaches the
    // limit without one is still parsed. After 5 s, on stop, on hang-up or on a read error, the
    // connection is closed without an answer. Any request body is ignored.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        if (stopping_ || std::chrono::steady_clock::now() > deadline)
            return;
        pollfd readable{connection, POLLIN, 0};
        if (::poll(&readable, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    HttpRequestRecord request;
    std::size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    // For "GET /a.bin HTTP/1.1", s1 = 3 and s2 = 10, so path is "/a.bin". With one space or none,
    // path is empty.
    const std::size_t s1 = first.find(' '), s2 = first.rfind(' ');
    request.method = first.substr(0, s1);
    request.path = s1 != std::string::npos && s2 > s1 ? first.substr(s1 + 1, s2 - s1 - 1) : "";
    // Header lines run until the empty line. Names are lower-cased, a repeated name keeps its last
    // value, and lines without a colon are skipped.
    for (std::size_t pos = lineEnd + 2; pos < head.size();) {
        const std::size_t end = head.find("\r\n", pos);
        if (end == std::string::npos || end == pos)
            break;
        const std::string line = head.substr(pos, end - pos);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers[Lower(line.substr(0, colon))] = Trim(line.substr(colon + 1));
        pos = end + 2;
    }
    HttpRoute route;
    {
        std::lock_guard<std::mutex> guard(lock_);
        requests_.push_back(request);
        // Paths match exactly, query string included.
        auto it = routes_.find(request.path);
        if (it != routes_.end())
            route = it->second;
        else
            route = HttpRoute{404, "not found", {}, false, std::nullopt, std::nullopt};
    }

    std::string answer = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) + "\r\n";
    answer += "Connection: close\r\nContent-Type: application/octet-stream\r\n";
    for (const auto& [name, value] : route.headers)
        answer += name + ": " + value + "\r\n";
    if (route.chunked)
        answer += "Transfer-Encoding: chunked\r\n";
    else
        answer += "Content-Length: " + std::to_string(route.announcedLength.value_or(route.body.size())) + "\r\n";
    answer += "\r\n";
    if (!SendAll(connection, answer))
        return;

    // Holds the body back in 20 ms steps until the test releases it; a hang-up ends the answer.
    while (route.bodyReleased && !*route.bodyReleased && !stopping_)
        if (!PauseUnlessClosed(connection, std::chrono::milliseconds(20)))
            return;
    // With a 100-byte body and stallAfter 40, toSend is 40. With trickleBytes 16, pieces of 16, 16
    // and 8 bytes go out, with a pause before each piece after the first.
    const std::size_t toSend = std::min(route.body.size(), route.stallAfter.value_or(route.body.size()));
    const std::size_t kPiece = route.trickleBytes > 0 ? route.trickleBytes : 64 * 1024;
    for (std::size_t pos = 0; pos < toSend && !stopping_; pos += kPiece) {
        if (pos > 0 && route.trickleBytes > 0 && !PauseUnlessClosed(connection, route.trickleInterval))
            return;
        const std::string_view piece = std::string_view(route.body).substr(pos, std::min(kPiece, toSend - pos));
        if (route.chunked) {
            char size[32];
            // Each chunk is its size in hex, CRLF, the data, then CRLF.
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            if (!SendAll(connection, size) || !SendAll(connection, piece) || !SendAll(connection, "\r\n"))
                return;
        } else if (!SendAll(connection, piece)) {
            return;
        }
    }
    // A stalled answer never sends the terminating chunk, so the client sees the body cut short.
    if (route.stallAfter) {
        // Silent until the client hangs up or the server stops.
        while (!stopping_) {
            pollfd closed{connection, POLLIN, 0};
            if (::poll(&closed, 1, 100) > 0) {
                char buffer[256];
                if (::recv(connection, buffer, sizeof buffer, 0) <= 0)
                    return;
            }
        }
        return;
    }
    if (route.chunked)
        SendAll(connection, "0\r\n\r\n");
}

} // namespace testsupport
