#include "program/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quolmir {

namespace {

QTranslator& ProgramCatalogue() {
    static QTranslator translator;
    return translator;
}

QTranslator& QtCatalogue() {
    static QTranslator translator;
    return translator;
}

} // namespace

bool InstallTranslations(const QLocale& locale) {
    QCoreApplication::removeTranslator(&ProgramCatalogue());
    QCoreApplication::removeTranslator(&QtCatalogue());
    // An English locale must not pick up the catalogue of a language listed after English among the user's.
    const bool english = locale.language() == QLocale::English || locale.language() == QLocale::C;
    if (!english && ProgramCatalogue().load(locale, QStringLiteral("quolmir"), QStringLiteral("_"),
                                            QStringLiteral(":/i18n"))) {
        QCoreApplication::installTranslator(&ProgramCatalogue());
        // Qt's own texts only in a language the program speaks too: a window half in one language and half
        // in another is worse than one in English.
        if (QtCatalogue().load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&QtCatalogue());
        return true;
    }
    if (ProgramCatalogue().load(QStringLiteral(":/i18n/quolmir_en.qm")))
        QCoreApplication::installTranslator(&ProgramCatalogue());
    return english;
}

} // namespace quolmir
