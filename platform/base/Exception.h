#pragma once
// The suite's one general exception, standing in for the original platform's: a UTF-8 message
// that may be empty. Event handlers never let it (or any other exception) reach the Qt event loop.
//
// A failure the user meets that is made below the translation service carries its message as a
// UserText: Message() is then its Chinese text, and the program that shows it translates Text().
#include "platform/base/UserText.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace platform {

class Exception : public std::runtime_error {
public:
    explicit Exception(std::string message = {}) : std::runtime_error(message), message_(std::move(message)) {}
    explicit Exception(UserText text) : Exception(text.Shown()) { text_ = std::move(text); }
    const std::string& Message() const noexcept { return message_; }
    // The message to translate; a plain message reads the same in every language.
    UserText Text() const { return text_ ? *text_ : UserText::Plain(message_); }

private:
    std::string message_;
    std::optional<UserText> text_;
};

} // namespace platform
