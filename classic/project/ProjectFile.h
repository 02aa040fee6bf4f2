#pragma once
// Norvo's project file "*.qnz": the word "GARVEN", the version, the header texts (the customer
// block from version 101 on), then the items, each as its kind and its item record. Version 109 is
// written; every version below 110 is read.
//
// Norvo4 writes files of the same extension in a format of its own; they open with another text,
// which the reader recognises so that the user is told which program the file belongs to.
//
// Reading works on the whole file's bytes and fills a separate content object, so a damaged file
// never touches the open project; only a complete read is taken over.
#include "classic/project/FanSelItem.h"
#include "common/UnstorableTexts.h"
#include "platform/base/UserText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace classic {

class FanSelProject;

inline constexpr std::int32_t ProjectFileVersion = 109;
// Files of this version or later come from a newer program.
inline constexpr std::int32_t FirstUnreadableVersion = 110;
// The customer block exists in files of a later version than this.
inline constexpr std::int32_t LastVersionWithoutCustomer = 100;
// Files before this version numbered their items by position.
inline constexpr std::int32_t FirstVersionWithOwnIndexes = 103;

// The code-page-936 bytes that open a Norvo4 project file: the int32 length 20 and its signature.
inline constexpr std::string_view Norvo4ProjectFileStart =
    std::string_view("\x14\0\0\0*&%GJ\xE1\xB0@\xA3\xA4\xCB\xB7%\xCD\xA1#%&&^", 24);

struct ProjectFileContent {
    std::int32_t version = ProjectFileVersion;
    std::string Name;
    double CreateTime = 0;
    std::string CreateUser;
    std::string Remark;
    bool hasCustomerBlock = true;
    std::string Customer;
    std::string LinkMan;
    std::string Tel;
    std::string Fax;
    std::vector<std::unique_ptr<FanSelItem>> items;
};

enum class ProjectFileStatus {
    Ok,
    NotProjectFile, // starts with anything but the word "GARVEN"
    Norvo4File,     // Norvo4's project file of the same extension
    NewerVersion,   // version 110 or later
    Damaged,        // cut short, or a count or length the bytes left cannot hold
};

struct ProjectFileReadResult {
    ProjectFileStatus status = ProjectFileStatus::Ok;
    platform::UserText error; // Damaged: why and where, to translate
};

// Receives the bytes of a file piece by piece, in order; false stops the writing.
using ByteSink = std::function<bool(std::string_view bytes)>;

// Writes a version-109 file of the project to the sink, in pieces of a few hundred kilobytes, so a
// large project goes to its file without being held in memory whole. False when the sink failed.
bool EncodeProjectFile(const FanSelProject& project, const ByteSink& sink);
// The bytes of a version-109 file of the project.
std::string EncodeProjectFile(const FanSelProject& project);
// Every text of the project's file that code page 936 cannot hold, named by item and field, in the
// order written: the writer goes through the project as for the file, without building it.
UnstorableTexts TextsTheFileCannotHold(const FanSelProject& project);
ProjectFileReadResult DecodeProjectFile(std::string_view bytes, ProjectFileContent& content);

} // namespace classic
