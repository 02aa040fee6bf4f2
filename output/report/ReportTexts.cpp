/*
 * Passes the group and text to LgText as owned strings and returns its translation.
 */
#include "output/report/ReportTexts.h"

#include "common/lang/MultiLanguage.h"

namespace output {

std::string ReportText(std::string_view group, std::string_view text)
{
    return LgText(std::string(group), std::string(text));
}

} // namespace output
