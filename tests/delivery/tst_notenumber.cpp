/*
 * Tests delivery note numbering: how a running-number string advances, how the stored date-prefix
 * flag is read, and how the next number is built from the stored scheme as a custom prefix, the
 * yyMMdd date and the running number. They also cover the failures when the running number is
 * unusable, the case-blind check for taken numbers, and the search for a free one. The settings
 * window is driven with the mouse and keys. init and cleanup pin the clock to 2016-05-24 so every
 * date prefix is 160524 unless a test moves it.
 */
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/clock.h"
#include "core/hintlabel.h"
#include "core/datafolder.h"
#include "delivery/note.h"
#include "delivery/tfrmdeliveryno.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace MyHelper;

namespace {
// Writes the three settings a next number is built from, so each test sets its own scheme before
// asking for a number.
void writeScheme(const QString& prefix, const QString& preDate, const QString& begin)
{
    WriteNumberSetting(QStringLiteral("DeliveryNOPreCustom"), prefix);
    WriteNumberSetting(QStringLiteral("DeliveryNOPreDate"), preDate);
    WriteNumberSetting(QStringLiteral("DeliveryNOBeginNum"), begin);
}
// Only the number and a total are stored, which is enough to make a number count as taken.
void storeNote(const QString& number)
{
    QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, TotalMoney) values(?, 1)"),
                                  {number}));
}
}

class TestNoteNumber : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::SetFixedNow(QDateTime(QDate(2016, 5, 24), QTime(13, 45, 9))); }
    // An invalid QDateTime clears the fixed time so that one test's clock does not reach the next.
    void cleanup() { Clock::SetFixedNow(QDateTime()); }

    // The width is kept while the next value fits its digits and grows by one otherwise.
    // 9223372036854775807 is the qint64 maximum, so nothing follows it.
    void advance_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("next"); // empty: refused
        QTest::newRow("width kept") << "0000001" << "0000002";
        QTest::newRow("0000009") << "0000009" << "0000010";
        QTest::newRow("9 grows") << "9" << "10";
        QTest::newRow("99 grows") << "99" << "100";
        QTest::newRow("0999") << "0999" << "1000";
        QTest::newRow("0") << "0" << "1";
        QTest::newRow("past 32 bits") << "2147483647" << "2147483648";
        QTest::newRow("64-bit end") << "9223372036854775806" << "9223372036854775807";
        QTest::newRow("beyond 64 bits") << "9223372036854775807" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("letters") << "00a1" << "";
        QTest::newRow("sign") << "+12" << "";
        QTest::newRow("blank") << " 12" << "";
    }
    void advance()
    {
        QFETCH(QString, running);
        QFETCH(QString, next);
        QString got;
        // Advance's result must say whether a next number exists; got is checked only when one
        // does.
        QCOMPARE(NoteNumber::Advance(running, &got), !next.isEmpty());
        if (!next.isEmpty())
            QCOMPARE(got, next);
    }

    void datePrefixFlag_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("on");
        // "-1" counts as ticked because it is what the window saves for a ticked date box.
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("fALSE") << "fALSE" << false;
        QTest::newRow("missing") << "" << false;
        QTest::newRow("not a boolean") << "yes" << false;
    }
    void datePrefixFlag()
    {
        QFETCH(QString, stored);
        QFETCH(bool, on);
        QCOMPARE(NoteNumber::DatePrefixOn(stored), on);
    }

    void nextNumberFromTheScheme()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        writeScheme("A", "-1", "0000001");
        // "A" + "160524" + "0000001" gives A1605240000001.
        QCOMPARE(GetNextDeliveryNO(), QStringLiteral("A1605240000001"));
        QVERIFY(AdvanceDeliveryNO());
        QCOMPARE(GetDeliveryNOBeginNum(), QStringLiteral("0000002"));
        // The running number does not restart with a new date.
        Clock::SetFixedNow(QDateTime(QDate(2016, 5, 25), QTime(8, 0)));
        // Only the date part follows the clock, here 160525; the running number 0000002 carries
        // on.
        QCOMPARE(GetNextDeliveryNO(), QStringLiteral("A1605250000002"));
        writeScheme("", "0", "0000001");
        QCOMPARE(GetNextDeliveryNO(), QStringLiteral("0000001"));
        // An unreadable flag counts as off, so the number is the running number alone.
        writeScheme("", "garbage", "7");
        QCOMPARE(GetNextDeliveryNO(), QStringLiteral("7"));
    }

    void unusableRunningNumberIsExplained()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        // An empty or non-digit running number makes both calls fail. The output number is cleared
        // rather than left as "old", and the stored value stays as it was.
        for (const QString& bad : {QString(), QStringLiteral("12x")}) {
            writeScheme("A", "0", bad);
            QString number = QStringLiteral("old"), error;
            QVERIFY(!GetNextDeliveryNO(&number, &error));
            QVERIFY(number.isEmpty());
            QVERIFY2(error.contains(QStringLiteral("“送货单号”窗口")), qPrintable(error));
            error.clear();
            QVERIFY(!AdvanceDeliveryNO(&error));
            QVERIFY(error.contains(QStringLiteral("送货单号")));
            QCOMPARE(GetDeliveryNOBeginNum(), bad);
        }
    }

    void existsIgnoresLetterCase()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        storeNote("a0001");
        QVERIFY(DeliveryNOExists("A0001"));
        QVERIFY(DeliveryNOExists("a0001"));
        QVERIFY(!DeliveryNOExists("A0002"));
        // The quote and semicolon are matched as plain text, in any letter case.
        storeNote("O'Neil;1");
        QVERIFY(DeliveryNOExists("o'neil;1"));
    }

    void freeNumberSkipsEveryTakenOne()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        // a0008, A0009 and A0010 are taken regardless of case, so the first free number is A0011.
        // The counter moves to 0011 and keeps the width of four.
        writeScheme("A", "0", "0008");
        storeNote("a0008");
        storeNote("A0009");
        storeNote("A0010");
        QString number, error;
        QVERIFY2(FindFreeDeliveryNO(&number, &error), qPrintable(error));
        QCOMPARE(number, QStringLiteral("A0011"));
        // The counter now points at the number the note takes.
        QCOMPARE(GetDeliveryNOBeginNum(), QStringLiteral("0011"));
        // Nothing was stored under A0011, so asking again gives the same number instead of
        // skipping it.
        QVERIFY(FindFreeDeliveryNO(&number, &error));
        QCOMPARE(number, QStringLiteral("A0011"));
    }

    void settingsWindow()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        FakeShell shell;
        writeScheme("", "0", "0000001");
        TfrmDeliveryNO window;
        QSignalSpy saved(&window, &TfrmDeliveryNO::schemeSaved);
        window.showWindow();
        QCOMPARE(window.windowTitle(), QStringLiteral("送货单号"));
        // The date box shows today's prefix even while the date is not ticked.
        QCOMPARE(window.edtNOPreDate->text(), QStringLiteral("160524"));
        QVERIFY(!window.chkNOPreCustom->isChecked());
        QVERIFY(!window.edtNOPreCustom->isEnabled());
        QVERIFY(!window.chkNOPreDate->isChecked());
        QCOMPARE(window.lblPreview->text(), QStringLiteral("0000001"));

        QTest::mouseClick(window.chkNOPreCustom, Qt::LeftButton);
        QVERIFY(window.edtNOPreCustom->isEnabled());
        // The blanks around " SH " are dropped both in the preview and in what is saved.
        window.edtNOPreCustom->setText(QStringLiteral(" SH "));
        QTest::mouseClick(window.chkNOPreDate, Qt::LeftButton);
        QCOMPARE(window.lblPreview->text(), QStringLiteral("SH1605240000001"));

        // Only digits and Backspace reach the running number.
        window.edtBeginNum->setFocus();
        window.edtBeginNum->end(false);
        QTest::keyClicks(window.edtBeginNum, QStringLiteral("x5-"));
        // The cursor sits at the end, so the 5 is appended and the number grows to eight digits.
        // The x and - never arrive.
        QCOMPARE(window.edtBeginNum->text(), QStringLiteral("00000015"));
        QTest::keyClick(window.edtBeginNum, Qt::Key_Backspace);
        QCOMPARE(window.edtBeginNum->text(), QStringLiteral("0000001"));
        QCOMPARE(window.lblPreview->text(), QStringLiteral("SH1605240000001"));

        // Saving stores the ticked date flag as "-1" and emits schemeSaved once.
        QTest::mouseClick(window.btnSave, Qt::LeftButton);
        QCOMPARE(window.lblMsg->text(), QStringLiteral("提示: 保存成功！"));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(ReadNumberSetting("DeliveryNOPreCustom"), QStringLiteral("SH"));
        QCOMPARE(ReadNumberSetting("DeliveryNOPreDate"), QStringLiteral("-1"));
        QCOMPARE(GetNextDeliveryNO(), QStringLiteral("SH1605240000001"));

        // A ticked prefix with an empty box is stored empty and shows unticked next time.
        window.edtNOPreCustom->clear();
        QTest::mouseClick(window.btnSave, Qt::LeftButton);
        QCOMPARE(ReadNumberSetting("DeliveryNOPreCustom"), QString());
        // Escape hides the window, and showing it again reads the stored scheme back into the
        // boxes.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        window.showWindow();
        QVERIFY(!window.chkNOPreCustom->isChecked());
        QVERIFY(window.chkNOPreDate->isChecked());
    }
};

QTEST_MAIN(TestNoteNumber)
#include "tst_notenumber.moc"
