#pragma once

// A pro mode window over its own data folder, with the desktop and the message boxes stood in for.

#include "promode/promodedialog.h"
#include "promode/promodeids.h"
#include "settings/fileliststore.h"
#include "shell/resources.h"

#include "../settings/settingsfixture.h"
#include "fakeservices.h"
#include "recordingsink.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

inline QString TestPicture(const QString& name) {
    return QStringLiteral(QUOLMIR_TESTDATA "/formats/") + name;
}

struct ProModeFixture {
    TempHome home;
    FakeServices services;
    RecordingSink sink;
    std::unique_ptr<quolmir::CProModeDialog> dialog;

    // The profile's text (lines joined with CR LF) and the stored file list, before the window opens.
    explicit ProModeFixture(const QStringList& profileLines = {}, const QStringList& files = {}) {
        TempHome::WriteBytes(home.profilePath(), profileLines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        quolmir::ResetFileListStore();
        for (const QString& file : files)
            quolmir::AppendFileListPath(file);
    }

    quolmir::CProModeDialog& Open() {
        dialog = std::make_unique<quolmir::CProModeDialog>();
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qWarning("the pro mode window was not exposed");
        return *dialog;
    }

    template <class W = QWidget>
    W* Control(int id) const {
        return dialog->findChild<W*>(quolmir::ControlName(id));
    }
    QLineEdit* Edit(int id) const { return Control<QLineEdit>(id); }
};
