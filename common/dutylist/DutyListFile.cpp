#include "common/dutylist/DutyListFile.h"

#include "platform/base/Encoding.h"
#include "platform/base/SafeFile.h"

#include <limits>

namespace dutylist {

platform::Exception TooManyRowsError(const std::string& path)
{
    return platform::Exception(platform::UserText("无法导入风机清单“%1”：清单超过%2行，多于一次导入所能接受的行数。")
                                   .Arg(path)
                                   .Arg(static_cast<long long>(MaxListRows)));
}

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
    if (std::string_view(bytes).starts_with(Utf8Mark))
        return bytes.erase(0, Utf8Mark.size());
    return platform::Cp936ToUtf8(bytes);
}

bool TextLines::Next(std::string_view& line)
{
    if (rest_.empty())
        return false;
    const std::size_t end = rest_.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        line = rest_;
        rest_ = {};
        return true;
    }
    line = rest_.substr(0, end);
    rest_.remove_prefix(end + (rest_.compare(end, 2, "\r\n") == 0 ? 2 : 1));
    return true;
}

} // namespace dutylist
