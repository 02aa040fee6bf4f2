#include "platform/gui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace platform {
namespace {

// The translator in use; the application object owns it.
QPointer<QTranslator>& Installed()
{
    static QPointer<QTranslator> translator;
    return translator;
}

} // namespace

bool UseQtTranslations(std::string_view languageCode)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    delete Installed().data(); // it removes itself from the application
    if (!languageCode.empty() && languageCode != "cn")
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    translator->setParent(application);
    QCoreApplication::installTranslator(translator.get());
    Installed() = translator.release(); // owned by the application from here on
    return true;
}

} // namespace platform
