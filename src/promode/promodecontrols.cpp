#include "promode/promodecontrols.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>

namespace quolmir::promode {

QPushButton* MakeButton(const QString& text, int id, QWidget* parent) {
    return Named(new QPushButton(text, parent), id);
}

QIcon WindowIcon() {
    return ProgramIcon(kProgramIconId);
}

QString FitToLines(const QString& text, const QFont& font, int width, int maxLines, bool* whole) {
    const QString flat = text.simplified(); // a reason may come in several lines of its own
    if (whole)
        *whole = true;
    if (flat.isEmpty() || width <= 0 || maxLines <= 0)
        return QString();
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    int rest = -1; // where the text begins that needs more lines than allowed
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << flat.mid(line.textStart(), line.textLength()).trimmed();
        if (lines.size() == maxLines) {
            rest = line.textStart();
            break;
        }
    }
    layout.endLayout();
    if (rest >= 0 && layout.lineCount() > 0) {
        const QString last = flat.mid(rest);
        const QString shown = QFontMetrics(font).elidedText(last, Qt::ElideRight, width);
        lines.last() = shown;
        if (whole)
            *whole = shown == last;
    }
    return lines.join(u'\n');
}

void MakeFittedLabel(QLabel* label, int width, int maxLines) {
    label->setWordWrap(true);
    label->setFixedWidth(width);
    // As high as the label needs for maxLines lines of its font.
    label->setText(QStringList(maxLines, QStringLiteral("X")).join(u'\n'));
    label->setFixedHeight(label->heightForWidth(width));
    label->clear();
}

void ShowFitted(QLabel* label, const QString& text, int maxLines) {
    // A pixel short of the room, so that the label's own word wrap never breaks a line that was fitted.
    bool whole = true;
    label->setText(FitToLines(text, label->font(), label->contentsRect().width() - 1, maxLines, &whole));
    label->setToolTip(whole ? QString() : text);
    label->setAccessibleName(text.simplified());
}

} // namespace quolmir::promode
