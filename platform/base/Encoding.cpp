#include "platform/base/Encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <map>
#include <memory>
#include <stdexcept>

namespace platform {
namespace {

class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from))
    {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~IconvHandle() { iconv_close(handle_); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    iconv_t get() const
    {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr); // reset shift state
        return handle_;
    }

private:
    iconv_t handle_;
};

IconvHandle& FromCp936()
{
    thread_local IconvHandle h("UTF-8", "CP936");
    return h;
}

IconvHandle& ToCp936()
{
    thread_local IconvHandle h("CP936", "UTF-8");
    return h;
}

void AppendEscapedByte(std::string& out, unsigned char byte)
{
    const unsigned cp = 0xDC00u + byte;
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

// True when utf8[i..] starts with an escaped byte; sets the byte.
bool IsEscapedByte(std::string_view utf8, std::size_t i, unsigned char& byte)
{
    if (i + 3 > utf8.size())
        return false;
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
    const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
    if (b0 != 0xED || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80)
        return false;
    const unsigned cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
    if (cp < 0xDC80 || cp > 0xDCFF)
        return false;
    byte = static_cast<unsigned char>(cp - 0xDC00);
    return true;
}

std::size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

bool IsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Runs iconv over one chunk; on a byte it cannot take, calls onBad(position) which returns how many
// input bytes it consumed (after appending its own output).
template <typename OnBad>
void Convert(iconv_t cd, std::string_view in, std::string& out, OnBad onBad)
{
    char buffer[1024];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: the input at src cannot be converted.
        const std::size_t consumed = onBad(std::string_view(src, srcLeft));
        src += consumed;
        srcLeft -= consumed;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

} // namespace

std::string Cp936ToUtf8(std::string_view cp936)
{
    if (IsAscii(cp936))
        return std::string(cp936);
    std::string out;
    out.reserve(cp936.size() * 3 / 2);
    Convert(FromCp936().get(), cp936, out, [&](std::string_view rest) {
        AppendEscapedByte(out, static_cast<unsigned char>(rest[0]));
        return std::size_t{1};
    });
    return out;
}

std::string Utf8ToCp936(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    std::size_t runStart = 0;
    auto flushRun = [&](std::size_t end) {
        if (end <= runStart)
            return;
        Convert(ToCp936().get(), utf8.substr(runStart, end - runStart), out, [&](std::string_view rest) {
            // A character CP936 cannot hold, or bytes that are not UTF-8.
            const auto lead = static_cast<unsigned char>(rest[0]);
            std::size_t len = Utf8SequenceLength(lead);
            if (len > rest.size() || (lead >= 0x80 && len == 1)) {
                out += static_cast<char>(lead); // not UTF-8: keep the byte as it was
                return std::size_t{1};
            }
            out += '?';
            return len;
        });
    };
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char byte;
        if (IsEscapedByte(utf8, i, byte)) {
            flushRun(i);
            out += static_cast<char>(byte);
            i += 3;
            runStart = i;
        } else {
            ++i;
        }
    }
    flushRun(utf8.size());
    return out;
}

bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07u;
        } else {
            return false;
        }
        if (i + len > s.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3Fu);
        }
        const char32_t shortest = len == 2 ? 0x80 : (len == 3 ? 0x800 : 0x10000);
        if (cp < shortest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

bool IsValidCp936(std::string_view bytes)
{
    if (IsAscii(bytes))
        return true;
    // Undecodable bytes come back as escapes, which are no valid UTF-8.
    return IsValidUtf8(Cp936ToUtf8(bytes));
}

bool FitsCp936(std::string_view utf8)
{
    if (IsAscii(utf8))
        return true;
    return Cp936ToUtf8(Utf8ToCp936(utf8)) == utf8;
}

std::string Cp936MissingCharacters(std::string_view utf8)
{
    std::string missing;
    if (FitsCp936(utf8))
        return missing;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char byte;
        if (IsEscapedByte(utf8, i, byte)) { // an undecodable byte goes back as it came
            i += 3;
            continue;
        }
        const std::size_t len = std::min(Utf8SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view character = utf8.substr(i, len);
        if (len > 1 && !FitsCp936(character) && missing.find(character) == std::string::npos)
            missing += character;
        i += len;
    }
    return missing;
}

int Cp936Compare(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    if (i == n)
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca < 0x80 || cb < 0x80) // ASCII encodes alike in both, and sorts before every CP936 lead byte
        return ca < cb ? -1 : 1;
    // Both differ inside non-ASCII characters: back up to the character start and compare the rest in CP936.
    while (i > 0 && (static_cast<unsigned char>(a[i]) & 0xC0) == 0x80)
        --i;
    const std::string ra = Utf8ToCp936(a.substr(i));
    const std::string rb = Utf8ToCp936(b.substr(i));
    const int c = std::memcmp(ra.data(), rb.data(), std::min(ra.size(), rb.size()));
    if (c != 0)
        return c;
    return ra.size() < rb.size() ? -1 : (ra.size() > rb.size() ? 1 : 0);
}

std::size_t Cp936ByteCount(std::string_view utf8)
{
    return IsAscii(utf8) ? utf8.size() : Utf8ToCp936(utf8).size();
}

std::size_t Cp936BoundaryWithin(std::string_view cp936, std::size_t maxBytes)
{
    std::size_t i = 0;
    while (i < cp936.size()) {
        const auto c = static_cast<unsigned char>(cp936[i]);
        const std::size_t len = (c >= 0x81 && c <= 0xFE && i + 1 < cp936.size()) ? 2 : 1;
        if (i + len > maxBytes)
            break;
        i += len;
    }
    return i;
}

std::string Cp936Truncate(std::string_view utf8, std::size_t maxBytes)
{
    const std::string bytes = Utf8ToCp936(utf8);
    if (bytes.size() <= maxBytes)
        return std::string(utf8);
    return Cp936ToUtf8(std::string_view(bytes).substr(0, Cp936BoundaryWithin(bytes, maxBytes)));
}

namespace {

// iconv's name of a Windows code page; empty when there is none.
std::string IconvNameOf(unsigned codePage)
{
    switch (codePage) {
    case 10000: return "MACINTOSH";
    case 10007: return "MAC-CYRILLIC";
    case 10029: return "MAC-CENTRALEUROPE";
    case 10079: return "MAC-IS";
    default: break;
    }
    // The Windows and DOS code pages go by their numbers; the others are no 8-bit texts.
    if (codePage == 0 || codePage >= 10000)
        return {};
    return "CP" + std::to_string(codePage);
}

// One converter per code page and thread, opened when first needed; null for a code page iconv lacks.
IconvHandle* FromCodePage(unsigned codePage)
{
    thread_local std::map<unsigned, std::unique_ptr<IconvHandle>> handles;
    const auto found = handles.find(codePage);
    if (found != handles.end())
        return found->second.get();
    std::unique_ptr<IconvHandle> handle;
    const std::string name = IconvNameOf(codePage);
    if (!name.empty()) {
        try {
            handle = std::make_unique<IconvHandle>("UTF-8", name.c_str());
        } catch (const std::runtime_error&) {
            // iconv does not know it: the code page stays unknown.
        }
    }
    return handles.emplace(codePage, std::move(handle)).first->second.get();
}

} // namespace

bool CodePageToUtf8(std::string_view bytes, unsigned codePage, std::string& utf8)
{
    IconvHandle* handle = FromCodePage(codePage);
    if (!handle)
        return false;
    const iconv_t cd = handle->get();
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    Convert(cd, bytes, out, [&](std::string_view rest) {
        const auto byte = static_cast<unsigned char>(rest[0]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
        return std::size_t{1};
    });
    // Code pages with combining marks (1258) hold the last character back until the end.
    char buffer[64];
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    utf8 = std::move(out);
    return true;
}

} // namespace platform
