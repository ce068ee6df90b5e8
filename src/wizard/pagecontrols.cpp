/*
 * Builds pieces the option steps share: a bold title label, and a link that makes up/down arrows
 * rewrite a number box's text.
 */
#include "wizard/pagecontrols.h"

#include "controls/inputcheck.h"
#include "controls/updownbuttons.h"

#include <QLabel>
#include <QLineEdit>

namespace quolmir {

QLabel* MakeStepTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("stepTitle"));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    return title;
}

void StepBoxWithArrows(UpDownButtons* arrows, QLineEdit* box) {
    arrows->SetKeyTarget(box);
    // Each click rereads the box's current text instead of keeping a count, so a number the user
    // typed is the base of the next step.
    QObject::connect(arrows, &UpDownButtons::Stepped, box, [box](int delta) {
        box->setText(QString::number(StepUnbounded(ReadSignedFieldInt(box->text()), delta)));
    });
}

} // namespace quolmir
