#pragma once
// HTTP GET over libcurl, shaped for the updater's downloads: the body is streamed to a sink as it
// arrives, progress is reported from the transfer, and a download is refused or stopped before it
// can do harm:
// - only https addresses, or http to the loopback address (127.0.0.0/8, localhost, [::1]);
// - redirects are not followed, and only a 2xx answer counts: any other answer is a failure whose
//   body never reaches the sink;
// - a size cap (checked against the announced length and against what arrives), a connect
//   time-out and a low-speed limit: a transfer that stays slower than the limit for its time ends,
//   so a server that sends a few bytes now and then cannot keep a download going for ever.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct HttpLimits {
    std::uint64_t maxBytes = 64u * 1024u * 1024u;
    long connectTimeoutSeconds = 15;
    // Below this many bytes a second for lowSpeedSeconds in a row, the transfer times out.
    long lowSpeedBytesPerSecond = 1024;
    long lowSpeedSeconds = 60;
};

enum class HttpError {
    None,
    AddressRefused, // not https, and not http to the loopback address
    Connect,        // no connection (refused, unknown host)
    TimedOut,       // the connect time-out ran out, or the transfer stayed below the low-speed limit
    Status,         // an answer other than 2xx, redirects included
    TooLarge,       // more than the size cap announced or sent
    Stopped,        // the sink or the progress handler asked to stop
    Transfer,       // any other transfer or TLS failure
};

struct HttpResult {
    HttpError error = HttpError::None;
    long status = 0;            // the HTTP status, 0 when none arrived
    std::uint64_t bytes = 0;    // bytes handed to the sink
    std::string message;        // the reason in words, for logs and tests
    bool Ok() const { return error == HttpError::None; }
};

// Bytes so far and the announced total (0 while the total is unknown).
using HttpProgress = std::function<bool(std::uint64_t received, std::uint64_t total)>;
// Takes each piece of the body; false stops the transfer.
using HttpSink = std::function<bool(std::string_view piece)>;

// Whether a download from this address is allowed at all.
bool IsPermittedDownloadAddress(std::string_view url);

// The request headers the updater has always sent.
inline constexpr const char* kHttpAccept = "text/html, */*";
inline constexpr const char* kHttpUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

// GET `url`, streaming a 2xx body to `sink`. `progress` (optional) is called as bytes arrive, and
// about once a second while none do, and may stop the transfer by returning false: a stalled
// transfer can be cancelled too.
HttpResult HttpGet(const std::string& url, const HttpSink& sink, const HttpLimits& limits,
                   const HttpProgress& progress = {});

} // namespace platform
