#pragma once
// Texts that the report windows write in code pass through the translation service here, in the
// calling class's group ("TTMVQPreviewForm_5 *"), the Chinese text being key and default.
#include <string>
#include <string_view>

namespace output {

std::string ReportText(std::string_view group, std::string_view text);

} // namespace output
