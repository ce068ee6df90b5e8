/*
 * A non-editable combo box whose items keep tooltips in Qt::ToolTipRole, with a filter on its
 * popup view that turns Left and Right into Up and Down.
 */
#include "controls/tooltipcombobox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>

namespace quolmir {

CTooltipComboBox::CTooltipComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    view()->installEventFilter(this);
}

int CTooltipComboBox::SetItemTip(int index, const QString& text) {
    // An out-of-range index stores nothing and returns -1.
    if (index < 0 || index >= count())
        return -1;
    setItemData(index, text, Qt::ToolTipRole);
    return index;
}

QString CTooltipComboBox::ItemTip(int index) const {
    return itemData(index, Qt::ToolTipRole).toString();
}

void CTooltipComboBox::SetTooltipText(const QString& text) {
    setToolTip(text);
}

bool CTooltipComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
            // The copy keeps the modifiers, auto-repeat flag and count but carries no text; it is
            // sent to the view and the original key is swallowed.
            QKeyEvent moved(QEvent::KeyPress, key->key() == Qt::Key_Left ? Qt::Key_Up : Qt::Key_Down,
                            key->modifiers(), QString(), key->isAutoRepeat(), ushort(key->count()));
            QCoreApplication::sendEvent(view(), &moved);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace quolmir
