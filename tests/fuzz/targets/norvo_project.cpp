// Norvo's project files ("*.qnz"): opened as the program opens them, then saved to memory. A file
// the program saved must open again and save to the same bytes: what was read is kept whole.
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelProject.h"
#include "tests/fuzz/targets/FuzzInput.h"
#include "tests/fuzz/targets/NorvoStart.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartNorvoProject();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    classic::FanSelProject& project = classic::TheProject();
    const std::string path = fuzz::WriteInput(data, size, "project.qnz");
    if (project.LoadFromFile(path)) {
        project.TextsTheFileCannotHold();
        const std::string saved = project.FileBytes();
        const std::string again = fuzz::WriteInput(saved, "saved.qnz");
        if (!project.LoadFromFile(again))
            fuzz::Fail("a project file the program saved does not open: " + project.LoadError());
        if (project.FileBytes() != saved)
            fuzz::Fail("a project file the program saved opens to other contents");
    }
    project.Reset();
    fuzz::ForgetShownMessages();
    return 0;
}
