/*
 * CRenovoUpdate carries one update through. CheckForNewRelease must run first: it reads local.ini,
 * downloads config.txt into the upgrade folder and stores the settings, the published date and the
 * checksum that DownloadInstaller and RunInstaller then use. RunInstaller checks the installer's
 * bytes again, makes the file executable only for its owner, runs it with the program folder as
 * its argument and, on a zero exit code, writes the published date into local.ini. CloseCaller and
 * CallerRuns forward to the CallerProcess functions with the program folder.
 */
#include "updater/RenovoUpdate.h"

#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "updater/PublishedRelease.h"
#include "updater/ReleaseDate.h"

#include <cctype>
#include <filesystem>

namespace renovo {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

std::string LocalIni(const std::string& programFolder)
{
    // local.ini is found whatever the case of its file name.
    return platform::ResolveCaseInsensitive(programFolder + "local.ini");
}

} // namespace

LocalSettings ReadLocalSettings(const std::string& programFolder)
{
    const platform::IniFile ini(LocalIni(programFolder));
    LocalSettings s;
    // Missing keys take the built-in defaults.
    s.installedDateText = ini.ReadString("time", "date", kDefaultReleaseDate);
    s.baseAddress = ini.ReadString("url", "base", kBuiltInBaseAddress);
    s.installerName = ini.ReadString("url", "msi", kDefaultInstallerName);
    return s;
}

CRenovoUpdate::CRenovoUpdate(std::string programFolder, UpdateLimits limits)
    : programFolder_(platform::IncludeTrailingSlash(programFolder)), limits_(limits)
{
}

std::string CRenovoUpdate::LocalIniPath() const { return LocalIni(programFolder_); }

bool CRenovoUpdate::CheckForNewRelease()
{
    settings_ = ReadLocalSettings(programFolder_);
    // Reset first because ParseDate leaves its target unchanged on failure. An installed date that
    // does not parse stays 0, so any published date that parses counts as newer.
    installedDate_ = 0;
    ParseDate(installedDate_, settings_.installedDateText);
    // An installer that could not be fetched safely is not offered.
    if (settings_.baseAddress.empty() || !IsPlainFileName(settings_.installerName))
        return false;
    // config.txt itself is fetched with no checksum.
    if (!DownloadFile(settings_.baseAddress, UpgradeFolder(), "config.txt", limits_.config, std::nullopt).Ok())
        return false;
    const PublishedRelease published = ReadPublishedRelease(UpgradeFolder() + "config.txt");
    publishedDate_ = published.date;
    publishedSha256_ = published.sha256;
    // Strictly later only: a published date equal to the installed one offers nothing, and a
    // published date that does not parse (0) never does.
    return publishedDate_ > installedDate_;
}

DownloadResult CRenovoUpdate::DownloadInstaller(const platform::HttpProgress& progress)
{
    // The checksum is passed as a present optional, so an empty published checksum gives
    // ChecksumMissing rather than an unchecked download.
    return DownloadFile(settings_.baseAddress, UpgradeFolder(), settings_.installerName, limits_.installer,
                        publishedSha256_, progress);
}

CloseOutcome CRenovoUpdate::CloseCaller(long long pid, const std::function<void()>& whileWaiting) const
{
    // limits_.callerClose bounds how long the close waits.
    return renovo::CloseCaller(pid, programFolder_, limits_.callerClose, whileWaiting);
}

bool CRenovoUpdate::CallerRuns(long long pid) const { return !HasEnded(pid, programFolder_); }

InstallStatus CRenovoUpdate::RunInstaller(const std::function<void()>& whileWaiting)
{
    // Checked once more right before the run: the file is the one whose bytes were verified.
    if (!IsPlainFileName(settings_.installerName) || publishedSha256_.empty() ||
        FileSha256(InstallerPath()) != NormaliseSha256(publishedSha256_))
        return InstallStatus::NotStarted;
    std::error_code ec;
    // Replaces all permissions with read, write and execute for the owner only; group and others
    // get none.
    std::filesystem::permissions(InstallerPath(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    if (ec)
        return InstallStatus::NotStarted;
    // The installer gets the program folder as its only argument and runs in the upgrade folder.
    // An empty result means it could not be started.
    const auto code = platform::RunProgramAndWait(InstallerPath(), {programFolder_}, UpgradeFolder(), whileWaiting);
    if (!code)
        return InstallStatus::NotStarted;
    // A nonzero exit leaves the installed date unchanged, so the next check offers the release
    // again.
    if (*code != 0)
        return InstallStatus::Failed;
    // The recorded date equals the published one, so the next CheckForNewRelease finds nothing
    // newer.
    if (!platform::IniFile(LocalIniPath()).WriteString("time", "date", FormatDate(publishedDate_)))
        return InstallStatus::NotRecorded;
    return InstallStatus::Installed;
}

std::string CRenovoUpdate::SeparateDownloadAddress() const
{
    const std::string& base = settings_.baseAddress;
    if (!IsPlainFileName(settings_.installerName))
        return {};
    // Only http or https addresses yield a link; anything else gives an empty string.
    if (!StartsWithNoCase(base, "https://") && !StartsWithNoCase(base, "http://"))
        return {};
    return base + settings_.installerName;
}

} // namespace renovo
