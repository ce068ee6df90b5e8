#pragma once

#include "../settings/settingsfixture.h"
#include "recordingsink.h"

#include "settings/datafiles.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A wizard step in a window of the wizard's page size, over its own data folder and a message recorder,
// shown and made active as the wizard does when the user reaches it (the first activation reads what a step
// reads once). The profile is written before that.
template <typename Step>
class StepFixture {
public:
    explicit StepFixture(const QByteArray& profile = QByteArray()) {
        TempHome::WriteBytes(home.profilePath(), profile);
        window.resize(480, 270);
        new QVBoxLayout(&window);
        step = new Step(&window);
        window.layout()->addWidget(step);
        window.show();
        step->OnSetActive();
    }

    template <typename T = QWidget>
    T* Find(const QString& name) const {
        T* found = step->template findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    // Replaces a box's text as the user would: select all, then type.
    void Type(const QString& box, const QString& text) const {
        auto* edit = Find<QLineEdit>(box);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    static QString Key(const char* section, const char* key) {
        return quolmir::ReadProfileValue(QString::fromLatin1(section), QString::fromLatin1(key));
    }

    TempHome home;
    RecordingSink messages;
    QWidget window;
    Step* step = nullptr;
};

// The blinking frame over a control while it flashes.
inline bool IsFlashing(QWidget* control) {
    return control->findChild<QWidget*>(QStringLiteral("flashFrame"), Qt::FindDirectChildrenOnly) != nullptr;
}
