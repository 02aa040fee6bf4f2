/*
 * Tests the drawing-library helpers. It covers the exact-name file search below a folder, reading
 * and writing the CP936 folder list and checking which paths that list can hold, cleaning a
 * project name into one folder name, copying a file so that it replaces the target only when
 * complete, and appending a file extension. The tests that touch the disk build their files in a
 * TempFolder of their own.
 */
#include "current/DrawingLibrary.h"
#include "current/EnsureFileExtension.h"
#include "platform/base/SafeFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using testsupport::TempFolder;

TEST(DrawingLibrary, FindsAFileAnywhereBelowAFolderByItsExactName)
{
    TempFolder tree;
    tree.Write("a/readme.txt", "x");
    const std::string deep = tree.Write("a/b/c/4-72No5A.dwg", "drawing");
    // This name differs from the deep one only in letter case, so finding the deep path, and
    // nothing for the all-upper name below, shows that the match is case-sensitive.
    tree.Write("d/4-72no5a.dwg", "other case");
    EXPECT_EQ(FindFileInTree(tree.Path(), "4-72No5A.dwg"), deep);
    // The folder with or without its final slash gives one separator.
    EXPECT_EQ(FindFileInTree(tree.Path() + "a", "readme.txt"), tree.Path() + "a/readme.txt");
    EXPECT_EQ(FindFileInTree(tree.Path() + "a/", "readme.txt"), tree.Path() + "a/readme.txt");
    EXPECT_EQ(FindFileInTree(tree.Path(), "4-72NO5A.DWG"), "");
    EXPECT_EQ(FindFileInTree(tree.Path(), "c"), ""); // a folder is no drawing
    EXPECT_EQ(FindFileInTree(tree.Path() + "missing", "readme.txt"), "");
    EXPECT_EQ(FindFileInTree(deep, "4-72No5A.dwg"), ""); // a file is no folder
}

TEST(DrawingLibrary, ALinkBackUpTheTreeIsSearchedOnceAndTheSearchEnds)
{
    TempFolder tree;
    fs::create_directories(tree.Path() + "lib/sub");
    // These two links point back up to the tree's own folders and form loops; the search must
    // still end and return empty for a name that is not there.
    fs::create_directory_symlink(tree.Path() + "lib", tree.Path() + "lib/sub/up");
    fs::create_directory_symlink(tree.Path() + "lib/sub", tree.Path() + "lib/sub/self");
    EXPECT_EQ(FindFileInTree(tree.Path() + "lib", "none.dwg"), "");
    // A linked folder that is no loop is searched.
    const std::string elsewhere = tree.Write("store/x.dwg", "drawing");
    // A linked folder outside the tree is searched, and the result is reported under the link's
    // path rather than the target's.
    fs::create_directory_symlink(tree.Path() + "store", tree.Path() + "lib/sub/store");
    EXPECT_EQ(FindFileInTree(tree.Path() + "lib", "x.dwg"), tree.Path() + "lib/sub/store/x.dwg");
    EXPECT_FALSE(elsewhere.empty());
}

TEST(DrawingLibrary, FolderListReadsAndWritesCp936LinesWithCrLf)
{
    TempFolder folder;
    const std::string list = folder.File("lib/dwg.lst");
    EXPECT_TRUE(ReadDrawingFolderList(list).empty());
    const std::vector<std::string> folders = {"/srv/图纸库", "/home/user/dwg"};
    ASSERT_TRUE(WriteDrawingFolderList(list, folders));
    // The Chinese folder name is stored as CP936 bytes, and every line, the last included, ends in
    // CR LF.
    EXPECT_EQ(folder.Read("lib/dwg.lst"), "/srv/\xCD\xBC\xD6\xBD\xBF\xE2\r\n/home/user/dwg\r\n");
    EXPECT_EQ(ReadDrawingFolderList(list), folders);
    // Lines ended by a bare line feed, and a last line without an end, read the same.
    folder.Write("lib/dwg.lst", "/a\n/b");
    EXPECT_EQ(ReadDrawingFolderList(list), (std::vector<std::string>{"/a", "/b"}));
}

// The list holds a folder only when it reads back as the same folder.
TEST(DrawingLibrary, TheFolderListHoldsOnlyPathsThatReadBackTheSame)
{
    // The paths marked false are refused by DrawingFolderListCanHold: characters the test expects
    // not to survive the list's encoding, and CR or LF, which would split a line. Every path
    // marked true must write and read back unchanged.
    const std::pair<std::string, bool> cases[] = {
        {"/srv/图纸库", true},         {"/home/user/dwg", true},      {"/srv/Straße", false},
        {"/srv/ก", false},             {"/srv/图纸😀", false},        {"/srv/two\nlines", false},
        {"/srv/carriage\rreturn", false},
    };
    TempFolder folder;
    const std::string list = folder.File("dwg.lst");
    for (const auto& [path, held] : cases) {
        EXPECT_EQ(DrawingFolderListCanHold(path), held) << path;
        if (!held)
            continue;
        ASSERT_TRUE(WriteDrawingFolderList(list, {path}));
        EXPECT_EQ(ReadDrawingFolderList(list), std::vector<std::string>{path}) << path;
    }
}

TEST(DrawingLibrary, ProjectNamesBecomeOneSafeFolderName)
{
    // Slashes, backslashes, reserved characters and tabs become underscores, and outer spaces are
    // trimmed. A name that is only dots or blank becomes empty, while "..hidden" keeps its dots
    // because it is more than dots.
    const std::pair<const char*, const char*> cases[] = {
        {"体育馆通风", "体育馆通风"},
        {"../../etc", ".._.._etc"},
        {"..", ""},
        {".", ""},
        {"   ", ""},
        {"", ""},
        {" a/b\\c ", "a_b_c"},
        {"x:y*z?\"<>|", "x_y_z_____"},
        {"tab\there", "tab_here"},
        {"..hidden", "..hidden"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(SafeFolderName(name), expected) << name;
}

TEST(DrawingLibrary, CopyReplacesOnlyWithACompleteCopyAndNamesTheFailure)
{
    TempFolder folder;
    const std::string source = folder.Write("src.dwg", std::string(200000, 'd'));
    const std::string target = folder.Write("out/(1)src.dwg", "old");
    std::string error;
    ASSERT_TRUE(platform::CopyFileSafely(source, target, &error)) << error;
    EXPECT_EQ(folder.Read("out/(1)src.dwg"), std::string(200000, 'd'));
    // A missing source, a missing target folder and a folder as source all fail with a reason.
    EXPECT_FALSE(platform::CopyFileSafely(folder.Path() + "none.dwg", target, &error));
    EXPECT_NE(error.find("none.dwg"), std::string::npos);
    EXPECT_FALSE(platform::CopyFileSafely(source, folder.Path() + "no/such/x.dwg", &error));
    EXPECT_NE(error.find("x.dwg"), std::string::npos);
    // A folder as the source fails too, and the read below shows that the target from the good
    // copy survived every failed attempt.
    EXPECT_FALSE(platform::CopyFileSafely(folder.Path() + "out", target, &error));
    EXPECT_EQ(folder.Read("out/(1)src.dwg"), std::string(200000, 'd'));
}

TEST(EnsureFileExtension, AppendsUnlessThePathEndsWithExactlyTheExtension)
{
    // The extension counts as present only when the path ends with it exactly and in the same
    // case. "qnz" without its dot and a half-matching ".grf" both get the full extension appended.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"a.qnz", ".qnz", "a.qnz"},
        {"a.QNZ", ".qnz", "a.QNZ.qnz"},
        {"a", ".qnz", "a.qnz"},
        {"", ".qnz", ".qnz"},
        {"qnz", ".qnz", "qnz.qnz"},
        {"x.out.grf", ".out.grf", "x.out.grf"},
        {"x.grf", ".out.grf", "x.grf.out.grf"},
    };
    for (const auto& [path, extension, expected] : cases)
        EXPECT_EQ(EnsureFileExtension(path, extension), expected) << path;
}
