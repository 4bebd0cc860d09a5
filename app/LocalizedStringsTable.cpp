#include "app/LocalizedStringsTable.h"

#include <QCoreApplication>
#include <QTranslator>

namespace velno {

void installLocalizedStringsTable()
{
    // English is the table itself: the keys are IDs, the English texts their
    // translations, so it is loaded whatever the user's locale.
    static QTranslator* table = [] {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QStringLiteral(":/i18n/velno_en.qm"))) {
            QCoreApplication::installTranslator(translator);
        }
        return translator;
    }();
    (void)table;
}

} // namespace velno
