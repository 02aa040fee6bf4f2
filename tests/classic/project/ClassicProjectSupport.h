#pragma once
// Shared helpers of the classic project tests: project files from readable descriptions, a
// language file of a few groups for the duration of a test, and a project that is sure to be
// dropped between tests.
#include "classic/project/FanSelProject.h"
#include "common/lang/MultiLanguage.h"
#include "tests/support/TempFolder.h"
#include "tools/classic-projectfile/ClassicProjectFileGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace classicproject_test {

inline std::string Generate(const std::string& json) { return projectgen::GenerateClassicProjectFile(json); }

// Loads a language file of the given groups ({group, {{key, value}, ...}}) into the process-wide
// translation service; the translations are dropped again at the end of the scope.
class LanguageScope {
public:
    using Group = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;

    explicit LanguageScope(const std::vector<Group>& groups)
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root language=\"en\"><trans>";
        for (const auto& [name, items] : groups) {
            xml += "<group name=\"" + name + "\">";
            for (const auto& [key, value] : items)
                xml += "<item name=\"" + key + "\" value=\"" + value + "\"/>";
            xml += "</group>";
        }
        xml += "</trans></root>";
        CMultiLanguage::SetCollectMode(true);
        CMultiLanguage::GetInstance().LoadLanguageFile(folder_.Write("en.lg", xml));
    }
    ~LanguageScope() { CMultiLanguage::GetInstance().LoadLanguageFile(folder_.File("none.lg")); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    testsupport::TempFolder folder_;
};

} // namespace classicproject_test
