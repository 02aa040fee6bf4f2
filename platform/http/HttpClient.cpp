/*
 * Runs one HTTP GET through a libcurl easy handle. HttpGet first checks the address with
 * IsPermittedDownloadAddress, which parses it with the libcurl URL API. It then sets the limits
 * and two callbacks that share one Transfer record on its stack. OnBody reads the status on the
 * first piece, refuses non-2xx bodies and pieces past the cap, and passes the rest to the sink;
 * OnProgress forwards byte counts and can abort. A reason recorded by a callback wins over
 * libcurl's own error code when the result is built.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <memory>
#include <mutex>

namespace platform {
namespace {

void GlobalInit()
{
    // call_once runs curl_global_init a single time, even when several threads start downloads at
    // once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string_view text)
{
    std::string s(text);
    // The unsigned char cast keeps tolower defined for bytes above 127.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A dotted IPv4 address of four numbers 0..255 whose first is 127.
bool IsLoopbackIpv4(std::string_view host)
{
    std::array<int, 4> parts{};
    std::size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t end = i < 3 ? host.find('.', pos) : host.size();
        // Each part must be 1 to 3 characters ending at a dot, and the last part must end at the
        // end of the text. For example, "127.1" fails at the second find, and "1.2.3.4.5" fails
        // because from_chars stops before the end of "4.5".
        if (end == std::string_view::npos || end == pos || end - pos > 3)
            return false;
        int value = 0;
        auto [ptr, ec] = std::from_chars(host.data() + pos, host.data() + end, value);
        if (ec != std::errc() || ptr != host.data() + end || value > 255)
            return false;
        parts[static_cast<std::size_t>(i)] = value;
        pos = end + 1;
    }
    return parts[0] == 127;
}

bool IsLoopbackHost(std::string_view host)
{
    const std::string h = Lower(host);
    // Accepts the IPv6 loopback both with and without brackets.
    return h == "localhost" || h == "[::1]" || h == "::1" || IsLoopbackIpv4(h);
}

// Owns a parsed URL handle and frees it on scope exit. Part returns an empty string when the part
// is missing or the handle could not be made, and it frees the text that libcurl allocated.
struct CurlUrl {
    CURLU* url = curl_url();
    ~CurlUrl() { curl_url_cleanup(url); }
    std::string Part(CURLUPart what) const
    {
        char* text = nullptr;
        if (curl_url_get(url, what, &text, 0) != CURLUE_OK || !text)
            return {};
        std::string s(text);
        curl_free(text);
        return s;
    }
};

// Holds the state that OnBody and OnProgress share for one transfer. Once a callback sets error
// and message, they are what HttpGet reports.
struct Transfer {
    const HttpSink* sink = nullptr;
    const HttpProgress* progress = nullptr;
    CURL* curl = nullptr;
    std::uint64_t maxBytes = 0;
    std::uint64_t bytes = 0;
    long status = 0;
    bool statusChecked = false;
    HttpError error = HttpError::None;
    std::string message;
};

bool IsSuccess(long status) { return status >= 200 && status <= 299; }

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // The status is known before the first body byte, so a 404 page is refused here before any of
    // it reaches the sink.
    if (!t.statusChecked) {
        curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &t.status);
        t.statusChecked = true;
    }
    if (!IsSuccess(t.status)) {
        t.error = HttpError::Status;
        t.message = "the server answered " + std::to_string(t.status);
        // Returning less than n makes libcurl end the transfer with a write error.
        return 0;
    }
    // The check is written as a subtraction, so it cannot overflow: bytes never passes maxBytes.
    // For example, with a cap of 100 and 90 bytes received, a piece of 20 is refused whole.
    if (n > t.maxBytes - t.bytes) {
        t.error = HttpError::TooLarge;
        t.message = "more than " + std::to_string(t.maxBytes) + " bytes";
        return 0;
    }
    if (n > 0 && !(*t.sink)(std::string_view(data, n))) {
        t.error = HttpError::Stopped;
        t.message = "the download was stopped";
        return 0;
    }
    t.bytes += n;
    return n;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto& t = *static_cast<Transfer*>(user);
    if (!t.progress || !*t.progress)
        return 0;
    // Negative counts are clamped to 0, so an unknown total reaches the handler as 0.
    const auto received = static_cast<std::uint64_t>(now < 0 ? 0 : now);
    const auto expected = static_cast<std::uint64_t>(total < 0 ? 0 : total);
    if ((*t.progress)(received, expected))
        return 0;
    t.error = HttpError::Stopped;
    t.message = "the download was stopped";
    // A nonzero return aborts the transfer.
    return 1;
}

HttpResult Fail(HttpError error, std::string message, long status = 0, std::uint64_t bytes = 0)
{
    HttpResult r;
    r.error = error;
    r.message = std::move(message);
    r.status = status;
    r.bytes = bytes;
    return r;
}

HttpError FromCurl(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpError::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::TimedOut;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpError::TooLarge;
    // Protocols are limited to http and https, so a refused scheme ends up here and is reported as
    // an address refusal.
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HttpError::AddressRefused;
    default:
        return HttpError::Transfer;
    }
}

} // namespace

bool IsPermittedDownloadAddress(std::string_view url)
{
    GlobalInit();
    CurlUrl parsed;
    // A URL that libcurl cannot parse, or a URL handle that could not be made, is refused.
    if (!parsed.url || curl_url_set(parsed.url, CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
        return false;
    const std::string scheme = Lower(parsed.Part(CURLUPART_SCHEME));
    // https needs only a nonempty host, http needs a loopback host, and every other scheme is
    // refused.
    if (scheme == "https")
        return !parsed.Part(CURLUPART_HOST).empty();
    return scheme == "http" && IsLoopbackHost(parsed.Part(CURLUPART_HOST));
}

HttpResult HttpGet(const std::string& url, const HttpSink& sink, const HttpLimits& limits, const HttpProgress& progress)
{
    if (!IsPermittedDownloadAddress(url))
        return Fail(HttpError::AddressRefused, "only https addresses, or http on the loopback address, are used");
    // The unique_ptr frees the handle on every return path below.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return Fail(HttpError::Transfer, "the HTTP client could not be started");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, (std::string("Accept: ") + kHttpAccept).c_str()), &curl_slist_free_all);

    Transfer t;
    t.sink = &sink;
    t.progress = &progress;
    t.curl = curl.get();
    t.maxBytes = limits.maxBytes;
    char errorText[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // With redirects off, a 3xx answer ends as a Status failure, and its Location is never
    // fetched.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which matters when downloads run off the
    // main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_USERAGENT, kHttpUserAgent);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    // max(1L, ...) keeps both values at least 1, since a 0 would switch the low-speed check off.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, limits.lowSpeedBytesPerSecond));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max(1L, limits.lowSpeedSeconds));
    // An announced Content-Length above the cap fails as CURLE_FILESIZE_EXCEEDED before any body
    // arrives, and FromCurl maps that to TooLarge.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    // libcurl calls the progress callback only while NOPROGRESS is 0.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(c);
    // When no body arrived, such as an empty 2xx answer or a failure before any data, OnBody never
    // read the status, so it is read here.
    if (!t.statusChecked)
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.status);
    // A reason recorded by a callback goes first, because its return value only reaches here as a
    // generic write or abort code.
    if (t.error != HttpError::None)
        return Fail(t.error, t.message, t.status, t.bytes);
    if (code != CURLE_OK)
        return Fail(FromCurl(code), errorText[0] ? errorText : curl_easy_strerror(code), t.status, t.bytes);
    // A non-2xx answer with an empty body gets here with CURLE_OK.
    if (!IsSuccess(t.status))
        return Fail(HttpError::Status, "the server answered " + std::to_string(t.status), t.status, t.bytes);
    HttpResult ok;
    ok.status = t.status;
    ok.bytes = t.bytes;
    return ok;
}

} // namespace platform
