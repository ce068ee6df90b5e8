/*
 * Makes the digit-only number boxes the dialogs share, each sized to its digit count.
 */
#include "controls/numberedit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace quolmir {

QLineEdit* MakeNumberEdit(const QString& objectName, QWidget* parent, int widthChars) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    AcceptDigitsOnly(edit);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int digits = edit->fontMetrics().horizontalAdvance(QString(widthChars, u'0'));
    // The width is that of widthChars zeros in the box's font plus a fixed 16 pixels; with the
    // default of 6, it is the width of "000000" plus 16.
    edit->setFixedWidth(digits + 16);
    return edit;
}

void AcceptDigitsOnly(QLineEdit* box) {
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
}

void SetControlsEnabled(std::initializer_list<QWidget*> controls, bool enabled) {
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

} // namespace quolmir
