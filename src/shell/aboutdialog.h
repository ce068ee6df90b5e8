#pragma once

#include <QDialog>

class QLabel;

namespace quolmir {

inline constexpr int kAboutDialogId = 100;
inline constexpr int kAboutVersionId = 1070; // "Quolmir V2.1"
inline constexpr int kAboutNoticeId = 1071;  // the program's name and years
inline constexpr int kAboutLinkId = 1069;    // the home page, as one link
inline constexpr int kAboutOkId = 1;

// The about box of both windows: the program's icon, name and version, the notice line and a link that
// opens the home page through the application's shell. Shown modally; OK, Enter and Escape close it.
// User-interface thread only.
class CAboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDialog(QWidget* parent = nullptr);

private:
    void OpenHomePage();
};

// Shows the about box over owner and returns when it is closed.
void ShowAboutBox(QWidget* owner);

} // namespace quolmir
