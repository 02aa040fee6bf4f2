// Texts of other Windows code pages, read from files written on other systems.
#include "platform/base/Encoding.h"
#include "platform/base/Iconv.h"

#include <cerrno>
#include <map>
#include <memory>

namespace platform {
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
const IconvHandle* FromCodePage(unsigned codePage)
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

void AppendByteAsCharacter(std::string& out, unsigned char byte)
{
    if (byte < 0x80) {
        out += static_cast<char>(byte);
        return;
    }
    out += static_cast<char>(0xC0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
}

} // namespace

bool CodePageToUtf8(std::string_view bytes, unsigned codePage, std::string& utf8)
{
    const IconvHandle* handle = FromCodePage(codePage);
    if (!handle)
        return false;
    const iconv_t cd = handle->Reset();
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    char buffer[1024];
    char* src = const_cast<char*>(bytes.data());
    std::size_t srcLeft = bytes.size();
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // A byte the code page leaves undefined reads as the character of its own number.
        AppendByteAsCharacter(out, static_cast<unsigned char>(*src));
        ++src;
        --srcLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Code pages with combining marks (1258) hold the last character back until the end.
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    utf8 = std::move(out);
    return true;
}

} // namespace platform
