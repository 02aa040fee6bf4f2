// Norvo's duty-list import, as far as the items it adds: a list kept as text (comma-separated) or a
// workbook (.xlsx or .xls, told apart by their content), as the target's name says.
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelProject.h"
#include "platform/base/Exception.h"
#include "tests/fuzz/targets/FuzzInput.h"
#include "tests/fuzz/targets/NorvoStart.h"

#ifndef FUZZ_WORKBOOK
#error "FUZZ_WORKBOOK must say whether the lists are workbooks (1) or text (0)"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartNorvoProject();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    classic::FanSelProject& project = classic::TheProject();
    const std::string path = fuzz::WriteInput(data, size, FUZZ_WORKBOOK ? "list.xlsx" : "list.csv");
    try {
        project.ImportDutyList(path, FUZZ_WORKBOOK);
    } catch (const platform::Exception& refused) {
        refused.Text();
    }
    project.Reset();
    fuzz::ForgetShownMessages();
    return 0;
}
