#pragma once
// The project file "*.qnz": a signature text, the format version, the view settings (versions 5
// and above), the header block and the item records. Version 6 is written; every lower version is
// read (version 5 kept its view settings as numbers, version 4 and below had none).
//
// Reading works on the whole file's bytes and fills a separate content object, so a damaged file
// never touches the open project; only a complete read is taken over.
#include "project/CBaseInfo.h"
#include "project/FanSelItem.h"
#include "project/RecordText.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace project {

inline constexpr std::int32_t ProjectFormatVersion = 6;
// The 20 code-page-936 bytes of the signature text "*&%GJ岚@￥朔%汀#%&&^".
inline constexpr std::string_view ProjectSignatureBytes = "*&%GJ\xE1\xB0@\xA3\xA4\xCB\xB7%\xCD\xA1#%&&^";

// Norvo's project files share the extension; they open with the word "GARVEN" as a text.
inline constexpr std::string_view NorvoProjectFileStart = std::string_view("\x06\0\0\0GARVEN", 10);

// Everything a project file holds.
struct ProjectFileContent {
    std::int32_t version = ProjectFormatVersion;
    CBaseInfo header;
    TextMap viewSettings{"0"};
    std::vector<std::unique_ptr<FanSelItem>> items;
};

// Receives the bytes of a file piece by piece, in order; false stops the writing.
using ByteSink = std::function<bool(std::string_view bytes)>;

// Writes a version-6 file of that project to the sink, in pieces of a few hundred kilobytes, so
// a large project goes to its file without being held in memory whole. False when the sink failed.
bool EncodeProjectFile(const CBaseInfo& header, const TextMap& viewSettings, const CMyList<FanSelItem>& items,
                       const ByteSink& sink);
// The bytes of a version-6 file of that project.
std::string EncodeProjectFile(const CBaseInfo& header, const TextMap& viewSettings, const CMyList<FanSelItem>& items);
// Every text of that project's file that code page 936 cannot hold, named by item and field, in the
// order written: the writer goes through the project as for the file, without building it.
UnstorableTexts TextsTheFileCannotHold(const CBaseInfo& header, const TextMap& viewSettings,
                                       const CMyList<FanSelItem>& items);

enum class ProjectFileStatus {
    Ok,
    OtherSignature, // not a Norvo4 project file
    NorvoFile,      // Norvo's project file of the same extension
    NewerVersion,   // written by a later version of the program
    Damaged,        // cut short, or a length or count the file cannot hold
};

struct ProjectFileReadResult {
    ProjectFileStatus status = ProjectFileStatus::Ok;
    std::size_t failedAt = 0; // byte offset of the read that failed (Damaged)
};

// Reads a whole file into `content`, whose header must hold what the reading merges into (the
// brand map of a reset header). The items' display maps are not rebuilt here: they show the
// header's display units, so the caller rebuilds them once the content is in place.
ProjectFileReadResult DecodeProjectFile(std::string_view bytes, ProjectFileContent& content);

} // namespace project
