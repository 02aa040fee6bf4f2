// Norvo4's project files ("*.qnz"): opened as the program opens them, then saved to memory. A file
// the program saved must open again and save to the same bytes: what was read is kept whole.
#include "common/catalogue/DataMgr.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "tests/fuzz/targets/FuzzInput.h"
#include "tests/fuzz/targets/Norvo4Start.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartNorvo4Project();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FanSelProject& project = TheFanSelProject();
    const std::string path = fuzz::WriteInput(data, size, "project.qnz");
    if (project.LoadFromFile(path)) {
        project.TextsTheFileCannotHold();
        const std::string saved = project.FileBytes();
        const std::string again = fuzz::WriteInput(saved, "saved.qnz");
        if (!project.LoadFromFile(again))
            fuzz::Fail("a project file the program saved does not open");
        if (project.FileBytes() != saved)
            fuzz::Fail("a project file the program saved opens to other contents");
    }
    project.NewUntitled();
    fuzz::ForgetShownMessages();
    return 0;
}
