#pragma once

#include <QStatusBar>

class QLabel;

namespace quolmir {

// The bar's control number in both windows, and its one pane's.
inline constexpr int kStatusBarId = 59393;
inline constexpr int kStatusPaneId = 103;

// The status bar at the bottom of the wizard and of pro mode, with a stretch that opens a page when
// clicked. A left click released at an x strictly between linkLeft and linkRight (bar pixels), at any
// height within the bar, opens linkUrl through the application's shell; a click anywhere else does
// nothing. Over the stretch the pointer turns into a pointing hand and the pane's text takes the link
// colour. The owner sets the address, the stretch and the pane text. User-interface thread only.
class CHpyerLinkStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit CHpyerLinkStatusBar(QWidget* parent = nullptr);

    void SetLinkUrl(const QString& url) { linkUrl = url; }
    const QString& LinkUrl() const { return linkUrl; }

    // The text of the bar's one pane, shown as it is (leading blanks kept) from the bar's left edge, and
    // read out without the blanks.
    void SetPaneText(const QString& text);
    QString PaneText() const;

    // Whether a click at x would open the link.
    bool InLinkStretch(int x) const { return x > linkLeft && x < linkRight; }

    int linkLeft = 0;
    int linkRight = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowHover(bool overLink);

    QString linkUrl;
    QLabel* pane_;
    bool hovering_ = false;
};

} // namespace quolmir
