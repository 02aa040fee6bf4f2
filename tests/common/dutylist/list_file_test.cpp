/*
 * These tests cover ReadListText. A code page 936 list and a UTF-8 list opening with a byte-order
 * mark both come back as the same UTF-8 text without the mark, and the overload that takes a byte
 * buffer gives the same result. Failures raise with set messages: one for a file that cannot be
 * opened, and one for a file larger than 64 MB.
 */
#include "common/dutylist/DutyListFile.h"
#include "platform/base/Encoding.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

using namespace dutylist;
using testsupport::TempFolder;

namespace {

// MessageOf gives the message of the exception ReadListText raises, or "(read)" if it raises none.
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

TEST(DutyListFile, TextInCodePage936OrMarkedUtf8AndAClearMessageForAFileTooLarge)
{
    TempFolder folder;
    EXPECT_EQ(ReadListText(folder.Write("a.csv", platform::Utf8ToCp936("序号\r\n"))), "序号\r\n");
    EXPECT_EQ(ReadListText(folder.Write("u.csv", "\xEF\xBB\xBF序号\r\n")), "序号\r\n");
    for (const char* name : {"a.csv", "u.csv"}) {
        std::string bytes;
        EXPECT_EQ(ReadListText(folder.File(name), bytes), "序号\r\n") << name;
    }

    const std::string missing = folder.File("missing.csv");
    EXPECT_EQ(MessageOf(missing), "Cannot open file \"" + missing + "\".");
    const std::string huge = folder.Write("huge.csv", "1\r\n");
    // Truncating the file to 64 MiB plus one byte puts it just over the limit without writing its
    // contents.
    ASSERT_EQ(::truncate(huge.c_str(), (64 << 20) + 1), 0);
    EXPECT_EQ(MessageOf(huge), "无法导入风机清单“" + huge + "”：文件大于64 MB，风机清单不会有这样大。");
}
