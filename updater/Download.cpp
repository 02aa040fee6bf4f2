/*
 * Fetches one named file from a base address into a folder. Each received piece is fed both to a
 * SHA-256 hash and to an IncomingFile, which creates the folder and a temporary writer only when
 * the first piece arrives. After the transfer, DownloadFile picks one status in a fixed priority:
 * local file error, cancellation, HTTP failure, empty body, checksum mismatch, failed commit. The
 * temporary file is committed into place only when every earlier check has passed. IsPlainFileName
 * vets the name before any path is built from it, and FileSha256 with NormaliseSha256 lets an
 * already downloaded file be checked again the same way.
 */
#include "updater/Download.h"

#include "platform/base/OutputFolder.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"

#include <QCryptographicHash>

#include <cctype>
#include <fstream>
#include <memory>
#include <optional>

namespace renovo {
namespace {

// The file being fetched: its folder is made and its temporary file opened with the first bytes,
// so a download that brings nothing leaves no folder behind.
class IncomingFile {
public:
    // Construction touches nothing on disk.
    IncomingFile(std::string folder, std::string name) : folderPath_(std::move(folder)), name_(std::move(name)) {}

    bool Write(std::string_view piece)
    {
        // The first piece opens the folder and the writer, and a failure there leaves its status
        // set.
        if (!writer_ && !Open())
            return false;
        if (writer_->Write(piece))
            return true;
        // The status is kept, so DownloadFile reports WriteFailed ahead of any HTTP error that
        // follows.
        status_ = DownloadStatus::WriteFailed;
        return false;
    }
    // Gives false when no byte ever arrived, because then no writer exists.
    bool Commit() { return writer_ && writer_->Commit(); }
    // Done while nothing went wrong on this side.
    DownloadStatus Status() const { return status_; }

private:
    bool Open()
    {
        folder_.emplace(folderPath_);
        if (!folder_->Usable()) {
            status_ = DownloadStatus::NoFolder;
            return false;
        }
        // The writer's temporary file sits beside the final name, so the commit replaces the file
        // in the same folder.
        writer_ = std::make_unique<platform::SafeFileWriter>(platform::IncludeTrailingSlash(folderPath_) + name_);
        if (writer_->IsOpen())
            return true;
        status_ = DownloadStatus::WriteFailed;
        return false;
    }

    std::string folderPath_;
    std::string name_;
    // Declared before the writer, so an uncommitted temporary file is gone before the folder
    // made for it is removed.
    std::optional<platform::OutputFolder> folder_;
    std::unique_ptr<platform::SafeFileWriter> writer_;
    // Starts as Done, meaning nothing has gone wrong locally; only failures overwrite it.
    DownloadStatus status_ = DownloadStatus::Done;
};

} // namespace

std::string NormaliseSha256(std::string_view hex)
{
    // " AbC\n" becomes "abc". An all-blank text gives an empty string, which DownloadFile treats
    // as ChecksumMissing.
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
        // isalnum alone may accept letters above 0x7F in some locales, so u < 0x80 keeps the name
        // ASCII. "setup-1.2_x.bin" passes; "../a" fails on '/', and "a b" fails on the blank.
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
    // The last short read sets failbit but leaves gcount above 0, so the final partial chunk is
    // still hashed. A 100 KiB file reads as one 64 KiB chunk and one 36 KiB chunk.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        hash.addData(QByteArrayView(buffer, static_cast<qsizetype>(in.gcount())));
    // bad() tells a read error apart from an ordinary end of file.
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
    // Without sha256, expected stays empty and no comparison is made below.
    const std::string expected = sha256 ? NormaliseSha256(*sha256) : std::string();
    if (sha256 && expected.empty()) {
        // Nothing could be checked, so nothing is fetched to be run.
        result.status = DownloadStatus::ChecksumMissing;
        return result;
    }
    IncomingFile file(folder, name);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    result.http = platform::HttpGet(
        base + name,
        [&](std::string_view piece) {
            // Hashing the pieces as they arrive avoids reading the file a second time.
            hash.addData(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
            return file.Write(piece);
        },
        limits, progress);
    // The first failing check decides the status. Commit is attempted only when all the checks
    // before it passed.
    if (file.Status() != DownloadStatus::Done)
        result.status = file.Status();
    else if (result.http.error == platform::HttpError::Stopped)
        result.status = DownloadStatus::Cancelled;
    else if (!result.http.Ok())
        result.status = DownloadStatus::Failed;
    else if (result.http.bytes == 0)
        result.status = DownloadStatus::Empty;
    else if (sha256 && hash.result().toHex().toStdString() != expected)
        result.status = DownloadStatus::ChecksumMismatch;
    else if (!file.Commit())
        result.status = DownloadStatus::WriteFailed;
    else
        result.status = DownloadStatus::Done;
    // For any status but Done, the file is destroyed here without a commit.
    return result;
}

} // namespace renovo
