/*
 * Loads the translators for the system locale and looks up single texts through them; the
 * application object owns the translators that stay installed.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace translations {

void install(QCoreApplication &app)
{
    const QLocale locale = QLocale::system();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    auto *own = new QTranslator(&app);
    // Qt's texts are loaded only after the program's own, so that a locale without a catalogue
    // does not get translated buttons in English windows.
    if (!own->load(locale, QStringLiteral("vornik"), QStringLiteral("_"), folder)) {
        delete own;
        return;
    }
    QCoreApplication::installTranslator(own);
    auto *qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

QString shown(const char *context, const QString &english)
{
    return QCoreApplication::translate(context, english.toUtf8().constData());
}

} // namespace translations
