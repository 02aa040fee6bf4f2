// Language files ("*.lg", XML): loaded by the translation service of both revisions (Norvo4 and
// Renovo; Norvo and Drawlo), whose every group then translates its own keys as the forms ask them.
#include "common/lang/MultiLanguage.h"
#include "tests/fuzz/targets/FuzzInput.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "en.lg");
    for (LgRevision revision : {LgRevision::Current, LgRevision::Classic}) {
        CMultiLanguage language(revision);
        language.LoadLanguageFile(path);
        for (const auto& [name, group] : language.Groups().Items()) {
            for (const auto& [key, text] : group->Items())
                language.GetGroup(name)->Translate(key, key);
            language.TranslateByGroupName(name, "确定", "确定");
            group->TranslateWide(u"确定", "确定");
        }
    }
    fuzz::ForgetShownMessages();
    return 0;
}
