/*
 * Reads a duty list's file into UTF-8 text and builds the refusals its imports raise. ReadListText
 * reads the whole file under a size limit, refuses UTF-16, then either checks the bytes after a
 * UTF-8 mark or checks and converts code page 936. Each refusal is a platform::Exception whose
 * UserText names the file and, where it can, the byte offset or the row and column. The row checks
 * scan a row's whole text first and look at its cells one by one only when that text holds a
 * non-text character.
 */
#include "common/dutylist/DutyListFile.h"

#include "platform/base/Encoding.h"
#include "platform/base/Numbers.h"
#include "platform/base/SafeFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace dutylist {

platform::Exception TooManyRowsError(const std::string& path)
{
    return platform::Exception(platform::UserText("无法导入风机清单“%1”：清单超过%2行，多于一次导入所能接受的行数。")
                                   .Arg(path)
                                   .Arg(static_cast<long long>(MaxListRows)));
}

namespace {

// The refusal of a list whose byte at `offset` is no character of its encoding.
platform::Exception NotTextError(const std::string& path, std::size_t offset, char byte, bool utf8)
{
    // The byte goes through unsigned char so that 0xE9 prints as "E9" rather than as a
    // sign-extended value.
    const std::string hex = platform::Sprintf("%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
    platform::UserText message =
        utf8 ? platform::UserText("无法导入风机清单“%1”：文件中偏移%2处的字节0x%3不是UTF-8的文字，而清单以UTF-8字节顺序标记开头，按UTF-8读取。")
             : platform::UserText("无法导入风机清单“%1”：文件中偏移%2处的字节0x%3不是代码页936的文字。清单不以UTF-8字节顺序标记开头时按代码页936读取。");
    return platform::Exception(message.Arg(path).Arg(static_cast<long long>(offset)).Arg(hex));
}

// Whether the bytes a file starts with are UTF-16: a byte-order mark, or zero bytes in every other
// place, the high (or low) bytes of the ASCII that a list's header lines hold. Code page 936 and
// UTF-8 text hold no zero byte but a NUL, which is no text; a few of them on one side do not make
// a file UTF-16.
bool LooksLikeUtf16(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
    // Looks at the first 512 bytes at most, rounded down to an even count so that each byte has
    // its pair; a 7-byte file gives 6.
    const std::size_t looked = std::min<std::size_t>(bytes.size(), 512) & ~std::size_t{1};
    std::size_t zeros[2] = {0, 0};
    // zeros[0] counts zero bytes at even offsets, zeros[1] at odd ones.
    for (std::size_t i = 0; i < looked; ++i) zeros[i & 1] += bytes[i] == '\0';
    // At least one zero, else one per 16 bytes looked at: 512 bytes need 32. "a\0b\0" gives looked
    // 4, zeros {0, 2} and enough 1, so it is UTF-16; zeros on both sides are NULs, not UTF-16.
    const std::size_t enough = std::max<std::size_t>(1, looked / 16);
    return (zeros[0] == 0 && zeros[1] >= enough) || (zeros[1] == 0 && zeros[0] >= enough);
}

// U+0001 as it is named: four hexadecimal digits at least.
std::string CharacterName(char32_t character)
{
    // %04X pads short code points to four digits; longer ones keep all their digits.
    return platform::Sprintf("U+%04X", static_cast<unsigned>(character));
}

} // namespace

void RefuseNonTextCells(const std::vector<std::string>& cells, const std::string& path, const std::string& sheet,
                        int fileRow)
{
    for (std::size_t column = 0; column < cells.size(); ++column) {
        char32_t character = 0;
        // npos means every character of the cell is text; otherwise `character` holds the first
        // one that is not.
        if (platform::FirstNonTextCharacter(cells[column], character) == std::string::npos) continue;
        const auto columnNumber = static_cast<long long>(column + 1);
        platform::UserText message =
            sheet.empty() ? platform::UserText("无法导入风机清单“%1”：第%2行第%3列的文字中有字符%4，这不是文字中可有的字符。请从清单中删去它后再导入。")
                                .Arg(path)
                                .Arg(fileRow)
                                .Arg(columnNumber)
                          : platform::UserText("无法导入风机清单“%1”：工作表“%2”第%3行第%4列的文字中有字符%5，这不是文字中可有的字符。请从清单中删去它后再导入。")
                                .Arg(path)
                                .Arg(sheet)
                                .Arg(fileRow)
                                .Arg(columnNumber);
        // The first offending cell in column order is the one reported.
        throw platform::Exception(message.Arg(CharacterName(character)));
    }
}

void RefuseNonTextCellsOfLine(std::string_view row, const std::vector<std::string>& cells, const std::string& path,
                              int fileRow)
{
    char32_t character = 0;
    // When the row holds such a character but none of its cells does, this returns without
    // throwing.
    if (platform::FirstNonTextCharacter(row, character) != std::string_view::npos)
        RefuseNonTextCells(cells, path, {}, fileRow);
}

void RefuseNonTextCellsOfLine(std::string_view row, std::span<const std::string_view> cells, const std::string& path,
                              int fileRow)
{
    char32_t character = 0;
    // The views are copied into strings only on this path, where a refusal is likely.
    if (platform::FirstNonTextCharacter(row, character) != std::string_view::npos)
        RefuseNonTextCells(std::vector<std::string>(cells.begin(), cells.end()), path, {}, fileRow);
}

std::string_view ReadListText(const std::string& path, std::string& bytes)
{
    static constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
    if (!platform::ReadWholeFile(path, bytes, platform::read_limit::TextList)) {
        // Reading failed; a file that is readable with no size bound is taken to have failed on
        // its size, and the shift by 20 states the limit in whole MB.
        if (platform::IsReadableFile(path, std::numeric_limits<std::uint64_t>::max()))
            throw platform::Exception(platform::UserText("无法导入风机清单“%1”：文件大于%2 MB，风机清单不会有这样大。")
                                          .Arg(path)
                                          .Arg(static_cast<long long>(platform::read_limit::TextList >> 20)));
        throw platform::Exception("Cannot open file \"" + path + "\".");
    }
    // Checked before the mark and the byte checks, so a UTF-16 file gets its own message rather
    // than a bad-byte one.
    if (LooksLikeUtf16(bytes))
        throw platform::Exception(
            platform::UserText("无法导入风机清单“%1”：文件是UTF-16编码的文字。清单应按代码页936保存，或保存为以字节顺序标记开头的UTF-8。")
                .Arg(path));
    if (std::string_view(bytes).starts_with(Utf8Mark)) {
        const std::string_view text = std::string_view(bytes).substr(Utf8Mark.size());
        if (const std::size_t at = platform::FirstNonUtf8Byte(text); at != std::string::npos)
            throw NotTextError(path, Utf8Mark.size() + at, text[at], true);
        return text;
    }
    if (const std::size_t at = platform::FirstNonCp936Byte(bytes); at != std::string::npos)
        throw NotTextError(path, at, bytes[at], false);
    // The converted text replaces the file's bytes, so the returned view covers all of `bytes`.
    bytes = platform::Cp936ToUtf8(bytes);
    return bytes;
}

std::string ReadListText(const std::string& path)
{
    std::string bytes;
    const std::size_t size = ReadListText(path, bytes).size();
    // Drops the bytes in front of the view: the three mark bytes of a UTF-8 file, nothing after a
    // conversion.
    bytes.erase(0, bytes.size() - size);
    return bytes;
}

platform::Exception OpenQuoteError(const std::string& path, std::size_t row, std::size_t line)
{
    return platform::Exception(
        platform::UserText("无法导入风机清单“%1”：第%2行（文件第%3行）有一个引号没有闭合，从它到文件末尾都成了一个单元格。请补上闭合的引号后再导入。")
            .Arg(path)
            .Arg(static_cast<long long>(row))
            .Arg(static_cast<long long>(line)));
}

bool StartsWithNumber(std::string_view cell)
{
    std::size_t at = 0;
    // Only spaces and tabs count as blanks: " -3" and "+7x" start with a number; "-", ".5" and ""
    // do not.
    while (at < cell.size() && (cell[at] == ' ' || cell[at] == '\t'))
        ++at;
    if (at < cell.size() && (cell[at] == '+' || cell[at] == '-'))
        ++at;
    return at < cell.size() && cell[at] >= '0' && cell[at] <= '9';
}

} // namespace dutylist
