/*
 * Tests of the user-accounts window TfrmUser and of AccountStore. Each test sets up a FakeShell
 * and a TestDataFolder, seeds three accounts, sets the signed-in user through signInAs, and then
 * either calls AccountStore directly or types into the window and clicks its buttons. It checks
 * enabled states, the message label and what AccountStore reports afterwards. The table tests
 * rights and collectAccount take one case per row from their _data slots.
 */
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/hintlabel.h"
#include "core/listtablemodel.h"
#include "core/myhelper.h"
#include "users/accountstore.h"
#include "users/tfrmuser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
// Selects the row of a user name as a click would.
bool selectUser(TfrmUser& window, const QString& userName)
{
    // Column 2 holds the user name and is matched exactly, letter case included; false lets the
    // caller's QVERIFY fail when the name is absent.
    for (int row = 0; row < window.sgListModel->rowCount(); ++row) {
        if (window.sgListModel->cell(row, 2) == userName) {
            window.sgList->setCurrentIndex(window.sgListModel->index(row, 2));
            // The click handler is called directly so the edit fields and buttons follow the new
            // row.
            window.sgListClick();
            return true;
        }
    }
    return false;
}

void signInAs(const QString& userName, const QString& power)
{
    // Only these globals are set, and every test here sets them before building TfrmUser, whose
    // buttons depend on them.
    MyHelper::CurrentUserName = userName;
    MyHelper::CurrentPower = power;
}
}

class TestAccounts : public QObject
{
    Q_OBJECT
private:
    void seed()
    {
        // boss is an administrator with an empty password, clerk a plain user with password "pw"
        // used by the sign-in checks, and clerk2 a second plain user; the rights test expects four
        // rows, so one more account, admin, is already listed.
        QVERIFY(AccountStore::InsertUser({"", "boss", "王五", MyHelper::kRoleAdmin, MyHelper::kStatusValid}, ""));
        QVERIFY(AccountStore::InsertUser({"", "clerk", "张三", MyHelper::kRoleUser, MyHelper::kStatusValid}, "pw"));
        QVERIFY(AccountStore::InsertUser({"", "clerk2", "李四", MyHelper::kRoleUser, MyHelper::kStatusValid}, ""));
    }

private Q_SLOTS:
    // One row per line of the rights table.
    void rights_data()
    {
        // combos means the power and status boxes are enabled, and update and remove mean the
        // update and delete buttons, all checked after selecting the account named in selected.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("power");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("combos");
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("remove");
        // The admin account can never have its role or status changed or be deleted, even when the
        // signed-in name differs in letter case; another administrator may not even update it.
        QTest::newRow("admin selects admin") << "admin" << "管理员" << "admin" << false << true << false;
        QTest::newRow("admin selects another") << "admin" << "管理员" << "clerk" << true << true << true;
        QTest::newRow("Admin in other case selects admin") << "ADMIN" << "管理员" << "admin" << false << true << false;
        QTest::newRow("administrator selects admin") << "boss" << "管理员" << "admin" << false << false << false;
        QTest::newRow("administrator selects itself") << "boss" << "管理员" << "boss" << true << true << true;
        QTest::newRow("administrator selects another") << "boss" << "管理员" << "clerk" << true << true << true;
        // A plain user may only update itself, and a role outside the known ones (经理) enables
        // nothing.
        QTest::newRow("user selects itself") << "clerk" << "普通用户" << "clerk" << false << true << false;
        QTest::newRow("user selects another") << "clerk" << "普通用户" << "clerk2" << false << false << false;
        QTest::newRow("user selects admin") << "clerk" << "普通用户" << "admin" << false << false << false;
        QTest::newRow("unknown role") << "boss" << "经理" << "clerk" << false << false << false;
    }
    void rights()
    {
        QFETCH(QString, user);
        QFETCH(QString, power);
        QFETCH(QString, selected);
        QFETCH(bool, combos);
        QFETCH(bool, update);
        QFETCH(bool, remove);
        FakeShell shell;
        TestDataFolder data;
        QVERIFY(data.ok());
        seed();
        signInAs(user, power);
        TfrmUser window;
        window.show();
        // Before any selection, only the administrator role can add.
        QCOMPARE(window.btnAdd->isEnabled(), power == MyHelper::kRoleAdmin);
        QCOMPARE(window.sgListModel->rowCount(), 4);
        QVERIFY(selectUser(window, selected));
        QCOMPARE(window.edtUserName->text(), selected);
        QCOMPARE(window.cbPower->isEnabled(), combos);
        QCOMPARE(window.cbStatus->isEnabled(), combos);
        QCOMPARE(window.btnUpdate->isEnabled(), update);
        QCOMPARE(window.btnDelete->isEnabled(), remove);
        // Once a row is selected, adding and editing the user name are off for every role.
        QVERIFY(!window.btnAdd->isEnabled());
        QVERIFY(!window.edtUserName->isEnabled());
    }

    void collectAccount_data()
    {
        using Field = AccountStore::Field;
        // typed holds the four edit fields in order; field is an AccountStore::Field stored as
        // int, with Field::None for successes and for password failures.
        QTest::addColumn<QStringList>("typed"); // user name, real name, password, confirmation
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("password"); // stored; "<kept>" keeps the stored one
        QTest::newRow("empty user name") << QStringList{"  ", "x", "", ""} << true << int(Field::UserName)
                                         << "用户名不能为空！" << "";
        QTest::newRow("empty real name") << QStringList{"new", " ", "", ""} << true << int(Field::RealName)
                                         << "真实姓名不能为空！" << "";
        QTest::newRow("passwords differ") << QStringList{"new", "新人", "a", "b"} << true << int(Field::None)
                                          << "两次输入的密码不相同！" << "";
        // On a change too, a password with an empty confirmation is a mismatch.
        QTest::newRow("passwords differ on a change") << QStringList{"clerk", "张三", "a", ""} << false
                                                      << int(Field::None) << "两次输入的密码不相同！" << "";
        QTest::newRow("user name taken in another letter case") << QStringList{"CLERK", "新人", "", ""} << true
                                                                << int(Field::UserName) << "用户名已存在！" << "";
        // The leading blank is trimmed before the duplicate check, so " 张三" collides with the
        // seeded real name.
        QTest::newRow("real name taken") << QStringList{"new", " 张三", "", ""} << true << int(Field::RealName)
                                         << "真实姓名已存在！" << "";
        // Both password fields empty on a change leave stored as an empty optional, which
        // collectAccount shows as "<kept>".
        QTest::newRow("a changed account keeps its names and password")
            << QStringList{"clerk", "张三", "", ""} << false << int(Field::None) << "" << "<kept>";
        // Passwords are trimmed before they are compared, so " new" and "new " match and "new" is
        // stored; the last row likewise stores "pw".
        QTest::newRow("a changed account with a new password")
            << QStringList{"clerk", "张三", " new", "new "} << false << int(Field::None) << "" << "new";
        // A server takes no account without a password: it would refuse it at sign-in.
        QTest::newRow("a new account with no password")
            << QStringList{"new", "新人", "", ""} << true << int(Field::None)
            << (TestEngine::IsServer() ? "数据库服务器上的帐号必须设置密码！" : "") << "";
        // Quotes and outer blanks in names are accepted, and the names are stored trimmed.
        QTest::newRow("blanks around") << QStringList{" it's ", " 赵'六 ", " pw ", "pw"} << true << int(Field::None)
                                       << "" << "pw";
    }
    void collectAccount()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, isNew);
        QFETCH(int, field);
        QFETCH(QString, message);
        QFETCH(QString, password);
        FakeShell shell;
        TestDataFolder data;
        QVERIFY(data.ok());
        seed();
        Account account;
        // stored and named start with values CollectAccount is expected to overwrite: named must
        // equal the row's field even on success, and a stored left as "<untouched>" fails the
        // password check.
        std::optional<QString> stored = QStringLiteral("<untouched>");
        AccountStore::Field named = AccountStore::Field::RealName;
        QString said;
        // The power text carries blanks around it and must come back as MyHelper::kRoleUser.
        const bool ok = AccountStore::CollectAccount({typed.at(0), typed.at(1), typed.at(2), typed.at(3),
                                                      QStringLiteral(" 普通用户 "), QStringLiteral("有效")},
                                                     isNew, &account, &stored, &named, &said);
        QCOMPARE(int(named), field);
        // An empty message means the row expects success.
        QCOMPARE(ok, message.isEmpty());
        if (!ok) {
            QCOMPARE(said, message);
            return;
        }
        QCOMPARE(account.userName, typed.at(0).trimmed());
        QCOMPARE(account.realName, typed.at(1).trimmed());
        QCOMPARE(account.power, MyHelper::kRoleUser);
        QCOMPARE(account.status, MyHelper::kStatusValid);
        // value_or maps an empty optional to "<kept>"; a new account without a password must store
        // an empty string, not an empty optional, for its expected "" to match.
        QCOMPARE(stored.value_or(QStringLiteral("<kept>")), password);
    }

    void addValidatesAndRefusesDuplicates()
    {
        FakeShell shell;
        TestDataFolder data;
        QVERIFY(data.ok());
        seed();
        signInAs("admin", MyHelper::kRoleAdmin);
        TfrmUser window;
        window.show();
        struct Step {
            QString user, real, pw, confirm, message;
        };
        // Each step types all four fields and clicks Add; the window prefixes each message with
        // "提示: ".
        const QVector<Step> steps = {
            {"  ", "x", "", "", "提示: 用户名不能为空！"},
            {"new", " ", "", "", "提示: 真实姓名不能为空！"},
            {"new", "新人", "a", "b", "提示: 两次输入的密码不相同！"},
            {"CLERK", "新人", "", "", "提示: 用户名已存在！"},
            {"new", "张三", "", "", "提示: 真实姓名已存在！"},
            {"new", "新人", "", "", TestEngine::IsServer() ? "提示: 数据库服务器上的帐号必须设置密码！" : "提示: 增加成功！"},
            {" it's ", " 赵'六 ", " pw ", "pw", "提示: 增加成功！"},
        };
        for (const Step& s : steps) {
            window.edtUserName->setText(s.user);
            window.edtRealName->setText(s.real);
            window.edtPWD->setText(s.pw);
            window.edtConfPWD->setText(s.confirm);
            QTest::mouseClick(window.btnAdd, Qt::LeftButton);
            QCOMPARE(window.lblMsg->text(), s.message);
        }
        // Four seeded rows plus the two successful adds give 6; on a server the passwordless add
        // is refused, giving 5.
        QCOMPARE(window.sgListModel->rowCount(), TestEngine::IsServer() ? 5 : 6);
        QCOMPARE(window.edtUserName->text(), QString()); // reset after success
        // After a successful add the power box shows 管理员 again.
        QCOMPARE(window.cbPower->currentText(), QStringLiteral("管理员"));
        // Signing in with the trimmed name and password shows that the quote survived storage and
        // the blanks were removed.
        const auto account = AccountStore::SignIn("it's", "pw");
        QVERIFY(account.has_value());
        QCOMPARE(account->realName, QStringLiteral("赵'六"));
    }

    void updateKeepsOrReplacesPassword()
    {
        FakeShell shell;
        TestDataFolder data;
        QVERIFY(data.ok());
        seed();
        signInAs("clerk", MyHelper::kRoleUser);
        TfrmUser window;
        window.show();
        QVERIFY(selectUser(window, "clerk"));
        // Only the real name changes, and both password fields stay empty.
        window.edtRealName->setText("张三丰");
        QTest::mouseClick(window.btnUpdate, Qt::LeftButton);
        QCOMPARE(window.lblMsg->text(), QStringLiteral("提示: 修改成功！"));
        // Both password fields empty keep the password.
        QVERIFY(AccountStore::SignIn("clerk", "pw").has_value());
        // SignIn returns the stored account, so its real name shows that the update was saved.
        QCOMPARE(AccountStore::SignIn("clerk", "pw")->realName, QStringLiteral("张三丰"));

        // The same row is selected again before the second change, which sets a new password in
        // both fields.
        QVERIFY(selectUser(window, "clerk"));
        window.edtPWD->setText("new");
        window.edtConfPWD->setText("new");
        QTest::mouseClick(window.btnUpdate, Qt::LeftButton);
        // Once the password is replaced, the old one stops working.
        QVERIFY(!AccountStore::SignIn("clerk", "pw").has_value());
        QVERIFY(AccountStore::SignIn("clerk", "new").has_value());
    }

    void deleteWithoutQuestion()
    {
        FakeShell shell;
        TestDataFolder data;
        QVERIFY(data.ok());
        seed();
        signInAs("boss", MyHelper::kRoleAdmin);
        TfrmUser window;
        window.show();
        // boss deletes its own account, which the rights table allows for an administrator other
        // than admin.
        QVERIFY(selectUser(window, "boss"));
        QTest::mouseClick(window.btnDelete, Qt::LeftButton);
        QCOMPARE(window.lblMsg->text(), QStringLiteral("提示: 删除成功！"));
        // FakeShell records confirmation requests, and none may be made.
        QVERIFY(shell.confirms.isEmpty());
        // The four rows drop to three, and with the row gone the update and delete buttons turn
        // off.
        QCOMPARE(window.sgListModel->rowCount(), 3);
        QVERIFY(!window.btnUpdate->isEnabled());
        QVERIFY(!window.btnDelete->isEnabled());
        QVERIFY(!AccountStore::UserNameExists("boss"));
    }
};

QTEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
