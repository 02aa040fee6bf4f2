#pragma once
// Texts of a project that its file cannot hold. Both programs write their project files in code
// page 936; a character it lacks would come back as "?", so before a save the user is told which
// field holds which such characters and chooses between saving anyway and going back to correct
// them. The texts of the question are in the translation group "UnstorableTexts *".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UnstorableText {
    std::string field;             // the field's caption, untranslated
    std::optional<int> itemNumber; // the number of the item the field belongs to; none for the project's
    std::string characters;        // the characters code page 936 lacks, each once
};

using UnstorableTexts = std::vector<UnstorableText>;

// Adds the field when its text holds characters code page 936 lacks.
void AddIfUnstorable(UnstorableTexts& texts, const char* field, std::optional<int> itemNumber, std::string_view text);

// Before a save: with texts to report, asks (warning, Yes and No, No the default) whether to save
// anyway. True to go on with the save, also when there is nothing to report.
bool ConfirmSaveWithUnstorableTexts(const UnstorableTexts& texts);
