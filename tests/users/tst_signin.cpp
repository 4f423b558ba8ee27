/*
 * Tests the sign-in dialog TfrmLogin, first through a table of name and password cases, then for
 * the values a sign-in leaves behind and for Escape. Each case builds a fresh FakeShell and
 * TestDataFolder, inserts three accounts through AccountStore and clears
 * MyHelper::CurrentUserName. It then shows the dialog, types the name and password and presses
 * Return. A refused case expects only the failure text in shell.infos and a rejected, still
 * visible dialog. An accepted case expects no messages and the expected name in
 * MyHelper::CurrentUserName. On a server engine the name list must be empty and a later dialog
 * must preselect the trimmed name.
 */
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/myhelper.h"
#include "users/accountstore.h"
#include "users/tfrmlogin.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
// Every refused row compares shell.infos against exactly this one text, so any change to the
// dialog's wording must be repeated here.
const QString kFailure = QStringLiteral("登录失败，可能存在以下原因：\r\r1、用户名或密码错误；\r2、帐号失效。");
}

class TestSignIn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void signIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("signedInAs"); // empty: refused
        QTest::newRow("admin, empty password") << "admin" << "" << "admin";
        // Blanks and tabs around the password are dropped before comparing, so this matches the
        // stored "p'w; 1", while the next row, with a blank inside, is refused.
        QTest::newRow("blanks around the password") << "clerk" << "  p'w; 1 \t" << "clerk";
        QTest::newRow("blanks inside are kept") << "clerk" << "p' w; 1" << "";
        // Name matching ignores letter case, but the expected signed-in name is the stored
        // "admin", not the typed "Admin".
        QTest::newRow("name in another letter case") << "Admin" << "" << "admin";
        QTest::newRow("apostrophes in name and password") << "o'brien" << "it's" << "o'brien";
        QTest::newRow("wrong password") << "clerk" << "nope" << "";
        QTest::newRow("disabled account") << "gone" << "x" << "";
        QTest::newRow("unknown user") << "nobody" << "" << "";
        // If the name were pasted unquoted into a query this would match every row; the expected
        // result is a refusal.
        QTest::newRow("injection in name") << "x' or '1'='1" << "" << "";
    }
    void signIn()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, signedInAs);
        // On a server admin has the test's password: a server takes no empty one.
        if (TestEngine::IsServer() && name.toLower() == QLatin1String("admin") && password.isEmpty())
            password = TestEngine::kAdminPassword;
        FakeShell shell;
        TestDataFolder data;
        QVERIFY(data.ok());
        // The apostrophe and semicolon in this password check that storing and comparing keep
        // quotes and separators intact.
        QVERIFY(AccountStore::InsertUser({"", "clerk", "张三", MyHelper::kRoleUser, MyHelper::kStatusValid}, "p'w; 1"));
        QVERIFY(AccountStore::InsertUser({"", "o'brien", "O'Brien", MyHelper::kRoleUser, MyHelper::kStatusValid}, "it's"));
        QVERIFY(AccountStore::InsertUser({"", "gone", "李四", MyHelper::kRoleUser, MyHelper::kStatusInvalid}, "x"));
        // The name is a global that outlives each row, so it is cleared here so that refused rows
        // can require it to stay empty.
        MyHelper::CurrentUserName.clear();

        // The window does not hold a connection it did not make itself.
        if (TestEngine::IsServer())
            ADOHelper::Close();
        TfrmLogin login;
        login.show();
        // Only valid accounts are offered, the first preselected, the password focused.
        // A server lists its accounts to nobody before sign-in: the window offers the
        // name last signed in with here, and names the server it will talk to.
        if (TestEngine::IsServer()) {
            QCOMPARE(login.cbUserName->count(), 0);
            QVERIFY2(login.sLabel1->text().startsWith(QStringLiteral("数据库服务器：")), qPrintable(login.sLabel1->text()));
        } else {
            // There are three entries, admin plus clerk and o'brien; gone is inserted with
            // kStatusInvalid and must not appear.
            QCOMPARE(login.cbUserName->count(), 3);
            QCOMPARE(login.cbUserName->currentText(), QStringLiteral("admin"));
        }
        QVERIFY(QTest::qWaitForWindowActive(&login));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(login.edtPWD));

        login.cbUserName->setEditText(name);
        login.edtPWD->setText(password);
        QTest::keyClick(login.edtPWD, Qt::Key_Return); // Enter signs in like the picture
        if (signedInAs.isEmpty()) {
            QCOMPARE(shell.infos, QStringList{kFailure});
            QCOMPARE(login.result(), int(QDialog::Rejected));
            QVERIFY(login.isVisible());
            // A refusal clears only the password and keeps the typed name, so the user can try
            // again at once.
            QCOMPARE(login.edtPWD->text(), QString());
            QCOMPARE(login.cbUserName->currentText(), name);
            QVERIFY(MyHelper::CurrentUserName.isEmpty());
        } else {
            QVERIFY2(shell.infos.isEmpty(), qPrintable(shell.infos.join("|")));
            QCOMPARE(login.result(), int(QDialog::Accepted));
            QCOMPARE(MyHelper::CurrentUserName, signedInAs);
            if (TestEngine::IsServer()) {
                // The next start offers the name signed in with.
                TfrmLogin next;
                next.show();
                QCOMPARE(next.cbUserName->currentText(), name.trimmed());
            }
        }
        // Neither an accepted nor a refused sign-in may raise an error message.
        QVERIFY(shell.errors.isEmpty());
    }

    void signInValuesAndExit()
    {
        FakeShell shell;
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(AccountStore::InsertUser({"", "clerk", "张三", MyHelper::kRoleUser, MyHelper::kStatusValid}, "pw"));
        TfrmLogin login;
        login.show();
        login.cbUserName->setEditText("clerk");
        login.edtPWD->setText("pw");
        // The sign-in slot is called directly, without key events or focus, to check only what it
        // stores.
        login.actLoginExecute();
        QCOMPARE(MyHelper::CurrentRealName, QStringLiteral("张三"));
        // kRoleUser must appear as this display text.
        QCOMPARE(MyHelper::CurrentPower, QStringLiteral("普通用户"));

        TfrmLogin second;
        second.show();
        QTest::keyClick(second.edtPWD, Qt::Key_Escape);
        QCOMPARE(second.result(), int(QDialog::Rejected));
        QVERIFY(!second.isVisible());
        QCOMPARE(second.windowTitle(), QStringLiteral("登录"));
        QCOMPARE(second.spnlLoginUI->size(), QSize(379, 277));
    }
};

QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
