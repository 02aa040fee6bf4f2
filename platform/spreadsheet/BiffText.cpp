#include "platform/spreadsheet/BiffText.h"

#include "platform/base/Encoding.h"
#include "platform/spreadsheet/Utf16.h"

namespace platform::spreadsheet::biff {
namespace {

constexpr std::uint16_t kAscii = 367;
constexpr std::uint16_t kChinese = 936;
constexpr std::uint16_t kWestern = 1252;
constexpr std::uint16_t kWesternOld = 0x8001;

// 0x80..0x9F of code page 1252; the five bytes it leaves undefined keep their own number.
constexpr char16_t kWestern80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string WesternToUtf8(const std::string& bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kWestern80[b - 0x80] : b);
    }
    return out;
}

} // namespace

std::string CodePageToUtf8(const std::string& bytes, std::uint16_t codePage)
{
    if (codePage == kChinese)
        return Cp936ToUtf8(bytes);
    if (codePage == kWestern || codePage == kWesternOld || codePage == kAscii)
        return WesternToUtf8(bytes);
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            throw Exception("its texts are in code page " + std::to_string(codePage) + ", which cannot be read.");
    return bytes;
}

std::string TextReader::Characters(RecordReader& reader, std::size_t count) const
{
    if (!unicode_)
        return CodePageToUtf8(reader.Bytes(count), codePage_);
    const std::uint8_t flags = reader.Byte();
    const std::uint16_t runs = (flags & 0x08) ? reader.U16() : 0;
    const std::uint32_t phonetic = (flags & 0x04) ? reader.U32() : 0;
    std::string text = reader.Characters(count, flags);
    reader.Skip(4ull * runs + phonetic);
    return text;
}

std::string TextReader::Text16(RecordReader& reader) const
{
    return Characters(reader, reader.U16());
}

std::string TextReader::Text8(RecordReader& reader) const
{
    return Characters(reader, reader.Byte());
}

std::vector<std::string> ReadSharedStrings(RecordReader& sst)
{
    sst.U32();  // how often the texts are used
    const std::uint32_t unique = sst.U32();
    std::vector<std::string> strings;
    const TextReader unicode;
    while (strings.size() < unique && !sst.AtEnd())
        strings.push_back(unicode.Text16(sst));
    return strings;
}

} // namespace platform::spreadsheet::biff
