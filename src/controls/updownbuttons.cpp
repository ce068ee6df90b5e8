/*
 * Two arrow buttons that step a number. A press steps once; the repeat timer steps again after 400
 * ms and then every 100 ms, with the step taken from the acceleration table by how long the arrow
 * has been held. Up and Down keys in the key target step the same way. StepBy clamps into [low,
 * high] and writes the buddy's text, or only emits Stepped when there is no buddy; hiding or
 * disabling ends a held repeat.
 */
#include "controls/updownbuttons.h"

#include "controls/inputcheck.h"
#include "core/text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace quolmir {

int AccelStep(std::span<const UpDownAccel> accel, qint64 heldMs) {
    // Rows are scanned all the way, keeping the last one reached: with kSizeSpinAccel and heldMs
    // 7000, rows 0, 3 and 6 qualify, so the step is 20.
    int step = accel.empty() ? 1 : accel.front().step;
    for (const UpDownAccel& row : accel) {
        if (heldMs >= qint64(row.seconds) * 1000)
            step = row.step;
    }
    return step;
}

int StepWithinRange(int value, int delta, int low, int high) {
    const qint64 sum = qint64(value) + delta;
    // The sum is taken in 64 bits so int overflow cannot wrap, and min/max lets a reversed range
    // such as (100, 0) clamp the same as (0, 100).
    return int(std::clamp<qint64>(sum, std::min(low, high), std::max(low, high)));
}

int StepUnbounded(int value, int delta) {
    const qint64 sum = qint64(value) + delta;
    return int(std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

CUpDownButtons::CUpDownButtons(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_->setObjectName(QStringLiteral("upButton"));
    down_->setObjectName(QStringLiteral("downButton"));
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    NameArrows();
    for (QToolButton* button : {up_, down_}) {
        // The arrows never take focus, so keyboard focus stays in the number box while they are
        // clicked.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(18, 12);
        layout->addWidget(button);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(up_, &QToolButton::pressed, this, [this] { Press(+1); });
    connect(down_, &QToolButton::pressed, this, [this] { Press(-1); });
    connect(up_, &QToolButton::released, this, [this] { Release(); });
    connect(down_, &QToolButton::released, this, [this] { Release(); });
    connect(&repeat_, &QTimer::timeout, this, [this] { Repeat(); });
}

void CUpDownButtons::SetRange(int low, int high) {
    low_ = low;
    high_ = high;
    // A new range re-clamps the kept position at once.
    position_ = StepWithinRange(position_, 0, low_, high_);
}

void CUpDownButtons::SetPosition(int position) {
    position_ = StepWithinRange(position, 0, low_, high_);
}

void CUpDownButtons::SetBuddy(QLineEdit* buddy) {
    buddy_ = buddy;
    SetKeyTarget(buddy);
}

void CUpDownButtons::SetKeyTarget(QLineEdit* edit) {
    if (keyTarget_)
        keyTarget_->removeEventFilter(this);
    keyTarget_ = edit;
    if (keyTarget_)
        keyTarget_->installEventFilter(this);
    // The arrow names come from the target's accessible name as it is now; a name set on the box
    // later is not picked up.
    NameArrows();
}

void CUpDownButtons::NameArrows() {
    // The arrows show only a picture: a screen reader names them after the box they step.
    const QString box = keyTarget_ ? keyTarget_->accessibleName() : QString();
    up_->setAccessibleName(box.isEmpty() ? Text::tr("Increase") : Text::tr("Increase %1").arg(box));
    down_->setAccessibleName(box.isEmpty() ? Text::tr("Decrease") : Text::tr("Decrease %1").arg(box));
}

void CUpDownButtons::SetAccel(std::span<const UpDownAccel> accel) {
    accel_ = QList<UpDownAccel>(accel.begin(), accel.end());
}

void CUpDownButtons::StepBy(int direction, qint64 heldMs) {
    const int delta = (direction < 0 ? -1 : 1) * AccelStep(accel_, heldMs);
    if (buddy_) {
        bool ok = false;
        const int shown = buddy_->text().toInt(&ok);
        // A text that is not a whole integer, such as an empty box, falls back to the kept
        // position; Stepped goes out before the box's text is rewritten.
        position_ = StepWithinRange(ok ? shown : position_, delta, low_, high_);
        Q_EMIT Stepped(delta);
        buddy_->setText(QString::number(position_));
        return;
    }
    Q_EMIT Stepped(delta);
}

void CUpDownButtons::Press(int direction) {
    heldDirection_ = direction;
    held_.start();
    StepBy(direction, 0);
    repeat_.start(kInitialRepeatDelayMs);
}

void CUpDownButtons::Release() {
    heldDirection_ = 0;
    repeat_.stop();
}

void CUpDownButtons::Repeat() {
    // A repeat that fires after release or while disabled stops the timer instead of stepping.
    if (heldDirection_ == 0 || !isEnabled()) {
        Release();
        return;
    }
    repeat_.setInterval(kRepeatIntervalMs);
    StepBy(heldDirection_, held_.elapsed());
}

bool CUpDownButtons::eventFilter(QObject* watched, QEvent* event) {
    if (watched == keyTarget_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::NoModifier) {
            // The key's hold time restarts on each fresh press and runs on through auto-repeats,
            // so holding Up accelerates like holding an arrow.
            if (!key->isAutoRepeat() || !keyHeld_.isValid())
                keyHeld_.start();
            StepBy(key->key() == Qt::Key_Up ? +1 : -1, keyHeld_.elapsed());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CUpDownButtons::hideEvent(QHideEvent* event) {
    Release();
    QWidget::hideEvent(event);
}

void CUpDownButtons::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        Release();
    QWidget::changeEvent(event);
}

} // namespace quolmir
