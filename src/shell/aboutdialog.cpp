/*
 * Builds the about box as one grid: the program icon fills the left column, and the version in a
 * larger bold font, the notice and a home-page link sit on the right, with OK across the bottom.
 * The link is not opened by Qt; its activation calls OpenHomePage, so the page goes through the
 * application's shell. ShowAboutBox runs the dialog modally on the stack.
 */
#include "shell/aboutdialog.h"

#include "program/programinfo.h"
#include "program/text.h"
#include "shell/helppages.h"
#include "shell/resources.h"
#include "shell/services.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace quolmir {

namespace {
constexpr int kIconSize = 64;
} // namespace

CAboutDialog::CAboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(ControlName(kAboutDialogId));
    setWindowTitle(Text::tr("About Quolmir"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setPixmap(ProgramIcon(kProgramIconId).pixmap(kIconSize, kIconSize));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* version = new QLabel(ProgramVersionText(), this);
    version->setObjectName(ControlName(kAboutVersionId));
    QFont bigger = version->font();
    // Scales the label's own point size, so 9 pt becomes 12.6 pt and the text follows the user's
    // font settings.
    bigger.setPointSizeF(bigger.pointSizeF() * 1.4);
    bigger.setBold(true);
    version->setFont(bigger);

    auto* notice = new QLabel(ProgramNotice(), this);
    notice->setObjectName(ControlName(kAboutNoticeId));

    // The home page is a page of the program's own, so the link names it rather than showing its file path.
    auto* link = new QLabel(Text::tr("<a href=\"home\">Quolmir home page</a>"), this);
    link->setObjectName(ControlName(kAboutLinkId));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Off so the "home" href is never handed to the desktop as an address; OpenHomePage ignores
    // the href text.
    link->setOpenExternalLinks(false);
    link->setToolTip(Text::tr("Opens the home page in your web browser"));
    connect(link, &QLabel::linkActivated, this, &CAboutDialog::OpenHomePage);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(ControlName(kAboutOkId));
    ok->setText(Text::tr("OK"));
    // Clears the icon that some styles put on standard buttons.
    ok->setIcon(QIcon());
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->setHorizontalSpacing(18);
    layout->setVerticalSpacing(6);
    // The icon spans rows 0 to 3; row 3 is an empty spacer at least 8 pixels high above the
    // buttons.
    layout->addWidget(icon, 0, 0, 4, 1);
    layout->addWidget(version, 0, 1);
    layout->addWidget(notice, 1, 1);
    layout->addWidget(link, 2, 1);
    layout->setRowMinimumHeight(3, 8);
    layout->addWidget(buttons, 4, 0, 1, 2);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
}

void CAboutDialog::OpenHomePage() {
    AppShell().OpenPage(HelpPageUrl(HelpPage::Home));
}

void ShowAboutBox(QWidget* owner) {
    CAboutDialog box(owner);
    box.exec();
}

} // namespace quolmir
