#pragma once
// Qt's own texts (the standard buttons Yes, No, Cancel, the file dialogs) in the program's
// language. The programs' texts are Chinese unless a language file says otherwise, so the code
// "cn", or none, loads Qt's Chinese translation ("qtbase_zh_CN.qm" of the system's Qt translations,
// Debian package qt6-translations-l10n); any other code leaves Qt's English. Each program calls it
// once its own language is known; a later call replaces the earlier choice.
#include <string_view>

namespace platform {

// True when Qt's texts are Chinese afterwards; false for English, or when the translation file is
// not installed (Qt's English then stays).
bool UseQtTranslations(std::string_view languageCode);

} // namespace platform
