/*
 * Checks the input validation helpers against a fake dialog. IsAllDigits accepts only ASCII
 * digits. ReadFieldInt turns text into an int, giving 0 for anything unreadable or beyond int
 * range. CheckInputRules walks a rule table against fields read through InputRuleFields.
 * FakeFields serves texts by edit id, reports which rows apply, and on ResetAndFlash writes the
 * reset value back and logs the call, so each case can see which field was reset and to what.
 */
#include "controls/inputrules.h"

#include <QTest>

#include <map>

using namespace quolmir;

namespace {

// A dialog stand-in: fields by edit id, which rows apply, and a log of what was reset.
class FakeFields : public InputRuleFields {
public:
    std::map<int, QString> texts;
    std::map<int, bool> applies; // by edit id; missing means the row applies
    QList<QPair<int, int>> resets;

    // A rule applies unless its edit id is mapped to false, so a case only lists the rows it
    // switches off.
    bool Applies(const InputRule& rule) const override {
        auto it = applies.find(rule.editId);
        return it == applies.end() || it->second;
    }
    // std::map::at throws for an id with no text, so a rule reading a field the case never filled
    // shows up as an error rather than as an empty field.
    QString Text(int editId) const override { return texts.at(editId); }
    // Writes the reset value back as the field's text, as the dialog would, so a case can check
    // that the field now reads it.
    void ResetAndFlash(int editId, int value) override {
        texts[editId] = QString::number(value);
        resets.append({editId, value});
    }
};

// Each rule gives its edit id second, then the lowest and highest accepted value and the value a
// failing field is reset to: percent 1 to 100, width 1 to int max, level 0 to 100, each reset to
// 100. Rules are checked in this order.
const InputRule kRules[] = {
    {1038, 1040, 1, 100, 100},
    {1041, 1032, 1, 2147483647, 100},
    {1035, 1036, 0, 100, 100},
};

} // namespace

class TestInputRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void isAllDigits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // An empty text counts as all digits; ReadFieldInt then reads it as 0.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("digits") << "0123456789" << true;
        QTest::newRow("letter") << "12a" << false;
        QTest::newRow("sign") << "-5" << false;
        QTest::newRow("space") << " 5" << false;
        // Only ASCII 0 to 9 count, so digits of other scripts and fullwidth digits are refused
        // even though Unicode classes them as digits.
        QTest::newRow("arabic-indic digit") << QString(QChar(0x0663)) << false;
        QTest::newRow("fullwidth digit") << QString(QChar(0xFF11)) << false;
    }
    void isAllDigits() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(IsAllDigits(text), expected);
    }

    void readFieldInt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("number") << "640" << 640;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("int max") << "2147483647" << 2147483647;
        // One past int max reads as 0, not as a clamped or wrapped value, so the range check sees
        // 0.
        QTest::newRow("above int max") << "2147483648" << 0;
        QTest::newRow("huge") << "99999999999999999999999" << 0;
        QTest::newRow("letters") << "12a" << 0;
    }
    void readFieldInt() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(ReadFieldInt(text), expected);
    }

    void checkInputRules_data() {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("widthApplies");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<int>("resetEdit"); // 0: nothing reset
        QTest::newRow("all good") << "50" << "640" << "0" << true << true << 0;
        QTest::newRow("percent 0") << "0" << "640" << "80" << true << false << 1040;
        QTest::newRow("percent 101") << "101" << "640" << "80" << true << false << 1040;
        QTest::newRow("percent empty") << "" << "640" << "80" << true << false << 1040;
        // Three fields are bad here, yet only the percent field is reset, because checking stops
        // at the first failing rule in table order.
        QTest::newRow("first failure only") << "0" << "12a" << "500" << true << false << 1040;
        QTest::newRow("width with letter") << "50" << "12a" << "80" << true << false << 1032;
        // The text 2147483648 is all digits but reads as 0, which is below the width minimum of 1.
        QTest::newRow("width above int max reads 0") << "50" << "2147483648" << "80" << true << false << 1032;
        // With the width row switched off, its letters are never checked and the whole check
        // passes.
        QTest::newRow("disabled width skipped") << "50" << "12a" << "80" << false << true << 0;
        QTest::newRow("level 0 passes") << "50" << "640" << "0" << true << true << 0;
        // Empty level text reads as 0, which lies within 0 to 100.
        QTest::newRow("empty level passes (reads 0)") << "50" << "640" << "" << true << true << 0;
        // The minus sign fails the digit test, whatever the value.
        QTest::newRow("negative level") << "50" << "640" << "-5" << true << false << 1036;
    }
    void checkInputRules() {
        QFETCH(QString, percent);
        QFETCH(QString, width);
        QFETCH(QString, level);
        QFETCH(bool, widthApplies);
        QFETCH(bool, passes);
        QFETCH(int, resetEdit);
        FakeFields fields;
        fields.texts = {{1040, percent}, {1032, width}, {1036, level}};
        fields.applies[1032] = widthApplies;
        // The result says whether every applying rule passed.
        QCOMPARE(CheckInputRules(fields, kRules), passes);
        if (resetEdit == 0) {
            QVERIFY(fields.resets.isEmpty());
        } else {
            QCOMPARE(fields.resets.size(), 1);
            QCOMPARE(fields.resets.first().first, resetEdit);
            // A reset field's text becomes the rule's reset value, which is 100 for every row in
            // kRules.
            QCOMPARE(fields.texts.at(resetEdit), QStringLiteral("100"));
        }
    }
};

QTEST_GUILESS_MAIN(TestInputRules)
#include "test_inputrules.moc"
