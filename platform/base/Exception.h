#pragma once
// The suite's one general exception, standing in for the original platform's: a UTF-8 message
// that may be empty. Event handlers never let it (or any other exception) reach the Qt event loop.
#include <stdexcept>
#include <string>

namespace platform {

class Exception : public std::runtime_error {
public:
    explicit Exception(std::string message = {}) : std::runtime_error(message), message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

} // namespace platform
