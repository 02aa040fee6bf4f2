#pragma once
// A message for the user made where the translation service cannot be reached: the platform and
// the file readers sit below it. It holds the Chinese text that is the key and default of its
// translation, and what goes into its places "%1" to "%9": a plain text that stands as it is (a
// path, a number), or a message of its own (the cause inside a refusal), translated in its turn.
// The program that shows the message translates it in its own group; a translation is data, never
// a format string, so the arguments go in only after translating.
//
//   throw platform::Exception(platform::UserText("无法读取工作簿“%1”：%2").Arg(path).Arg(cause));
#include <functional>
#include <string>
#include <vector>

namespace platform {

class UserText {
public:
    using Translator = std::function<std::string(const std::string& chinese)>;

    UserText() = default;
    // A text to translate; `chinese` is its key.
    explicit UserText(std::string chinese) : text_(std::move(chinese)), translatable_(true) {}
    // A text that reads the same in every language.
    static UserText Plain(std::string text);

    // The argument for the next place, "%1" first.
    UserText& Arg(std::string plain);
    UserText& Arg(long long number);
    UserText& Arg(UserText message);

    // The key: the Chinese text with its places, or the plain text.
    const std::string& Key() const { return text_; }
    bool Translatable() const { return translatable_; }
    const std::vector<UserText>& Args() const { return args_; }

    // In the language `translate` gives: the text and each message among the arguments translated,
    // then the arguments put in their places.
    std::string Shown(const Translator& translate) const;
    // As written, in Chinese.
    std::string Shown() const;

private:
    std::string text_;
    bool translatable_ = false;
    std::vector<UserText> args_;
};

} // namespace platform
