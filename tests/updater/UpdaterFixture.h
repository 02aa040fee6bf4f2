#pragma once
// A program folder with "local.ini", an update server on 127.0.0.1 publishing "config.txt" and an
// installer, and a process standing in for the calling program.
#include "platform/base/SafeFile.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"
#include "updater/Download.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace updatertest {

inline std::string Sha256Hex(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

inline std::string InstallerBytes()
{
    std::string s = "#!/bin/sh\n# a new release\n";
    s.resize(200000, 'x');
    return s;
}

struct UpdateSite {
    testsupport::TempFolder program;
    testsupport::LoopbackHttpServer server;
    std::string installer = InstallerBytes();

    void WriteLocalIni(const std::string& date, const std::string& installerName = "kestrane.msi")
    {
        program.Write("local.ini", "[time]\r\ndate=" + date + "\r\n[url]\r\nbase=" + server.Base() + "\r\nmsi=" +
                                       installerName + "\r\n");
    }
    // config.txt with a date and the installer's checksum (none when `sha` is empty).
    void Publish(const std::string& date, const std::string& sha)
    {
        std::string text = "[time]\r\ndate=" + date + "\r\n";
        if (!sha.empty())
            text += "[file]\r\nsha256=" + sha + "\r\n";
        server.Set("/config.txt", testsupport::HttpRoute{200, text});
        server.Set("/kestrane.msi", testsupport::HttpRoute{200, installer});
    }
    void Publish(const std::string& date) { Publish(date, Sha256Hex(installer)); }
    std::string Folder() const { return program.Path(); }
};

// What the stand-in caller does with the close request.
enum class OnCloseRequest {
    Close,  // ends at once
    Ignore, // stays open (its user cancelled the close)
    Hold,   // keeps it pending, as a program does that asks its user first; the test ends it
};

// A copy of a small system program under one of our programs' names, run as the caller.
class StandInCaller {
public:
    StandInCaller(const std::string& folder, const char* name, OnCloseRequest onClose)
    {
        path_ = folder + name;
        std::filesystem::copy_file("/bin/sleep", path_, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (onClose == OnCloseRequest::Ignore)
                ::signal(SIGTERM, SIG_IGN);
            if (onClose == OnCloseRequest::Hold) {
                // A blocked signal stays pending across exec, where /proc shows it.
                sigset_t term;
                sigemptyset(&term);
                sigaddset(&term, SIGTERM);
                ::sigprocmask(SIG_BLOCK, &term, nullptr);
            }
            ::execl(path_.c_str(), name, "60", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The program is running once its executable is the copy.
        const std::string exe = "/proc/" + std::to_string(pid_) + "/exe";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (std::error_code ec; std::filesystem::read_symlink(exe, ec) != path_; ::usleep(5000))
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "waited 60 s for the stand-in caller " << name << " to run";
                break;
            }
    }
    ~StandInCaller()
    {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    StandInCaller(const StandInCaller&) = delete;
    StandInCaller& operator=(const StandInCaller&) = delete;

    pid_t Pid() const { return pid_; }
    // Whether it ended by the close request, waiting up to `wait` for its end (reaps it when it did).
    bool EndedBySigterm(std::chrono::milliseconds wait = std::chrono::milliseconds(0))
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            ::usleep(5000);
        }
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    }

    // Whether a close request has reached it and waits there (OnCloseRequest::Hold).
    bool CloseRequestPending() const
    {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("ShdPnd:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1u) != 0;
        return false;
    }
    // Ends it, as its user's answer to its question would.
    void End() { ::kill(pid_, SIGKILL); }

private:
    std::string path_;
    pid_t pid_ = -1;
};

// The names of the files in a folder, sorted; none for a folder that does not exist.
inline std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace updatertest
