#include "wizard/pagecontrols.h"

#include "wizard/inputcheck.h"
#include "wizard/updownbuttons.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace quolmir {

QLineEdit* MakeNumberEdit(const QString& objectName, QWidget* parent, int widthChars) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    AcceptDigitsOnly(edit);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int digits = edit->fontMetrics().horizontalAdvance(QString(widthChars, u'0'));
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

QLabel* MakeStepTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("stepTitle"));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    return title;
}

void StepBoxWithArrows(CUpDownButtons* arrows, QLineEdit* box) {
    arrows->SetKeyTarget(box);
    QObject::connect(arrows, &CUpDownButtons::Stepped, box, [box](int delta) {
        box->setText(QString::number(StepUnbounded(ReadSignedFieldInt(box->text()), delta)));
    });
}

} // namespace quolmir
