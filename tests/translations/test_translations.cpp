// The windows in German and French: the language follows the locale, and no text is cut off in any
// window the screenshot tool draws. Run once at 100 % and once at 200 % (QT_SCALE_FACTOR=2).
#include "../settings/settingsfixture.h"
#include "core/text.h"
#include "core/translations.h"
#include "fakeservices.h"
#include "recordingsink.h"
#include "scenes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTreeView>

using namespace quolmir;

namespace {

// The width of a text as the control draws it: a mnemonic's mark is not drawn ("&&" draws one "&").
int Advance(const QWidget* w, const QString& text) {
    QString drawn;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&')
            drawn += text.at(i);
        else if (i + 1 < text.size() && text.at(i + 1) == u'&')
            drawn += text.at(++i);
    }
    return w->fontMetrics().horizontalAdvance(drawn);
}

QString Describe(const QWidget* w, const QString& text, int needed, int available) {
    return QStringLiteral("%1 \"%2\": needs %3 px, has %4")
        .arg(QString::fromLatin1(w->metaObject()->className()), text)
        .arg(needed)
        .arg(available);
}

// Every text of the window that does not fit the room its control has.
QStringList CutTexts(QWidget* window) {
    QStringList cut;
    const auto check = [&cut](const QWidget* w, const QString& text, int needed, int available) {
        if (!text.trimmed().isEmpty() && needed > available)
            cut << Describe(w, text, needed, available);
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(window) && w != window)
            continue;
        QStyle* style = w->style();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            if (label->wordWrap())
                check(label, label->text(), label->heightForWidth(label->width()), label->height());
            else if (Qt::mightBeRichText(label->text()))
                check(label, label->text(), label->minimumSizeHint().width(), label->width());
            else
                check(label, label->text(),
                      label->buddy() ? Advance(label, label->text())
                                     : label->fontMetrics().horizontalAdvance(label->text()),
                      label->contentsRect().width());
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            check(radio, radio->text(),
                  style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                      style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + Advance(radio, radio->text()),
                  radio->width());
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            check(box, box->text(),
                  style->pixelMetric(QStyle::PM_IndicatorWidth) +
                      style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + Advance(box, box->text()),
                  box->width());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            // The room the style leaves for the text inside the button's frame.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            check(button, button->text(), Advance(button, button->text()), contents.width());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            check(group, group->title(), Advance(group, group->title()) + 8, group->width());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            const int arrow = style->pixelMetric(QStyle::PM_ScrollBarExtent);
            for (int i = 0; i < combo->count(); ++i)
                check(combo, combo->itemText(i),
                      combo->fontMetrics().horizontalAdvance(combo->itemText(i)) + arrow + 8, combo->width());
        } else if (auto* view = qobject_cast<QTreeView*>(w)) {
            QHeaderView* header = view->header();
            const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin);
            for (int i = 0; i < header->count(); ++i) {
                const QString text = view->model()->headerData(i, Qt::Horizontal).toString();
                check(header, text, header->fontMetrics().horizontalAdvance(text) + margin,
                      header->sectionSize(i));
            }
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* action : bar->actions())
                check(bar, action->text(), bar->actionGeometry(action).right(), bar->width());
        }
    }
    return cut;
}

// The Alt+letter keys of a window: of every visible button (its text's mnemonic, or the shortcut of one
// that shows only a picture) and of the menu bar's titles; and of the items of an open menu. Each key is
// used once, and every button and menu with a text of its own has one (a dialog's standard buttons answer
// Enter and Escape instead).
QStringList MnemonicFaults(QWidget* window) {
    QStringList faults;
    QMap<QString, QString> used;
    const auto add = [&](const QString& owner, const QKeySequence& key) {
        if (key.isEmpty()) {
            faults << QStringLiteral("\"%1\" has no mnemonic").arg(owner);
            return;
        }
        const QString name = key.toString();
        if (used.contains(name))
            faults << QStringLiteral("\"%1\" and \"%2\" share %3").arg(used[name], owner, name);
        used.insert(name, owner);
    };
    if (auto* menu = qobject_cast<QMenu*>(window)) {
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                add(action->text(), QKeySequence::mnemonic(action->text()));
        return faults;
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || qobject_cast<QDialogButtonBox*>(button->parentWidget()))
            continue;
        if (!button->text().isEmpty())
            add(button->text(), QKeySequence::mnemonic(button->text()));
        else if (!button->shortcut().isEmpty())
            add(button->accessibleName(), button->shortcut());
    }
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* action : bar->actions())
            add(action->text(), QKeySequence::mnemonic(action->text()));
    return faults;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { InstallTranslations(QLocale(QLocale::English)); }

    void languageFollowsTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("addFile");
        QTest::addColumn<QString>("cancel"); // one of Qt's own texts, from Qt's catalogue
        QTest::newRow("German") << "de_DE" << true << QStringLiteral("D&atei hinzufügen")
                                << QStringLiteral("Abbrechen");
        QTest::newRow("Swiss German")
            << "de_CH" << true << QStringLiteral("D&atei hinzufügen") << QStringLiteral("Abbrechen");
        QTest::newRow("French") << "fr_FR" << true << QStringLiteral("Ajouter un fic&hier")
                                << QStringLiteral("Annuler");
        QTest::newRow("Canadian French")
            << "fr_CA" << true << QStringLiteral("Ajouter un fic&hier") << QStringLiteral("Annuler");
        QTest::newRow("English")
            << "en_GB" << true << QStringLiteral("&Add File") << QStringLiteral("Cancel");
        QTest::newRow("no catalogue")
            << "fi_FI" << false << QStringLiteral("&Add File") << QStringLiteral("Cancel");
    }
    void languageFollowsTheLocale() {
        QFETCH(QString, locale);
        QFETCH(bool, found);
        QFETCH(QString, addFile);
        QFETCH(QString, cancel);
        // A German user's windows are German even after a French start in the same process: nothing is left
        // over.
        InstallTranslations(QLocale(QLocale::French));
        QCOMPARE(InstallTranslations(QLocale(locale)), found);
        QCOMPARE(Text::tr("&Add File"), addFile);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
        // Counted texts take the language's plural forms.
        const QString one =
            Text::tr("%n of the folder's pictures were added before the wait was cancelled; the rest of "
                     "the folder was left out.",
                     nullptr, 1);
        QVERIFY2(one.startsWith(QStringLiteral("1 ")), qPrintable(one));
    }

    void textsFitInEveryWindow_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("scene");
        for (const char* language : {"en", "de", "fr"})
            for (size_t i = 0; i < Scenes().size(); ++i)
                QTest::addRow("%s %s", language, Scenes()[i].name) << QString::fromLatin1(language) << int(i);
    }
    void textsFitInEveryWindow() {
        QFETCH(QString, language);
        QFETCH(int, scene);
        TempHome home;
        FakeServices services;
        RecordingSink sink;
        InstallTranslations(QLocale(language));
        SceneWindow window = Scenes()[size_t(scene)].make();
        window.shot->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.shot));
        // What the tool does once the window is up (a wizard step made active, a menu opened).
        std::vector<QWidget*> popups;
        if (window.whenShown)
            popups = window.whenShown();
        QTest::qWait(50);
        QStringList cut = CutTexts(window.shot);
        for (QWidget* popup : popups)
            cut << CutTexts(popup);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
    }

    // Alt+letter reaches each button and menu in every language, and no two share a letter in one window
    // (or one open menu).
    void mnemonicsInEveryWindow_data() { textsFitInEveryWindow_data(); }
    void mnemonicsInEveryWindow() {
        QFETCH(QString, language);
        QFETCH(int, scene);
        TempHome home;
        FakeServices services;
        RecordingSink sink;
        InstallTranslations(QLocale(language));
        SceneWindow window = Scenes()[size_t(scene)].make();
        window.shot->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.shot));
        std::vector<QWidget*> popups;
        if (window.whenShown)
            popups = window.whenShown();
        QStringList faults = MnemonicFaults(window.shot);
        for (QWidget* popup : popups)
            faults << MnemonicFaults(popup);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
