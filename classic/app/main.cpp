// Norvo's entry point: the start-up sequence, then the message loop.
#include "classic/app/NorvoApplication.h"
#include "common/lang/MultiLanguage.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/GuiDialogs.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    platform::GuardedApplication app(argc, argv);
    platform::InstallGuiDialogs();
    CMultiLanguageSession language(LgRevision::Classic);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    // An exception that reaches the entry point is shown, and the program ends normally.
    platform::RunGuarded([&] {
        classic::NorvoApplication norvo;
        if (norvo.Start(arguments))
            norvo.Run();
    });
    return 0;
}
