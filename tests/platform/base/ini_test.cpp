/*
 * Tests an INI reader and writer and the file helpers beneath it, judged by the bytes each write
 * leaves on disk. The fixture gives every test a fresh folder and one path inside it. Tests seed
 * that path with WriteFileAtomically, open an IniFile on it, read and write values, then read the
 * file back with ReadWholeFile. They pin down that edits touch only the changed line and keep line
 * ends, byte-order mark and permissions, that values which would not read back are refused, and
 * that failed writes leave the old file and no stray files.
 */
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
        // The process id keeps test runs that share a machine out of each other's folder; tests
        // within one run reuse the same name, so TearDown has to remove it.
        dir = fs::temp_directory_path() / ("ini_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        path = (dir / "config.ini").string();
    }
    void TearDown() override
    {
        // AReadOnlyFolderFailsSilently takes write permission away from the folder; giving it back
        // first lets remove_all delete what is inside.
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
    // Sections and keys are matched without regard to case: "SETTING" and "URG" find "[Setting]"
    // and "urg".
    EXPECT_EQ(ini.ReadString("SETTING", "URG", "?"), "cn");
    // The value is stored as CP936 bytes on disk and comes back as UTF-8.
    EXPECT_EQ(ini.ReadString("setting", "name", "?"), "风机");
    ASSERT_TRUE(ini.WriteString("setting", "urg", "en"));
    std::string after;
    ASSERT_TRUE(ReadWholeFile(path, after));
    std::string expected = original;
    // Only the written line changes, and it is rewritten without the blanks around "=" while
    // keeping its CR LF; 8 is the length of "urg = cn".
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
    // A second IniFile proves the writes reached disk; keys keep the order they were first
    // written, so "m" follows "n" in section a although section b was added between them.
    EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(again.ReadSection("a"), (std::vector<std::string>{"n", "m"}));
    EXPECT_EQ(again.ReadInteger("a", "n", 0), 7);
    EXPECT_EQ(again.ReadString("b", "t", ""), "全压");
    std::string bytes;
    ReadWholeFile(path, bytes);
    // In a file without a UTF-8 mark, new values are stored in CP936: 全压 becomes C8AB D1B9.
    EXPECT_NE(bytes.find("t=\xC8\xAB\xD1\xB9"), std::string::npos);
}

TEST_F(IniFileTest, AReadOnlyFolderFailsSilently)
{
    // Root ignores folder permissions, so the write would succeed and the check would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    IniFile ini(path);
    EXPECT_FALSE(ini.WriteString("a", "b", "c"));
    // The failed write still changes the value held in memory, so the read returns "c" rather than
    // the default "d".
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
    // The folder holding only config.ini shows the abandoned writer removed its temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(IniFileTest, WorkingFilesAreWrittenWholeOrNotAtAll)
{
    ASSERT_TRUE(WriteWorkingFile(path, "old"));
    ASSERT_TRUE(WriteWorkingFile(path, "new"));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "new");
    std::string error;
    // The parent folder does not exist, so the write fails and fills the optional error text.
    EXPECT_FALSE(WriteWorkingFile((dir / "missing" / "x").string(), "x", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(IniFileTest, FileBytesGiveTheWholeFileOrFailCleanly)
{
    // The length 13 is passed so the leading NUL byte is kept in the string.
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
    // After Close the object gives no bytes.
    EXPECT_TRUE(file.Bytes().empty());
}

TEST_F(IniFileTest, AUtf8MarkIsSkippedWhenReadAndKeptWhenWritten)
{
    // As an editor saves it: a byte-order mark, then UTF-8 text.
    const std::string original = "\xEF\xBB\xBF[setting]\r\nurg=cn\r\nname=风机\r\n";
    ASSERT_TRUE(WriteFileAtomically(path, original));
    IniFile ini(path);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"setting"}));
    EXPECT_EQ(ini.ReadString("setting", "urg", "?"), "cn");
    EXPECT_EQ(ini.ReadString("setting", "name", "?"), "风机");
    ASSERT_TRUE(ini.WriteString("setting", "urg", "en"));
    ASSERT_TRUE(ini.WriteString("setting", "unit", "全压"));
    std::string after;
    ASSERT_TRUE(ReadWholeFile(path, after));
    // A file that begins with the mark stays UTF-8: the mark is kept and the new value 全压 is
    // written as UTF-8 rather than CP936.
    EXPECT_EQ(after, "\xEF\xBB\xBF[setting]\r\nurg=en\r\nname=风机\r\nunit=全压\r\n") << "UTF-8 stays UTF-8";
    EXPECT_EQ(IniFile(path).ReadString("setting", "unit", "?"), "全压");
}

TEST_F(IniFileTest, WritesThatWouldNotReadBackAreRefusedAndChangeNothing)
{
    const std::string original = "[a]\r\nk=1\r\n";
    ASSERT_TRUE(WriteFileAtomically(path, original));
    const struct {
        const char* what;
        std::string section, key, value;
    } refused[] = {
        {"a line break in a value", "a", "k", "1\r\n[evil]\r\nx=2"},
        {"a bare LF in a value", "a", "k", "1\nx=2"},
        {"a CR in a value", "a", "k", "1\rx"},
        {"a line break in a key", "a", "x=2\r\nk", "3"},
        {"a line break in a section", "a]\r\n[b", "k", "3"},
        {"a NUL in a value", "a", "k", std::string("1\0x", 3)},
        {"= in a key", "a", "x=y", "3"},
        {"a key read as a comment", "a", ";k", "3"},
        {"a key read as a section", "a", "[b", "3"},
        {"an empty key", "a", "", "3"},
        {"blanks around a key", "a", " k ", "3"},
        {"blanks around a section", " a", "k", "3"},
        {"] in a section", "a]b", "k", "3"},
        {"a character code page 936 lacks", "a", "k", "\xF0\x9F\x98\x80"},
    };
    IniFile ini(path);
    // Unlike the read-only folder case, a refused write must leave both the file and the values
    // held in memory unchanged, so each case checks both.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value));
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(path, bytes));
        EXPECT_EQ(bytes, original);
        EXPECT_EQ(ini.ReadString("a", "k", "?"), "1");
        EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"a"}));
    }
    // Section names given to AddSection are held to the same rule against line breaks.
    EXPECT_FALSE(ini.AddSection("b\r\n[c"));
    // Inner blanks, "=" and ";" inside a value read back as they were written.
    ASSERT_TRUE(ini.WriteString("a", "two words", "x = y; z"));
    EXPECT_EQ(IniFile(path).ReadString("a", "two words", "?"), "x = y; z");
}

TEST_F(IniFileTest, EditsKeepTheLineEndsOfEveryOtherLine)
{
    // Lines ending in CR LF, in LF alone, and a last line without an end.
    const std::string original = "[a]\r\nk=1\nm=2\r\n; note\n[b]\r\nz=9";
    ASSERT_TRUE(WriteFileAtomically(path, original));
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("b", "z", "?"), "9");
    ASSERT_TRUE(ini.WriteString("a", "k", "one"));
    std::string after;
    ASSERT_TRUE(ReadWholeFile(path, after));
    // Only the edited line changes; it keeps its LF end although the line before it ends in CR LF.
    EXPECT_EQ(after, "[a]\r\nk=one\nm=2\r\n; note\n[b]\r\nz=9");
    ASSERT_TRUE(ini.WriteString("b", "y", "8"));
    ASSERT_TRUE(ReadWholeFile(path, after));
    EXPECT_EQ(after, "[a]\r\nk=one\nm=2\r\n; note\n[b]\r\nz=9\r\ny=8\r\n") << "a line added after the last gets it an end";
}

// A file saved with CR alone, LF CR or CR CR LF reads every key, as one with CR LF does; an edit
// keeps every other line byte for byte, and a new line ends as the file's lines end.
TEST_F(IniFileTest, EveryLineEndReadsEveryKey)
{
    // For each kind of line end the new key "sha" ends with that same kind, so the writer follows
    // the file's own line ends rather than a fixed CR LF.
    for (const std::string end : {"\r", "\n\r", "\r\r\n", "\r\n", "\n"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        const std::string original = "[setting]" + end + "urg=cn" + end + "[time]" + end + "date=2024-3-15" + end;
        ASSERT_TRUE(WriteFileAtomically(path, original));
        IniFile ini(path);
        EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"setting", "time"}));
        EXPECT_EQ(ini.ReadString("setting", "urg", "?"), "cn");
        EXPECT_EQ(ini.ReadString("time", "date", "?"), "2024-3-15");
        ASSERT_TRUE(ini.WriteString("setting", "urg", "en"));
        ASSERT_TRUE(ini.WriteString("time", "sha", "ab"));
        std::string after;
        ASSERT_TRUE(ReadWholeFile(path, after));
        EXPECT_EQ(after, "[setting]" + end + "urg=en" + end + "[time]" + end + "date=2024-3-15" + end + "sha=ab" + end);
    }
}

TEST_F(IniFileTest, ASaveWritesThroughALinkAndKeepsTheMode)
{
    fs::create_directories(dir / "real");
    const fs::path target = dir / "real" / "settings.ini";
    ASSERT_TRUE(WriteFileAtomically(target.string(), "[a]\r\nk=1\r\n"));
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The link is relative to the folder it sits in, so a save has to resolve it from there, not
    // from the working directory.
    fs::create_symlink(fs::path("real") / "settings.ini", path); // a relative link
    const fs::path chained = dir / "chained.ini";
    // This link points at the first link, so a save has to follow more than one link to reach the
    // file.
    fs::create_symlink(path, chained);
    for (const fs::path& link : {fs::path(path), chained}) {
        SCOPED_TRACE(link.string());
        IniFile ini(link.string());
        ASSERT_TRUE(ini.WriteString("a", "k", link.filename().string()));
        // The save writes the target through the links instead of replacing the link with a plain
        // file.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(IniFile(target.string()).ReadString("a", "k", "?"), link.filename().string());
        // Each save through a link leaves the target's 0640 mode as it was.
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    // A plain file keeps its mode too; a new one is readable by all.
    ASSERT_TRUE(WriteFileAtomically(target.string(), "x"));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path fresh = dir / "fresh.ini";
    ASSERT_TRUE(WriteFileAtomically(fresh.string(), "x"));
    // A file that did not exist before gets 0644: owner read and write, group and others read.
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // The atomic writes into the real folder leave no temporary file beside settings.ini.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1) << "no file left behind";
}
