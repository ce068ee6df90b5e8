#include "controls/readout.h"

#include <QAbstractButton>

namespace quolmir {

namespace {

// "&&" shows one ampersand; a single one marks the next letter and is not shown.
QString WithoutMnemonicMarks(const QString& shown) {
    QString text;
    text.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown.at(i) != u'&')
            text += shown.at(i);
        else if (i + 1 < shown.size() && shown.at(i + 1) == u'&')
            text += shown.at(++i);
    }
    return text;
}

} // namespace

QString ReadOutText(const QString& shown) {
    return WithoutMnemonicMarks(shown).simplified();
}

void NameAsShown(QWidget* widget, const QString& shown) {
    // Qt already names a widget after its text without the marks; only a text with blanks to drop needs a
    // name of its own.
    const QString plain = WithoutMnemonicMarks(shown);
    const QString readOut = plain.simplified();
    if (readOut != plain || !widget->accessibleName().isEmpty())
        widget->setAccessibleName(readOut);
}

void NameAsShown(QAbstractButton* button) {
    NameAsShown(button, button->text());
}

} // namespace quolmir
