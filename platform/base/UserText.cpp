/*
 * Shows a message to the user: a pattern with argument messages, translated when it is marked
 * translatable, whose "%1" to "%9" are replaced by the arguments, each shown with the same
 * translator in turn.
 */
#include "platform/base/UserText.h"

namespace platform {

UserText UserText::Plain(std::string text)
{
    UserText plain;
    plain.text_ = std::move(text);
    return plain;
}

UserText& UserText::Arg(std::string plain)
{
    args_.push_back(Plain(std::move(plain)));
    return *this;
}

// The number goes in as its decimal text, untranslated.
UserText& UserText::Arg(long long number)
{
    return Arg(std::to_string(number));
}

UserText& UserText::Arg(UserText message)
{
    args_.push_back(std::move(message));
    return *this;
}

std::string UserText::Shown(const Translator& translate) const
{
    const std::string pattern = translatable_ && translate ? translate(text_) : text_;
    if (args_.empty())
        return pattern;
    // One pass over the translated text: a "%2" inside an argument (a path may hold one) stays.
    std::string shown;
    shown.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // "%2" gives place 1, so args_[1] goes in; "%0", a "%" at the end, or "%5" with two
        // arguments stay in the text as written.
        const std::size_t place = static_cast<std::size_t>(next - '1');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && place < args_.size()) {
            shown += args_[place].Shown(translate);
            ++i;
        } else {
            shown += pattern[i];
        }
    }
    return shown;
}

std::string UserText::Shown() const
{
    return Shown(nullptr);
}

} // namespace platform
