#include "common/dutylist/DutyListFile.h"

#include <algorithm>

#include "platform/base/Encoding.h"
#include "platform/base/Numbers.h"
#include "platform/base/SafeFile.h"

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
    const std::string hex = platform::Sprintf("%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
    platform::UserText message =
        utf8 ? platform::UserText("无法导入风机清单“%1”：文件中偏移%2处的字节0x%3不是UTF-8的文字，而清单以UTF-8字节顺序标记开头，按UTF-8读取。")
             : platform::UserText("无法导入风机清单“%1”：文件中偏移%2处的字节0x%3不是代码页936的文字。清单不以UTF-8字节顺序标记开头时按代码页936读取。");
    return platform::Exception(message.Arg(path).Arg(static_cast<long long>(offset)).Arg(hex));
}

} // namespace

std::string ReadListText(const std::string& path)
{
    static constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, platform::read_limit::TextList)) {
        if (platform::IsReadableFile(path, std::numeric_limits<std::uint64_t>::max()))
            throw platform::Exception(platform::UserText("无法导入风机清单“%1”：文件大于%2 MB，风机清单不会有这样大。")
                                          .Arg(path)
                                          .Arg(static_cast<long long>(platform::read_limit::TextList >> 20)));
        throw platform::Exception("Cannot open file \"" + path + "\".");
    }
    if (std::string_view(bytes).starts_with(Utf8Mark)) {
        bytes.erase(0, Utf8Mark.size());
        if (const std::size_t at = platform::FirstNonUtf8Byte(bytes); at != std::string::npos)
            throw NotTextError(path, Utf8Mark.size() + at, bytes[at], true);
        return bytes;
    }
    if (const std::size_t at = platform::FirstNonCp936Byte(bytes); at != std::string::npos)
        throw NotTextError(path, at, bytes[at], false);
    return platform::Cp936ToUtf8(bytes);
}

bool TextLines::Next(std::string_view& line)
{
    if (rest_.empty())
        return false;
    // The line ends at its first CR or LF: the LF looked for first, then a CR before it.
    const std::size_t newline = std::min(rest_.find('\n'), rest_.size());
    const std::size_t end = std::min(rest_.substr(0, newline).find('\r'), newline);
    if (end == rest_.size()) {
        line = rest_;
        rest_ = {};
        return true;
    }
    line = rest_.substr(0, end);
    rest_.remove_prefix(end + (rest_.compare(end, 2, "\r\n") == 0 ? 2 : 1));
    return true;
}

} // namespace dutylist
