#include "platform/spreadsheet/BiffText.h"

#include "platform/base/Encoding.h"

namespace platform::spreadsheet::biff {
namespace {

constexpr std::uint16_t kAscii = 367;
constexpr std::uint16_t kChinese = 936;
constexpr std::uint16_t kWestern = 1252;
constexpr std::uint16_t kMacRoman = 10000;
// The numbers older files give the Western code pages of Windows and the Mac.
constexpr std::uint16_t kWesternOld = 0x8001;
constexpr std::uint16_t kMacRomanOld = 0x8000;

} // namespace

std::string CodePageToUtf8(const std::string& bytes, std::uint16_t codePage)
{
    // Code page 936 is the suite's own converter's. A cell's text becomes an item's, which holds
    // characters only: a byte that is no character reads as U+FFFD, as a lone half of a UTF-16 pair
    // does (Utf16Decoder), where the suite's files keep it as an escape.
    if (codePage == kChinese)
        return Cp936ToUtf8(bytes, UndecodableByte::Replaced);
    unsigned windowsCodePage = codePage;
    if (codePage == kWesternOld || codePage == kAscii)
        windowsCodePage = kWestern;
    else if (codePage == kMacRomanOld)
        windowsCodePage = kMacRoman;
    std::string text;
    if (platform::CodePageToUtf8(bytes, windowsCodePage, text))
        return text;
    // ASCII reads alike in every code page the files name.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            throw Exception(UserText("工作簿的文字使用代码页%1，无法读取。").Arg(static_cast<long long>(codePage)));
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

SharedTexts ReadSharedStrings(RecordReader& sst)
{
    sst.U32();  // how often the texts are used
    const std::uint32_t unique = sst.U32();
    SharedTexts texts;
    const TextReader unicode;
    while (texts.Count() < unique && !sst.AtEnd())
        texts.Add(unicode.Text16(sst));
    return texts;
}

} // namespace platform::spreadsheet::biff
