#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <span>

class QLineEdit;
class QToolButton;

namespace quolmir {

// One row of an acceleration table: once an arrow has been held for `seconds`, each step moves by `step`.
struct UpDownAccel {
    int seconds;
    int step;
};

// The width, height and size boxes: faster the longer an arrow is held.
inline constexpr UpDownAccel kSizeSpinAccel[] = {{0, 1}, {3, 5}, {6, 20}, {9, 100}, {12, 1000}};

// The step of an arrow held for heldMs milliseconds: that of the last row whose time has come (rows in
// rising order of seconds); 1 for an empty table.
int AccelStep(std::span<const UpDownAccel> accel, qint64 heldMs);

// value + delta kept within [low, high].
int StepWithinRange(int value, int delta, int low, int high);

// value + delta with no bounds of its own; a sum beyond the 32-bit range stops at its end instead of
// wrapping round to the other sign.
int StepUnbounded(int value, int delta);

// The pair of small arrow buttons beside a number box. A press steps once at once; held, the step repeats
// and grows by the acceleration table (by default always 1). Up and Down keys in the attached box step as
// well. Every step is told through Stepped (positive for the up arrow). The arrows are named for screen
// readers after the attached box's accessible name ("Increase Width"), as it is when the box is attached.
//
// With a buddy box the buttons also keep the box's number themselves: they read the box (their last
// position when it does not hold a number), add the step, keep the result within their range and write it
// back. Without a buddy they write nothing and the owner applies the step. User-interface thread only.
class CUpDownButtons : public QWidget {
    Q_OBJECT

public:
    explicit CUpDownButtons(QWidget* parent = nullptr);

    void SetRange(int low, int high);
    void SetPosition(int position);
    int Position() const { return position_; }
    // The box whose number the buttons keep; its Up and Down keys step too.
    void SetBuddy(QLineEdit* buddy);
    // A box whose Up and Down keys step the buttons, without the buttons writing into it.
    void SetKeyTarget(QLineEdit* edit);
    void SetAccel(std::span<const UpDownAccel> accel);

    // A step as the up (positive) or down arrow gives it after the arrow has been held for heldMs.
    void StepBy(int direction, qint64 heldMs = 0);

    static constexpr int kInitialRepeatDelayMs = 400;
    static constexpr int kRepeatIntervalMs = 100;

Q_SIGNALS:
    void Stepped(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Press(int direction);
    void Release();
    void Repeat();
    void NameArrows();

    QToolButton* up_;
    QToolButton* down_;
    QLineEdit* buddy_ = nullptr;
    QLineEdit* keyTarget_ = nullptr;
    QList<UpDownAccel> accel_{{0, 1}};
    int low_ = 0;
    int high_ = 100;
    int position_ = 0;
    int heldDirection_ = 0;
    QElapsedTimer held_;
    QTimer repeat_;
    QElapsedTimer keyHeld_;
};

} // namespace quolmir
