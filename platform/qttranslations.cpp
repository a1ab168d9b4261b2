/*
 * Loads Qt's own qtbase texts for German (Germany) from the Qt installation's translation folder
 * and installs them into the application, whatever the system language is.
 */
#include "platform/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtTranslations(QCoreApplication& app)
{
    // The user interface is German whatever the system language is.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A translator that failed to load is not kept as a child of the application.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
