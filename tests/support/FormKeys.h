#pragma once
// Which keys a form asks the translation service for, and whether a language file answers them.
// Form tests use it to check that the shipped English files cover the forms they build:
//
//   MyForm form;
//   EXPECT_THAT(MissingFormKeys(&form, NORVO4_DIR "/lib/lg/en.lg"), ::testing::IsEmpty());
#include "common/forms/LgForm.h"

#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// Every key the form's translator would look up, in look-up order, with the text shown now.
std::vector<LgFormKey> FormKeys(QWidget* form);
// Just the keys.
std::vector<std::string> FormKeyNames(QWidget* form);
// The keys of the form that the group "form_" + the form's name of the language file lacks
// (every key when the file cannot be read or has no such group).
std::vector<std::string> MissingFormKeys(QWidget* form, const std::string& languageFile);

} // namespace testsupport
