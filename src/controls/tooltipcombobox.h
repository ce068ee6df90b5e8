#pragma once

#include <QComboBox>

namespace quolmir {

// A drop-down list that explains its items: while the pointer moves over the open list each item shows its
// own tooltip, and the closed box shows a tooltip of its own. Tooltips are shown whole. The owner inserts
// the items, then sets their tips; it learns of a choice through QComboBox's own signals (activated for each
// choice by click, Return or keys, also of the same item; currentIndexChanged for a change). Escape closes
// the list and keeps the selection. In the open list, Left and Right move like Up and Down.
// User-interface thread only.
class CTooltipComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit CTooltipComboBox(QWidget* parent = nullptr);

    // The tooltip of item index: index when set, -1 (nothing stored) when there is no such item.
    int SetItemTip(int index, const QString& text);
    QString ItemTip(int index) const;
    // The tooltip of the closed box.
    void SetTooltipText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quolmir
