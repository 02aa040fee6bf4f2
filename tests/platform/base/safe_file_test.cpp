#include "platform/base/SafeFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every way of reading a file, each true when it took the file.
struct ReadWay {
    const char* name;
    std::function<bool(const std::string& path, std::uint64_t limit)> read;
};

const ReadWay kReadWays[] = {
    {"ReadWholeFile",
     [](const std::string& path, std::uint64_t limit) {
         std::string bytes = "kept";
         const bool ok = platform::ReadWholeFile(path, bytes, limit);
         EXPECT_TRUE(ok || bytes == "kept") << "a refused read changed the caller's bytes";
         return ok;
     }},
    {"FileBytes",
     [](const std::string& path, std::uint64_t limit) {
         platform::FileBytes file;
         const bool ok = file.Open(path, limit);
         EXPECT_TRUE(ok || file.Bytes().empty());
         return ok;
     }},
    {"IsReadableFile", [](const std::string& path, std::uint64_t limit) { return platform::IsReadableFile(path, limit); }},
};

class SafeFileReading : public ::testing::Test {
protected:
    testsupport::TempFolder folder;
};

TEST_F(SafeFileReading, OnlyRegularFilesWithinTheLimitAreRead)
{
    const std::string regular = folder.Write("a.txt", "twelve bytes");
    ASSERT_EQ(::symlink(regular.c_str(), folder.File("link.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", folder.File("zero").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/urandom", folder.File("urandom").c_str()), 0);
    ASSERT_EQ(::symlink(folder.File("pipe").c_str(), folder.File("link-to-pipe").c_str()), 0);
    // A file whose size no reader takes, without taking the disk space.
    const std::string huge = folder.File("huge");
    {
        const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(platform::DefaultReadLimit + 1)), 0);
        ::close(fd);
    }
    struct Case {
        const char* name;
        std::string path;
        std::uint64_t limit;
        bool read;
    };
    const Case cases[] = {
        {"a regular file", regular, platform::DefaultReadLimit, true},
        {"a link to a regular file", folder.File("link.txt"), platform::DefaultReadLimit, true},
        {"a file exactly at the limit", regular, 12, true},
        {"a file one byte over the limit", regular, 11, false},
        {"a file over the default limit", huge, platform::DefaultReadLimit, false},
        {"a named pipe", folder.File("pipe"), platform::DefaultReadLimit, false},
        {"a link to a named pipe", folder.File("link-to-pipe"), platform::DefaultReadLimit, false},
        {"a link to /dev/zero", folder.File("zero"), platform::DefaultReadLimit, false},
        {"a link to /dev/urandom", folder.File("urandom"), platform::DefaultReadLimit, false},
        {"a folder", folder.Path(), platform::DefaultReadLimit, false},
        {"a missing file", folder.File("none"), platform::DefaultReadLimit, false},
    };
    for (const ReadWay& way : kReadWays)
        for (const Case& c : cases)
            EXPECT_EQ(way.read(c.path, c.limit), c.read) << way.name << ": " << c.name;

    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(folder.File("link.txt"), bytes));
    EXPECT_EQ(bytes, "twelve bytes");
    platform::FileBytes mapped;
    ASSERT_TRUE(mapped.Open(regular, 12));
    EXPECT_EQ(mapped.Bytes(), "twelve bytes");
}

TEST_F(SafeFileReading, TheStartOfAFileAndCopiesTakeRegularFilesOnly)
{
    const std::string regular = folder.Write("a.dxf", "  0\nSECTION\n");
    ASSERT_EQ(::mkfifo(folder.File("pipe.dxf").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", folder.File("zero.dxf").c_str()), 0);

    std::string start;
    ASSERT_TRUE(platform::ReadFileStart(regular, 4, start));
    EXPECT_EQ(start, "  0\n");
    ASSERT_TRUE(platform::ReadFileStart(regular, 256, start));
    EXPECT_EQ(start, "  0\nSECTION\n");

    const std::string target = folder.Write("copy.dxf", "before");
    for (const char* special : {"pipe.dxf", "zero.dxf"}) {
        EXPECT_FALSE(platform::ReadFileStart(folder.File(special), 4, start)) << special;
        std::string error;
        EXPECT_FALSE(platform::CopyFileSafely(folder.File(special), target, &error)) << special;
        EXPECT_NE(error.find(special), std::string::npos) << error;
        EXPECT_EQ(folder.Read("copy.dxf"), "before") << special;
    }
    ASSERT_TRUE(platform::CopyFileSafely(regular, target));
    EXPECT_EQ(folder.Read("copy.dxf"), "  0\nSECTION\n");
}

// Another program changes the file after the reader measured it (a sync client, a copy over the
// file). A whole read takes what the file holds when it reads. The bytes for a parse are never a
// fault, however much of the file is cut off, before or during the parse; they say they are not
// the file's any more.
TEST_F(SafeFileReading, AFileChangedWhileItIsReadIsNeverAFault)
{
    std::string whole;
    for (int i = 0; whole.size() < 5 * 4096 + 123; ++i)
        whole += std::to_string(i) + ",";
    const auto writeAt = [](const std::string& path, off_t at, const std::string& bytes) {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    };
    struct Change {
        const char* name;
        std::function<void(const std::string& path)> change;
        std::string read; // what a whole read then finds
    };
    const Change changes[] = {
        {"cut at a page's end", [](const std::string& path) { ::truncate(path.c_str(), 4096); }, whole.substr(0, 4096)},
        {"cut inside a page", [](const std::string& path) { ::truncate(path.c_str(), 5000); }, whole.substr(0, 5000)},
        {"emptied", [](const std::string& path) { ::truncate(path.c_str(), 0); }, ""},
        {"grown", [&](const std::string& path) { writeAt(path, static_cast<off_t>(whole.size()), "more"); },
         whole + "more"},
        {"written over", [&](const std::string& path) { writeAt(path, 10, "XXXX"); },
         whole.substr(0, 10) + "XXXX" + whole.substr(14)},
        // As cp -p, rsync --inplace -t or touch -r leave it: same size, the old modification time.
        {"written over, its time put back",
         [&](const std::string& path) {
             struct stat before {};
             ASSERT_EQ(::stat(path.c_str(), &before), 0);
             // Later than the open, as a writer is: the write shows in the file's change time,
             // which the file system's clock gives in coarse ticks.
             ASSERT_TRUE(testsupport::WaitFor(
                 "a write to show in the file's change time",
                 [&] {
                     writeAt(path, 10, "XXXX");
                     struct stat now {};
                     return ::stat(path.c_str(), &now) == 0 && (now.st_ctim.tv_sec != before.st_ctim.tv_sec ||
                                                                now.st_ctim.tv_nsec != before.st_ctim.tv_nsec);
                 },
                 testsupport::EventLoop::Held));
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         },
         whole.substr(0, 10) + "XXXX" + whole.substr(14)},
    };
    // A file written long ago: any write now gives it another modification time.
    const auto writeWhole = [&] {
        const std::string path = folder.Write("changing.qnz", whole);
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        return path;
    };
    const auto touchAll = [](std::string_view bytes) { return std::count(bytes.begin(), bytes.end(), ','); };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        std::string path = writeWhole();
        {
            platform::ScopedChangeWhileReading changing(c.change);
            std::string bytes;
            ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
            EXPECT_EQ(bytes, c.read);
        }
        path = writeWhole();
        platform::FileBytes file;
        {
            platform::ScopedChangeWhileReading changing(c.change);
            ASSERT_TRUE(file.Open(path));
        }
        EXPECT_LE(touchAll(file.Bytes()), touchAll(whole));
        EXPECT_FALSE(file.Intact());
    }

    // Cut while the bytes are parsed.
    const std::string path = writeWhole();
    platform::FileBytes file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Bytes(), whole);
    EXPECT_TRUE(file.Intact());
    ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
    EXPECT_EQ(file.Bytes().substr(0, 4096), whole.substr(0, 4096));
    EXPECT_EQ(touchAll(file.Bytes().substr(4096)), 0) << "what was cut off reads as zeros";
    EXPECT_FALSE(file.Intact());
}

// How a child that met a bus error nobody handles ends: killed by the signal, or, where a sanitizer
// runs, through its report.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kBusErrorReport = "BUS";
bool DiedOfBusError(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 1; }
#else
constexpr const char* kBusErrorReport = "";
bool DiedOfBusError(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS; }
#endif

// Exit codes of the children below: one that read on without a fault, one whose set-up failed.
constexpr int kReadOn = 42;
constexpr int kSetUpFailed = 43;

// A bus error in any other mapping still ends the program as it always did (or goes to the
// sanitizer's report where one runs): only the bytes of a file being parsed read as zeros.
TEST_F(SafeFileReading, ABusErrorElsewhereStillEndsTheProgram)
{
    const std::string path = folder.Write("other.bin", std::string(3 * 4096, 'x'));
    platform::FileBytes parsed;
    ASSERT_TRUE(parsed.Open(path));
    EXPECT_EXIT(
        {
            const int fd = ::open(path.c_str(), O_RDWR);
            const auto* map = static_cast<const volatile char*>(::mmap(nullptr, 3 * 4096, PROT_READ, MAP_SHARED, fd, 0));
            if (fd < 0 || map == MAP_FAILED || ::ftruncate(fd, 0) != 0)
                std::_Exit(kSetUpFailed);
            const char lost = map[2 * 4096];
            static_cast<void>(lost);
            std::_Exit(kReadOn);
        },
        DiedOfBusError, kBusErrorReport);
}

// A bus error another process sends is no fault in a file being read: it ends the program as it
// would without the guard, and is not taken for one.
TEST_F(SafeFileReading, ABusErrorSentByAnotherProcessEndsTheProgram)
{
    const std::string path = folder.Write("parsed.bin", std::string(3 * 4096, 'x'));
    platform::FileBytes parsed;
    ASSERT_TRUE(parsed.Open(path));
    EXPECT_EXIT(
        {
            if (::kill(::getpid(), SIGBUS) != 0)
                std::_Exit(kSetUpFailed);
            std::_Exit(kReadOn);
        },
        DiedOfBusError, kBusErrorReport);
}

// Where the program handles bus errors itself, a sent one goes to its handler; where it ignores
// them, a sent one is ignored. Either way the guard stays: a file cut short afterwards still reads
// as zeros instead of ending the program.
int sentBusErrors = 0;

TEST_F(SafeFileReading, ABusErrorSentToAProgramThatHandlesOrIgnoresItLeavesTheGuardInPlace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the guard installs once per process: a fresh one
    const struct {
        const char* what;
        void (*handler)(int);
        int handled; // sent bus errors the program's handler counts
    } cases[] = {
        {"handled", [](int) { ++sentBusErrors; }, 1},
        {"ignored", SIG_IGN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.Write(std::string(c.what) + ".bin", std::string(3 * 4096, 'x'));
        EXPECT_EXIT(
            {
                struct sigaction own {};
                own.sa_handler = c.handler;
                sigemptyset(&own.sa_mask);
                if (::sigaction(SIGBUS, &own, nullptr) != 0)
                    std::_Exit(kSetUpFailed);
                platform::FileBytes file;
                if (!file.Open(path) || ::kill(::getpid(), SIGBUS) != 0 || sentBusErrors != c.handled ||
                    ::truncate(path.c_str(), 0) != 0)
                    std::_Exit(kSetUpFailed);
                const std::string_view bytes = file.Bytes();
                const bool zeros = bytes.size() == 3 * 4096 && bytes.find_first_not_of('\0') == std::string_view::npos;
                std::_Exit(zeros && !file.Intact() ? kReadOn : kSetUpFailed);
            },
            ::testing::ExitedWithCode(kReadOn), "");
    }
}

} // namespace
