#include "common/dutylist/DutyListFile.h"
#include "platform/base/Encoding.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using namespace dutylist;
using testsupport::TempFolder;

namespace {

std::vector<std::string> Lines(std::string_view text)
{
    TextLines lines(text);
    std::vector<std::string> all;
    for (std::string_view line; lines.Next(line);) all.emplace_back(line);
    return all;
}

std::string MessageOf(const std::string& path)
{
    try {
        ReadListText(path);
    } catch (const platform::Exception& e) {
        return e.Message();
    }
    return "(read)";
}

} // namespace

TEST(DutyListFile, LinesEndAtCrLfLfOrCr)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\n", {"a", "", "b"}},
        {"\n\r", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"", {}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(Lines(text), lines) << text;
}

TEST(DutyListFile, TextInCodePage936OrMarkedUtf8AndAClearMessageForAFileTooLarge)
{
    TempFolder folder;
    EXPECT_EQ(ReadListText(folder.Write("a.csv", platform::Utf8ToCp936("序号\r\n"))), "序号\r\n");
    EXPECT_EQ(ReadListText(folder.Write("u.csv", "\xEF\xBB\xBF序号\r\n")), "序号\r\n");

    const std::string missing = folder.File("missing.csv");
    EXPECT_EQ(MessageOf(missing), "Cannot open file \"" + missing + "\".");
    const std::string huge = folder.Write("huge.csv", "1\r\n");
    ASSERT_EQ(::truncate(huge.c_str(), (64 << 20) + 1), 0);
    EXPECT_EQ(MessageOf(huge), "无法导入风机清单“" + huge + "”：文件大于64 MB，风机清单不会有这样大。");
}
