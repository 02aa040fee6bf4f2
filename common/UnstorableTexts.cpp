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

// The characters as they can be shown: a NUL, which shows as nothing, as "[NUL]" (the fonts
// the programs use have no symbol for it).
std::string Shown(const std::string& characters)
{
    std::string shown;
    for (char c : characters) {
        if (c == '\0')
            shown += "[NUL]";
        else
            shown += c;
    }
    return shown;
}

std::string Line(const UnstorableText& text)
{
    std::string line;
    if (text.itemNumber)
        line = ReplaceFirst(Tr("第%d项"), "%d", std::to_string(*text.itemNumber)) + " ";
    line += Tr(text.field.c_str()) + ": " + Shown(text.characters);
    if (text.moreCharacters > 0)
        line += " " + ReplaceFirst(Tr("……另有%d个字符"), "%d", std::to_string(text.moreCharacters));
    return line;
}

} // namespace

// Adds the field when its text holds characters the file cannot hold.
void UnstorableTextCollector::AddIfUnstorable(const char* field, std::string_view text)
{
    platform::MissingCharacters missing = platform::Cp936MissingCharacters(text, MaxListedCharacters, nul_);
    if (!missing.listed.empty())
        texts_.push_back({field, item_, std::move(missing.listed), missing.more});
}

void UnstorableTextCollector::BeginItem(std::optional<int> itemNumber)
{
    EndItem();
    item_ = itemNumber;
}

void UnstorableTextCollector::Note(const char* field, std::string_view utf8)
{
    if (platform::FitsCp936(utf8, nul_))
        return;
    const std::size_t before = texts_.size();
    AddIfUnstorable(field, utf8);
    if (texts_.size() != before)
        itemTexts_.emplace_back(utf8);
}

void UnstorableTextCollector::NoteCopy(const char* field, std::string_view utf8)
{
    if (!platform::FitsCp936(utf8, nul_))
        copies_.push_back({field, std::string(utf8)});
}

void UnstorableTextCollector::EndItem()
{
    for (const Copy& copy : copies_)
        if (std::find(itemTexts_.begin(), itemTexts_.end(), copy.text) == itemTexts_.end())
            AddIfUnstorable(copy.field.c_str(), copy.text);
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
