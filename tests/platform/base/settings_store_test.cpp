// The settings store keeps what it is given or refuses it: every write that reports success reads
// back as it was written, and a refused write leaves the file as it was.
#include "platform/base/SettingsStore.h"

#include "platform/base/SafeFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TempFolder;

class SettingsStoreTest : public ::testing::Test {
protected:
    // SetUp runs after the members are built, so file already names a path inside this test's own
    // folder.
    void SetUp() override { platform::SetSettingsFile(file); }
    void TearDown() override { platform::SetSettingsFile(""); }
    std::string Bytes() const
    {
        std::string bytes;
        platform::ReadWholeFile(file, bytes);
        return bytes;
    }

    // folder is declared before file, so it is built first and file's initializer can ask it for a
    // path.
    TempFolder folder;
    std::string file = folder.File("norvo/registry.ini");
};

TEST_F(SettingsStoreTest, WhatIsWrittenReadsBackOrIsRefused)
{
    auto key = platform::SettingsKey::Open("\\Software\\Soft Gold\\CS_Plugins", true);
    ASSERT_TRUE(key);
    const struct {
        const char* what;
        std::string name, value;
        bool stored;
    } cases[] = {
        {"inner blanks and Chinese", "Search Paths", "/opt/程序 一/fonts/", true},
        {"an empty value", "Empty", "", true},
        {"= and ; inside a value", "Mixed", "a=b; c", true},
        {"a name with a leading blank", " Lead", "x", false},
        {"a name with a trailing blank", "Trail ", "x", false},
        {"a name read as a comment", ";Comment", "x", false},
        {"a name read as a section", "[Section", "x", false},
        {"= in a name", "a=b", "x", false},
        {"an empty name", "", "x", false},
        {"a line break in a name", "a\r\nb", "x", false},
        {"a line break in a value", "Name", "two\nlines", false},
        {"blanks around a value", "Name", " padded ", false},
        {"a name outside code page 936", "\xF0\x9F\x98\x80", "x", false},
        {"a value outside code page 936", "Name", "caf\xC3\xA9 \xF0\x9F\x98\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The snapshot is taken per case, so a refused write is compared with the file as the
        // earlier accepted cases left it.
        const std::string before = Bytes();
        EXPECT_EQ(key->WriteString(c.name, c.value), c.stored);
        if (c.stored) {
            // Different case, no leading separator: each read-back also checks that lookup ignores
            // both.
            auto again = platform::SettingsKey::Open("software\\soft gold\\cs_plugins", false);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->ReadString(c.name), c.value);
        } else {
            EXPECT_EQ(Bytes(), before) << "a refused write leaves the file";
            EXPECT_FALSE(key->ValueExists(c.name));
        }
    }
    // Only the three accepted names remain, in the order they were written, so no refused write
    // left a name behind.
    EXPECT_EQ(key->ValueNames(), (std::vector<std::string>{"Search Paths", "Empty", "Mixed"}));
}

TEST_F(SettingsStoreTest, KeyPathsThatCouldNotBeFoundAgainAreRefused)
{
    for (const char* path : {" \\Software\\X", "\\Software\\X ", "\\Software\\X\t", "\\Software\\\xF0\x9F\x98\x80",
                             "\\Software\\[X]"}) {
        SCOPED_TRACE(path);
        // Even with create set to true, each path is refused, and Bytes stays empty because no
        // header was written.
        EXPECT_FALSE(platform::SettingsKey::Open(path, true));
        EXPECT_FALSE(platform::SettingsKey::KeyExists(path));
        EXPECT_EQ(Bytes(), "") << "nothing is written";
    }
    // A key made twice is one header; an inner blank is part of the name.
    ASSERT_TRUE(platform::SettingsKey::Open("\\Software\\ Odd Name\\X", true));
    ASSERT_TRUE(platform::SettingsKey::Open("Software/ Odd Name/X/", true));
    EXPECT_EQ(Bytes(), "[Software\\ Odd Name\\X]\r\n");
    EXPECT_TRUE(platform::SettingsKey::KeyExists("\\software\\ odd name\\x"));
    // Lookup ignores case but keeps the inner blank, so the name without it is another key.
    EXPECT_FALSE(platform::SettingsKey::KeyExists("\\Software\\Odd Name\\X"));
}

} // namespace
