#include "Translations.h"

#include "Platform.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <memory>

void InstallQtGermanTexts(const std::string &programName)
{
    QCoreApplication *qt = QCoreApplication::instance();
    const QString translatorName = QStringLiteral("feldoperationen-qt-german");
    if (qt->findChild<QTranslator *>(translatorName, Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // A child of the application object: it goes when that goes.
    auto translator = std::make_unique<QTranslator>(qt);
    translator->setObjectName(translatorName);
    if (translator->load(QStringLiteral("qtbase_de"), folder)) {
        QCoreApplication::installTranslator(translator.release());
        return;
    }
    static bool reported = false;
    if (!reported) {
        reported = true;
        std::fprintf(stderr,
                     "%s: Qts deutsche Texte fehlen (%s/qtbase_de.qm %s); Qts eigene "
                     "Men\u00FCs bleiben englisch\n",
                     programName.c_str(), qPrintable(folder), GermanTextsSource().c_str());
    }
}
