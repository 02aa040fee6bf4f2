#include "updater/Download.h"

#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"

#include <QCryptographicHash>

#include <cctype>
#include <fstream>

namespace renovo {
namespace {

} // namespace

std::string NormaliseSha256(std::string_view hex)
{
    const std::size_t a = hex.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos)
        return {};
    const std::size_t b = hex.find_last_not_of(" \t\r\n");
    std::string s(hex.substr(a, b - a + 1));
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) && u < 0x80) && c != '.' && c != '_' && c != '-')
            return false;
    }
    return true;
}

std::string FileSha256(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        hash.addData(QByteArrayView(buffer, static_cast<qsizetype>(in.gcount())));
    if (in.bad())
        return {};
    return hash.result().toHex().toStdString();
}

DownloadResult DownloadFile(const std::string& base, const std::string& folder, const std::string& name,
                            const platform::HttpLimits& limits, const std::optional<std::string>& sha256,
                            const platform::HttpProgress& progress)
{
    DownloadResult result;
    if (!IsPlainFileName(name)) {
        result.status = DownloadStatus::BadName;
        return result;
    }
    const std::string expected = sha256 ? NormaliseSha256(*sha256) : std::string();
    if (sha256 && expected.empty()) {
        // Nothing could be checked, so nothing is fetched to be run.
        result.status = DownloadStatus::ChecksumMissing;
        return result;
    }
    if (!platform::DirectoryExists(folder) && !platform::ForceDirectories(folder)) {
        result.status = DownloadStatus::NoFolder;
        return result;
    }
    platform::SafeFileWriter writer(platform::IncludeTrailingSlash(folder) + name);
    if (!writer.IsOpen()) {
        result.status = DownloadStatus::WriteFailed;
        return result;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    result.http = platform::HttpGet(
        base + name,
        [&](std::string_view piece) {
            hash.addData(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
            return writer.Write(piece);
        },
        limits, progress);
    if (writer.Failed())
        result.status = DownloadStatus::WriteFailed;
    else if (!result.http.Ok())
        result.status = DownloadStatus::Failed;
    else if (result.http.bytes == 0)
        result.status = DownloadStatus::Empty;
    else if (sha256 && hash.result().toHex().toStdString() != expected)
        result.status = DownloadStatus::ChecksumMismatch;
    else if (!writer.Commit())
        result.status = DownloadStatus::WriteFailed;
    else
        result.status = DownloadStatus::Done;
    return result;
}

} // namespace renovo
