#include "tests/platform/base/Cp936Reference.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace cp936reference {
namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from))
    {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("no iconv conversion");
    }
    ~Iconv() { iconv_close(handle_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts the input; at a byte it cannot take, onBad(rest) appends its own output and returns
    // how many bytes it took, and the conversion starts again behind them.
    template <typename OnBad>
    void Convert(std::string_view in, std::string& out, OnBad onBad)
    {
        char buffer[1024];
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        while (left > 0) {
            char* dst = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t rc = iconv(handle_, &src, &left, &dst, &room);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (rc != static_cast<std::size_t>(-1) || errno == E2BIG)
                continue;
            const std::size_t taken = onBad(std::string_view(src, left));
            src += taken;
            left -= taken;
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        }
    }

private:
    iconv_t handle_;
};

void AppendEscape(std::string& out, unsigned char byte)
{
    const unsigned cp = 0xDC00u + byte;
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

bool IsEscape(std::string_view s, std::size_t i, unsigned char& byte)
{
    if (i + 3 > s.size() || static_cast<unsigned char>(s[i]) != 0xED)
        return false;
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    const auto b2 = static_cast<unsigned char>(s[i + 2]);
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80)
        return false;
    const unsigned cp = 0xD000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
    if (cp < 0xDC80 || cp > 0xDCFF)
        return false;
    byte = static_cast<unsigned char>(cp - 0xDC00);
    return true;
}

// The length of the well-formed UTF-8 character the text starts with, as iconv decodes it; 1 when
// it starts with none.
std::size_t CharacterLength(std::string_view text)
{
    Iconv decode("UTF-32LE", "UTF-8");
    for (std::size_t len = 2; len <= 4 && len <= text.size(); ++len) {
        std::string unit;
        bool whole = true;
        decode.Convert(text.substr(0, len), unit, [&](std::string_view) {
            whole = false;
            return std::size_t{1};
        });
        if (whole && unit.size() == 4)
            return len;
    }
    return 1;
}

} // namespace

std::string Cp936ToUtf8(std::string_view cp936)
{
    Iconv from("UTF-8", "CP936");
    std::string out;
    from.Convert(cp936, out, [&](std::string_view rest) {
        AppendEscape(out, static_cast<unsigned char>(rest[0]));
        return std::size_t{1};
    });
    return out;
}

std::string Utf8ToCp936(std::string_view utf8)
{
    Iconv to("CP936", "UTF-8");
    std::string out;
    auto convert = [&](std::string_view run) {
        // iconv stops at a character the code page lacks and at a byte that is no UTF-8: the one
        // becomes "?" whole, the other a "?" of its own.
        to.Convert(run, out, [&](std::string_view rest) {
            out += '?';
            return CharacterLength(rest);
        });
    };
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char byte;
        if (!IsEscape(utf8, i, byte)) {
            ++i;
            continue;
        }
        convert(utf8.substr(runStart, i - runStart));
        out += static_cast<char>(byte);
        i += 3;
        runStart = i;
    }
    convert(utf8.substr(runStart));
    return out;
}

} // namespace cp936reference
