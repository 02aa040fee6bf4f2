// Fetching the installer: streamed to a temporary file, renamed into place only when complete and
// matching the published checksum.
#include "platform/base/Paths.h"
#include "tests/updater/UpdaterFixture.h"
#include "updater/Download.h"

#include <gtest/gtest.h>

#include <filesystem>

using renovo::DownloadStatus;
using updatertest::FilesIn;

// Each case starts with an older installer already in place, so the test can check that only a
// download that passes the checksum replaces it.
TEST(Download, OnlyAFileMatchingThePublishedChecksumIsKept)
{
    testsupport::TempFolder folder;
    testsupport::LoopbackHttpServer server;
    const std::string installer = updatertest::InstallerBytes();
    const std::string sha = updatertest::Sha256Hex(installer);
    server.Set("/setup.bin", testsupport::HttpRoute{200, installer});
    const std::string upgrade = folder.Path() + "upgrade/";
    platform::HttpLimits limits;

    struct Case {
        const char* what;
        std::optional<std::string> sha;
        DownloadStatus status;
    };
    // The upper-case copy, padded with blanks in the table, expects the checksum comparison to
    // ignore letter case and surrounding spaces.
    std::string upper = sha;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string wrong = sha;
    // Changing one hex digit to a different digit always yields a checksum that differs from the
    // real one, whatever that digit was.
    wrong[10] = wrong[10] == '0' ? '1' : '0';
    const std::vector<Case> table = {
        {"wrong checksum", wrong, DownloadStatus::ChecksumMismatch},
        {"no checksum", std::string(), DownloadStatus::ChecksumMissing},
        {"blank checksum", std::string("  "), DownloadStatus::ChecksumMissing},
        {"checksum in capitals with blanks", " " + upper + " ", DownloadStatus::Done},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // The older file is written again before every case, so each case starts from the same
        // known contents.
        folder.Write("upgrade/setup.bin", "the previous installer");
        const auto result = renovo::DownloadFile(server.Base(), upgrade, "setup.bin", limits, c.sha);
        EXPECT_EQ(result.status, c.status);
        // Nothing but the final file: a failed download leaves the earlier file as it was.
        EXPECT_EQ(FilesIn(upgrade), std::vector<std::string>{"setup.bin"});
        EXPECT_EQ(folder.Read("upgrade/setup.bin"), c.status == DownloadStatus::Done ? installer : "the previous installer");
    }
    // The last case succeeds, so the file left on disk must hash to the published checksum.
    EXPECT_EQ(renovo::FileSha256(upgrade + "setup.bin"), sha);
}

TEST(Download, FailuresLeaveNothingBehind)
{
    testsupport::TempFolder folder;
    testsupport::LoopbackHttpServer server;
    // The 3 MiB body is three times the 1 MiB maxBytes limit set below, so that download must
    // fail.
    const std::string big(3 * 1024 * 1024, 'b');
    server.Set("/big.bin", testsupport::HttpRoute{200, big, {}, true});
    server.Set("/empty.bin", testsupport::HttpRoute{200, ""});
    platform::HttpLimits limits;
    limits.maxBytes = 1024 * 1024;
    const std::string upgrade = folder.Path() + "upgrade/";
    struct Case {
        const char* name;
        DownloadStatus status;
    };
    // The four cases are a route the server lacks, a body over the limit, an empty body, and a
    // name that leads out of the folder.
    for (const Case& c : {Case{"missing.bin", DownloadStatus::Failed}, Case{"big.bin", DownloadStatus::Failed},
                          Case{"empty.bin", DownloadStatus::Empty}, Case{"../escape.bin", DownloadStatus::BadName}}) {
        SCOPED_TRACE(c.name);
        const auto result = renovo::DownloadFile(server.Base(), upgrade, c.name, limits, std::nullopt);
        EXPECT_EQ(result.status, c.status);
        // The upgrade folder must not even be created when the download fails.
        EXPECT_FALSE(platform::DirectoryExists(upgrade)) << "made for nothing";
    }
    // "../escape.bin" must not be written one level above the upgrade folder.
    EXPECT_FALSE(platform::FileExists(folder.Path() + "escape.bin"));
}

// The progress handler stops a download part-way: it is cancelled, not failed, and leaves nothing.
TEST(Download, AStoppedDownloadIsCancelled)
{
    testsupport::TempFolder folder;
    testsupport::LoopbackHttpServer server;
    server.Set("/setup.bin", testsupport::HttpRoute{200, std::string(2 * 1024 * 1024, 's'), {}, true});
    const std::string upgrade = folder.Path() + "upgrade/";
    const auto result = renovo::DownloadFile(server.Base(), upgrade, "setup.bin", {}, std::nullopt,
                                             [](std::uint64_t received, std::uint64_t) { return received < 512 * 1024; });
    EXPECT_EQ(result.status, DownloadStatus::Cancelled);
    // A nonzero byte count shows the download stopped part-way, not before it began.
    EXPECT_GT(result.http.bytes, 0u);
    EXPECT_FALSE(platform::DirectoryExists(upgrade));
}

TEST(Download, PlainFileNames)
{
    for (const char* good : {"kestrane.msi", "Setup_2.1-x64.bin", "config.txt", "a"})
        EXPECT_TRUE(renovo::IsPlainFileName(good)) << good;
    // Rejected names include dot names, either path separator, spaces, non-ASCII bytes and shell
    // characters.
    for (const char* bad : {"", ".", "..", "../a", "a/b", "a\\b", "a b", "\xe5\x8d\x87\xe7\xba\xa7.msi", "a;b", "$(x)"})
        EXPECT_FALSE(renovo::IsPlainFileName(bad)) << bad;
}
