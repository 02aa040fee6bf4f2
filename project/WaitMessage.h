#pragma once
// The wait message of a long model operation (an import), shown by the program's wait window. The
// model knows no window: the program installs a maker that shows one; without a maker nothing is
// shown.
#include <functional>
#include <memory>
#include <string>

namespace project {

class WaitMessage {
public:
    virtual ~WaitMessage() = default;
    // Replaces the text shown.
    virtual void SetText(const std::string& text) = 0;
    // Whether a text set now comes to the screen at once. A work that names each of many steps
    // writes the text only for the steps it is shown for: the others would never be seen.
    virtual bool TextShowsNow() const { return true; }
};

// Shows a message with the text for as long as the returned object lives.
using WaitMessageMaker = std::function<std::unique_ptr<WaitMessage>(const std::string& text)>;

// Installs a maker (null: none) and returns the previous one.
WaitMessageMaker SetWaitMessageMaker(WaitMessageMaker maker);
// A living message with the text; never null (an object that shows nothing without a maker).
std::unique_ptr<WaitMessage> ShowWaitMessage(const std::string& text);

} // namespace project
