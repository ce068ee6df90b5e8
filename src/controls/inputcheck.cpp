/*
 * Flashes a control's frame, and gives CheckInputRules a dialog's widgets by control id.
 * FlashControlFrame reuses the control's running FlashFrame child or makes a new one, then starts
 * it. The frame's timer toggles its visibility, and its paintEvent inverts the control's edge
 * while it is shown. DialogInputFields is filled by AddRadio and AddEdit before the check reads
 * rows and fields through it, and a failed field ends in FlashControlFrame.
 */
#include "controls/inputcheck.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace quolmir {

namespace {

constexpr int kFrameWidth = 2;
const auto kFlashName = QStringLiteral("flashFrame");

// A see-through child laid over the whole control. While shown it inverts the pixels of the control's outer
// 2-pixel band; hiding it shows the control as it was. It follows the control's size and goes after its
// last inversion.
class FlashFrame : public QWidget {
public:
    explicit FlashFrame(QWidget* control) : QWidget(control) {
        setObjectName(kFlashName);
        // The frame covers the whole control, so it lets clicks pass through to the control and
        // takes no focus.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(control->rect());
        control->installEventFilter(this);
        timer_.setInterval(kFlashIntervalMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Invert(); });
    }

    // Inversion 1 shows the frame at once, and the timer then gives inversions 2 to 6, 100 ms
    // apart. Odd ones show the frame and even ones hide it, so it is shown three times and ends
    // hidden. A restart counts from 1 again.
    void Start() {
        inversions_ = 0;
        hide();
        Invert();
        timer_.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        const QRect r = rect();
        // The band narrows on a small control so that its sides never overlap: a control 3 pixels
        // tall gets min(2, 3 / 2) = 1, a 1-pixel band.
        const int w = std::min(kFrameWidth, std::min(r.width(), r.height()) / 2);
        QRegion band(r);
        band -= QRegion(r.adjusted(w, w, -w, -w));
        for (const QRect& part : band)
            painter.fillRect(part, Qt::black);
    }

private:
    void Invert() {
        ++inversions_;
        setVisible(inversions_ % 2 == 1);
        if (inversions_ >= kFlashInversions) {
            timer_.stop();
            // The mark keeps FlashControlFrame from picking this frame up again while it waits for
            // deleteLater, so a later call makes a new frame.
            setProperty("finished", true);
            deleteLater();
        }
    }

    QTimer timer_;
    int inversions_ = 0;
};

} // namespace

void FlashControlFrame(QWidget* control) {
    if (!control)
        return;
    FlashFrame* frame = nullptr;
    for (QObject* child : control->children()) {
        if (child->objectName() == kFlashName && !child->property("finished").toBool())
            frame = static_cast<FlashFrame*>(child);
    }
    if (!frame)
        frame = new FlashFrame(control);
    frame->Start();
}

int ReadSignedFieldInt(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

DialogInputFields& DialogInputFields::AddRadio(int id, QRadioButton* radio) {
    radios_.insert(id, radio);
    return *this;
}

DialogInputFields& DialogInputFields::AddEdit(int id, QLineEdit* edit) {
    edits_.insert(id, edit);
    return *this;
}

bool DialogInputFields::Applies(const InputRule& rule) const {
    const QRadioButton* radio = radios_.value(rule.radioId);
    const QLineEdit* edit = edits_.value(rule.editId);
    // If either id has no widget, the row does not apply.
    return radio && edit && radio->isChecked() && edit->isEnabledTo(edit->window());
}

QString DialogInputFields::Text(int editId) const {
    const QLineEdit* edit = edits_.value(editId);
    return edit ? edit->text() : QString();
}

void DialogInputFields::ResetAndFlash(int editId, int value) {
    QLineEdit* edit = edits_.value(editId);
    if (!edit)
        return;
    edit->setText(QString::number(value));
    FlashControlFrame(edit);
}

} // namespace quolmir
