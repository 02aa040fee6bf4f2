// Norvo4's duty-list import, as far as the items it adds: a list kept as text (comma-separated) or a
// workbook (.xlsx or .xls, told apart by their content), as the target's name says.
#include "common/catalogue/DataMgr.h"
#include "platform/base/Exception.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "tests/fuzz/targets/FuzzInput.h"
#include "tests/fuzz/targets/Norvo4Start.h"

#ifndef FUZZ_WORKBOOK
#error "FUZZ_WORKBOOK must say whether the lists are workbooks (1) or text (0)"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartNorvo4Project();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FanSelProject& project = TheFanSelProject();
    const std::string path = fuzz::WriteInput(data, size, FUZZ_WORKBOOK ? "list.xlsx" : "list.csv");
    try {
        project.ImportDutyList(path, FUZZ_WORKBOOK);
    } catch (const platform::Exception& refused) {
        refused.Text();
    }
    project.NewUntitled();
    fuzz::ForgetShownMessages();
    return 0;
}
