#pragma once
// One file of the update folder on the server, fetched into a local folder: streamed into a
// temporary file beside its place, checked, and renamed into place only when complete (and, for
// the installer, when its SHA-256 matches the published one). A failure leaves no file behind and
// whatever was there before untouched. The local folder is made only once bytes arrive, and one
// made for a download that then fails is removed again: a server that cannot be reached leaves
// no empty folder behind.
#include "platform/http/HttpClient.h"

#include <optional>
#include <string>
#include <string_view>

namespace renovo {

enum class DownloadStatus {
    Done,
    BadName,          // not a plain file name
    NoFolder,         // the target folder could not be made
    Failed,           // the server could not be reached, answered no success, too big, too slow
    Empty,            // the answer had no body
    ChecksumMissing,  // no published checksum to check against
    ChecksumMismatch, // the bytes are not the published ones
    WriteFailed,      // the file could not be written
    Cancelled,        // the progress handler stopped the download
};

struct DownloadResult {
    DownloadStatus status = DownloadStatus::Failed;
    platform::HttpResult http;
    bool Ok() const { return status == DownloadStatus::Done; }
};

// Letters, digits, '.', '_' and '-' only, not "." or "..": a name that stays inside its folder and
// means the same as one program argument.
bool IsPlainFileName(std::string_view name);
// A published checksum as compared: blanks around it dropped, lower case.
std::string NormaliseSha256(std::string_view hex);
// The lower-case hex SHA-256 of a file's bytes; empty when it cannot be read.
std::string FileSha256(const std::string& path);

// base + name into folder + name. With `sha256` (hex, any case) the bytes must match it; an empty
// expected text counts as no published checksum.
DownloadResult DownloadFile(const std::string& base, const std::string& folder, const std::string& name,
                            const platform::HttpLimits& limits, const std::optional<std::string>& sha256,
                            const platform::HttpProgress& progress = {});

} // namespace renovo
