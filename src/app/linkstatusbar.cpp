#include "app/linkstatusbar.h"

#include "app/resources.h"
#include "app/services.h"
#include "controls/readout.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

namespace quolmir {

CHpyerLinkStatusBar::CHpyerLinkStatusBar(QWidget* parent) : QStatusBar(parent), pane_(new QLabel(this)) {
    setObjectName(ControlName(kStatusBarId));
    setSizeGripEnabled(false);
    setMouseTracking(true);
    pane_->setObjectName(ControlName(kStatusPaneId));
    pane_->setTextFormat(Qt::PlainText);
    // The pane is part of the bar's surface: clicks and moves over it belong to the bar, whose rule is in
    // the bar's own pixels.
    pane_->setAttribute(Qt::WA_TransparentForMouseEvents);
    pane_->setContentsMargins(0, 0, 0, 0);
    addWidget(pane_, 1);
}

void CHpyerLinkStatusBar::SetPaneText(const QString& text) {
    pane_->setText(text);
    // The blanks that move the text along the bar are not read out.
    pane_->setAccessibleName(ReadOutText(text));
}

QString CHpyerLinkStatusBar::PaneText() const {
    return pane_->text();
}

void CHpyerLinkStatusBar::mousePressEvent(QMouseEvent* event) {
    // The bar takes the press, so the release that completes the click comes back to it.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QStatusBar::mousePressEvent(event);
}

void CHpyerLinkStatusBar::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A press that wandered off the bar before its release is no click on the bar.
    if (event->button() == Qt::LeftButton && rect().contains(at) && InLinkStretch(at.x()))
        AppShell().OpenPage(linkUrl);
    QStatusBar::mouseReleaseEvent(event);
}

void CHpyerLinkStatusBar::mouseMoveEvent(QMouseEvent* event) {
    ShowHover(InLinkStretch(event->position().toPoint().x()));
    QStatusBar::mouseMoveEvent(event);
}

void CHpyerLinkStatusBar::leaveEvent(QEvent* event) {
    ShowHover(false);
    QStatusBar::leaveEvent(event);
}

void CHpyerLinkStatusBar::ShowHover(bool overLink) {
    if (overLink == hovering_)
        return;
    hovering_ = overLink;
    // Over the stretch the pointer becomes a hand and the text takes the link colour, as a link does.
    if (overLink)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    pane_->setForegroundRole(overLink ? QPalette::Link : QPalette::WindowText);
}

} // namespace quolmir
