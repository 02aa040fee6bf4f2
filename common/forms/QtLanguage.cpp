/*
 * Asks the platform to use Qt's own translations for the service's current language code.
 */
#include "common/forms/QtLanguage.h"

#include "common/lang/MultiLanguage.h"
#include "platform/gui/QtTranslations.h"

bool FollowLanguageInQt() { return platform::UseQtTranslations(CMultiLanguage::GetInstance().CurrentLanguage()); }
