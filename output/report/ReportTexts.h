#pragma once
// Visible texts of the report windows pass through here on their way to the screen, so that they
// follow the chosen language once the translation service is wired in. Until then the text is
// returned as written (Chinese, the program's default language).
#include <string>
#include <string_view>

namespace output {

// A text written in code: translated in `group` (the calling class, "TTMVQPreviewForm_5 *").
std::string ReportText(std::string_view group, std::string_view text);
// A caption of a form's control: translated in the group "form_" plus the form's name.
std::string ReportFormText(std::string_view formName, std::string_view controlName, std::string_view text);

} // namespace output
