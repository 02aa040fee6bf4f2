#include "common/UnstorableTexts.h"

#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"

#include <algorithm>

namespace {

// A long list of fields (every item of a large project) is cut after this many lines, and a
// field's line after this many characters.
constexpr std::size_t MaxListedFields = 20;
constexpr std::size_t MaxListedCharacters = 20;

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
    line += Tr(text.field.c_str()) + ": " + text.characters;
    if (text.moreCharacters > 0)
        line += " " + ReplaceFirst(Tr("……另有%d个字符"), "%d", std::to_string(text.moreCharacters));
    return line;
}

// Adds the field when its text holds characters code page 936 lacks.
void AddIfUnstorable(UnstorableTexts& texts, const char* field, std::optional<int> itemNumber, std::string_view text)
{
    platform::MissingCharacters missing = platform::Cp936MissingCharacters(text, MaxListedCharacters);
    if (!missing.listed.empty())
        texts.push_back({field, itemNumber, std::move(missing.listed), missing.more});
}

} // namespace

void UnstorableTextCollector::BeginItem(std::optional<int> itemNumber)
{
    EndItem();
    item_ = itemNumber;
}

void UnstorableTextCollector::Note(const char* field, std::string_view utf8)
{
    if (platform::FitsCp936(utf8))
        return;
    const std::size_t before = texts_.size();
    AddIfUnstorable(texts_, field, item_, utf8);
    if (texts_.size() != before)
        itemTexts_.emplace_back(utf8);
}

void UnstorableTextCollector::NoteCopy(const char* field, std::string_view utf8)
{
    if (!platform::FitsCp936(utf8))
        copies_.push_back({field, std::string(utf8)});
}

void UnstorableTextCollector::EndItem()
{
    for (const Copy& copy : copies_)
        if (std::find(itemTexts_.begin(), itemTexts_.end(), copy.text) == itemTexts_.end())
            AddIfUnstorable(texts_, copy.field.c_str(), item_, copy.text);
    copies_.clear();
    itemTexts_.clear();
}

UnstorableTexts UnstorableTextCollector::Take()
{
    EndItem();
    return std::move(texts_);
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
