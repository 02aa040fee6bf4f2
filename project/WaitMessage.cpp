/*
 * Holds the installed maker in a function-local static and makes messages through it, handing out
 * a do-nothing message when no maker is installed or the maker returns null.
 */
#include "project/WaitMessage.h"

#include <utility>

namespace project {
namespace {

class NoWaitMessage : public WaitMessage {
public:
    void SetText(const std::string&) override {}
};

WaitMessageMaker& InstalledMaker()
{
    static WaitMessageMaker maker;
    return maker;
}

} // namespace

WaitMessageMaker SetWaitMessageMaker(WaitMessageMaker maker)
{
    return std::exchange(InstalledMaker(), std::move(maker));
}

std::unique_ptr<WaitMessage> ShowWaitMessage(const std::string& text)
{
    std::unique_ptr<WaitMessage> message;
    if (InstalledMaker())
        message = InstalledMaker()(text);
    if (!message)
        message = std::make_unique<NoWaitMessage>();
    return message;
}

} // namespace project
