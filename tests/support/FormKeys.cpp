/*
 * Lists the translation keys a form looks up and checks them against a language file.
 * MissingFormKeys loads the file into its own service, reads the group named "form_" plus the
 * form's object name, and keeps each key that group lacks.
 */
#include "tests/support/FormKeys.h"

#include "common/lang/MultiLanguage.h"

#include <QWidget>

namespace testsupport {

std::vector<LgFormKey> FormKeys(QWidget* form)
{
    return CLgForm::ListKeys(form);
}

std::vector<std::string> FormKeyNames(QWidget* form)
{
    std::vector<std::string> names;
    for (const LgFormKey& key : FormKeys(form))
        names.push_back(key.key);
    return names;
}

std::vector<std::string> MissingFormKeys(QWidget* form, const std::string& languageFile)
{
    // A service of its own: the process-wide one and its registered forms stay untouched.
    CMultiLanguage service(CMultiLanguage::GetInstance().Revision());
    service.LoadLanguageFile(languageFile);
    // Null when no such group exists, and the loop below then counts every key as missing.
    const CMultiLgGroup* group = service.Groups().Get("form_" + form->objectName().toStdString());
    std::vector<std::string> missing;
    for (const std::string& key : FormKeyNames(form))
        if (!group || !group->Exists(key))
            missing.push_back(key);
    return missing;
}

} // namespace testsupport
