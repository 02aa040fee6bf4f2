#include "output/report/ReportTexts.h"

namespace output {

std::string ReportText(std::string_view group, std::string_view text)
{
    (void)group;
    return std::string(text);
}

std::string ReportFormText(std::string_view formName, std::string_view controlName, std::string_view text)
{
    (void)formName;
    (void)controlName;
    return std::string(text);
}

} // namespace output
