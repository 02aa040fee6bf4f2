#include "platform/base/IniFile.h"
#include "platform/base/SafeFile.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("ini_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        path = (dir / "config.ini").string();
    }
    void TearDown() override
    {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string path;
};

TEST_F(IniFileTest, EditingOneValueKeepsEveryOtherLineByteForByte)
{
    // CP936 text, a comment, odd spacing and an unknown line all stay as they were.
    const std::string original =
        "; \xD7\xA2\xCA\xCD\r\n[Setting]\r\nurg = cn\r\nname=\xB7\xE7\xBB\xFA\r\n  odd line\r\n\r\n[Other]\r\nx=1\r\n";
    ASSERT_TRUE(WriteFileAtomically(path, original));
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("SETTING", "URG", "?"), "cn");
    EXPECT_EQ(ini.ReadString("setting", "name", "?"), "风机");
    ASSERT_TRUE(ini.WriteString("setting", "urg", "en"));
    std::string after;
    ASSERT_TRUE(ReadWholeFile(path, after));
    std::string expected = original;
    expected.replace(expected.find("urg = cn"), 8, "urg=en");
    EXPECT_EQ(after, expected);
}

TEST_F(IniFileTest, AddsKeysAndSectionsInOrder)
{
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("a", "n", 5), 5);
    ASSERT_TRUE(ini.WriteInteger("a", "n", 7));
    ASSERT_TRUE(ini.WriteString("b", "t", "全压"));
    ASSERT_TRUE(ini.WriteString("a", "m", "x"));
    IniFile again(path);
    EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(again.ReadSection("a"), (std::vector<std::string>{"n", "m"}));
    EXPECT_EQ(again.ReadInteger("a", "n", 0), 7);
    EXPECT_EQ(again.ReadString("b", "t", ""), "全压");
    std::string bytes;
    ReadWholeFile(path, bytes);
    EXPECT_NE(bytes.find("t=\xC8\xAB\xD1\xB9"), std::string::npos);
}

TEST_F(IniFileTest, AReadOnlyFolderFailsSilently)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    IniFile ini(path);
    EXPECT_FALSE(ini.WriteString("a", "b", "c"));
    EXPECT_EQ(ini.ReadString("a", "b", "d"), "c"); // kept in memory
}

TEST_F(IniFileTest, SafeWriteLeavesTheOldFileWhenTheWriteFails)
{
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    {
        SafeFileWriter writer(path);
        ASSERT_TRUE(writer.Write("new content"));
        // destroyed without Commit: a failure mid-way
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(IniFileTest, FileBytesGiveTheWholeFileOrFailCleanly)
{
    const std::string bytes("\x00\x01header\xFFtail", 13);
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    const std::string empty = (dir / "empty").string();
    ASSERT_TRUE(WriteFileAtomically(empty, ""));
    FileBytes file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Bytes(), bytes);
    ASSERT_TRUE(file.Open(empty)); // an empty file cannot be mapped; it reads as no bytes
    EXPECT_TRUE(file.Bytes().empty());
    EXPECT_FALSE(file.Open((dir / "missing").string()));
    EXPECT_FALSE(file.Open(dir.string())); // a folder is no file
    file.Close();
    EXPECT_TRUE(file.Bytes().empty());
}
