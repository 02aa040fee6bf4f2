#pragma once
// The updater's work without its window: the release check against the update server, the
// installer's download and check, the close of the calling program and the installer run.
//
// Files, all in the program folder: "local.ini" ([time] date: the installed release; [url] base:
// the update folder's address, file names appended to it; [url] msi: the installer's name) and the
// folder "upgrade/", into which "config.txt" ([time] date: the published release; [file] sha256:
// the installer's checksum) and the installer are downloaded.
//
// Running the installer: the verified file is made executable for its owner and run as a program
// with the program folder as its one argument and "upgrade/" as its working folder; the updater
// waits for it, and an exit code of 0 is success. Only then is the new release date recorded; a
// date that cannot be written is reported, since the same release would be offered again.
#include "platform/http/HttpClient.h"
#include "updater/CallerProcess.h"
#include "updater/Download.h"

#include <chrono>
#include <functional>
#include <string>

namespace renovo {

inline constexpr const char* kDefaultReleaseDate = "2012-1-1";
inline constexpr const char* kDefaultInstallerName = "kestrane.msi";
// No server is asked unless "local.ini" names one.
inline constexpr const char* kBuiltInBaseAddress = "";

struct LocalSettings {
    std::string installedDateText = kDefaultReleaseDate;
    std::string baseAddress = kBuiltInBaseAddress;
    std::string installerName = kDefaultInstallerName;
};
LocalSettings ReadLocalSettings(const std::string& programFolder);

struct UpdateLimits {
    // Both fail when they stay below 1 KiB/s for a minute.
    platform::HttpLimits config{64u * 1024u, 15, 1024, 60};
    platform::HttpLimits installer{4ull * 1024u * 1024u * 1024u, 15, 1024, 60};
    // How long the calling program is given to close (its user may be answering its save question).
    std::chrono::milliseconds callerClose{std::chrono::minutes(2)};
};

enum class InstallStatus {
    Installed,   // ran and reported success; the new date is recorded
    NotRecorded, // ran and reported success, but the new date could not be written to "local.ini"
    NotStarted,  // could not be started, or ended by a signal
    Failed,      // ran and reported failure (exit code other than 0)
};

class CRenovoUpdate {
public:
    explicit CRenovoUpdate(std::string programFolder, UpdateLimits limits = {});

    // Reads "local.ini", fetches "config.txt" and compares the dates; true only when the server's
    // release is later than the installed one. Silent: any failure answers false.
    bool CheckForNewRelease();

    DownloadResult DownloadInstaller(const platform::HttpProgress& progress);
    CloseOutcome CloseCaller(long long pid, const std::function<void()>& whileWaiting) const;
    // Whether `pid` runs one of our programs from this program folder.
    bool CallerRuns(long long pid) const;
    InstallStatus RunInstaller(const std::function<void()>& whileWaiting);

    // The installer's address for the browser: base + name when it is an http(s) address and the
    // name is plain; empty otherwise.
    std::string SeparateDownloadAddress() const;

    const LocalSettings& Settings() const { return settings_; }
    int InstalledDate() const { return installedDate_; }
    int PublishedDate() const { return publishedDate_; }
    const std::string& PublishedSha256() const { return publishedSha256_; }
    std::string UpgradeFolder() const { return programFolder_ + "upgrade/"; }
    std::string InstallerPath() const { return UpgradeFolder() + settings_.installerName; }
    std::string LocalIniPath() const;

private:
    std::string programFolder_;
    UpdateLimits limits_;
    LocalSettings settings_;
    int installedDate_ = 0;
    int publishedDate_ = 0;
    std::string publishedSha256_;
};

} // namespace renovo
