#pragma once
// Texts of a project that its file cannot hold. Both programs write their project files in code
// page 936; a character it lacks would come back as "?", so before a save the user is told which
// field holds which such characters and chooses between saving anyway and going back to correct
// them. A file whose reader ends a text at a NUL cannot hold a NUL either: its writer writes "?"
// there, and the question names it (shown as "[NUL]"). The texts of the question are in the
// translation group "UnstorableTexts *".
#include "platform/base/Encoding.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UnstorableText {
    std::string field;             // the field's caption, untranslated
    std::optional<int> itemNumber; // the number of the item the field belongs to; none for the project's
    std::string characters;        // the first few characters that would not read back, each once
    std::size_t moreCharacters = 0; // how many others the text holds
};

using UnstorableTexts = std::vector<UnstorableText>;

// Gathers the unstorable texts while a project writer goes through the project as it does for the
// file, so the check covers exactly what the file receives: the writer tells which item it is
// writing and names the field of every text it would convert (it converts and keeps nothing while
// it collects).
class UnstorableTextCollector {
public:
    // `nul`: what the file makes of a NUL inside a text.
    explicit UnstorableTextCollector(platform::NulInText nul = platform::NulInText::Kept) : nul_(nul) {}

    // The texts noted next belong to this item; none: to the project itself.
    void BeginItem(std::optional<int> itemNumber);
    // A text the file receives.
    void Note(const char* field, std::string_view utf8);
    // A text that repeats the item's own fields (display texts built from them). Named only when
    // none of the item's fields holds the same text, so a character is not named twice.
    void NoteCopy(const char* field, std::string_view utf8);
    // Everything noted, in the order written (copies after their item's fields).
    UnstorableTexts Take();

private:
    struct Copy {
        std::string field;
        std::string text;
    };
    void EndItem();
    void AddIfUnstorable(const char* field, std::string_view text);

    platform::NulInText nul_;
    std::optional<int> item_;
    UnstorableTexts texts_;
    std::vector<std::string> itemTexts_; // the unstorable texts of the current item's own fields
    std::vector<Copy> copies_;           // the current item's unstorable copies, decided at its end
};

// Before a save: with texts to report, asks (warning, Yes and No, No the default) whether to save
// anyway. Each field's line names its first few characters and how many more there are; a long
// list of fields ends with how many more there are. True to go on with the save, also when there
// is nothing to report.
bool ConfirmSaveWithUnstorableTexts(const UnstorableTexts& texts);
