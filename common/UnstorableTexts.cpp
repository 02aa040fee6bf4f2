#include "common/UnstorableTexts.h"

#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"

namespace {

// A long list of fields (every item of a large project) is cut after this many lines.
constexpr std::size_t MaxListedFields = 20;

std::string Tr(const char* text) { return LgText("UnstorableTexts *", text); }

std::string ReplaceFirst(std::string text, std::string_view placeholder, const std::string& value)
{
    const auto at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

std::string Line(const UnstorableText& text)
{
    std::string line;
    if (text.itemNumber)
        line = ReplaceFirst(Tr("第%d项"), "%d", std::to_string(*text.itemNumber)) + " ";
    return line + Tr(text.field.c_str()) + ": " + text.characters;
}

} // namespace

void AddIfUnstorable(UnstorableTexts& texts, const char* field, std::optional<int> itemNumber, std::string_view text)
{
    std::string missing = platform::Cp936MissingCharacters(text);
    if (!missing.empty())
        texts.push_back({field, itemNumber, std::move(missing)});
}

bool ConfirmSaveWithUnstorableTexts(const UnstorableTexts& texts)
{
    if (texts.empty())
        return true;
    std::string message = Tr("下列文字含有工程文件不能保存的字符，保存后这些字符将变为“?”：");
    for (std::size_t i = 0; i < texts.size() && i < MaxListedFields; ++i)
        message += "\n" + Line(texts[i]);
    if (texts.size() > MaxListedFields)
        message += "\n" + ReplaceFirst(Tr("……另有%d处"), "%d", std::to_string(texts.size() - MaxListedFields));
    message += "\n\n" + Tr("是否仍然保存？选择“否”可返回修改。");
    return platform::MessageBox(message, Tr("警告"),
                                platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) ==
           platform::IDYES;
}
