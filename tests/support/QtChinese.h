#pragma once
// Whether Qt's Chinese translation is installed (Debian package qt6-translations-l10n), and what
// Qt's own texts read now. Tests of the programs' language skip without the file.
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>

namespace testsupport {

inline bool QtChineseInstalled()
{
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm");
}

inline constexpr const char* QtChineseMissing =
    "Qt's Chinese translation (qtbase_zh_CN.qm of qt6-translations-l10n) is not installed";

// The standard Yes button's text as Qt shows it now: "&Yes" in English.
inline QString QtYesText() { return QCoreApplication::translate("QPlatformTheme", "&Yes"); }

} // namespace testsupport
