/*
 * Routes the project model's wait messages to the program's progress window while a
 * ScopedWaitWindowMessages lives. The constructor installs a maker of window-backed messages and
 * keeps the maker it replaced, which the destructor puts back.
 */
#include "current/WaitWindowMessage.h"

#include "controls/WaitProgres.h"

namespace {

class WaitWindowMessage : public project::WaitMessage {
public:
    explicit WaitWindowMessage(const std::string& text) : progress_(text) {}
    // Text goes through CCutomProgres's static SetText, not through progress_.
    void SetText(const std::string& text) override { CCutomProgres::SetText(text); }
    bool TextShowsNow() const override { return CCutomProgres::TextShowsAtOnce(); }

private:
    CCutomProgres progress_;
};

} // namespace

ScopedWaitWindowMessages::ScopedWaitWindowMessages()
    : previous_(project::SetWaitMessageMaker(
          [](const std::string& text) { return std::make_unique<WaitWindowMessage>(text); }))
{
}

ScopedWaitWindowMessages::~ScopedWaitWindowMessages()
{
    project::SetWaitMessageMaker(std::move(previous_));
}
