// The backup, restore and usage-notes windows, driven through their real controls.
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/clock.h"
#include "core/datafolder.h"
#include "core/myhelper.h"
#include "maintenance/databasebackup.h"
#include "maintenance/tfrmdatabasebackup.h"
#include "maintenance/tfrmdatabaserestore.h"
#include "maintenance/tfrmhelp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Builds a local date-time from its parts so the tests can pin the clock to a given second, and
// can later predict backup file names and message times from that second.
QDateTime at(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

// Reads the customer names in insertion order, so a restore can be checked against the rows that
// existed when the backup was taken.
QStringList customers()
{
    return ADOHelper::GetList(QStringLiteral("select CustomerName from tb_Customer order by ID"));
}

// Gives the SHA-256 of a whole file, or an empty array if the file can't be opened; comparing two
// hashes shows whether a refused restore left the database file untouched.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// One signed-in session on a fresh Data folder with a fixed clock.
struct Session {
    // Declared before shell, so the data folder exists before the fake shell and is destroyed
    // after it.
    TestDataFolder data;
    FakeShell shell;
    QString backupFolder;

    // Every test starts as the admin user unless it passes another role, with exit backups allowed
    // and the clock stopped at 2016-03-01 09:05:03; backups made then are named
    // Data_2016_03_01_09：05：03.bak and their messages end in 09:05:03.
    explicit Session(const QString& power = MyHelper::kRoleAdmin)
    {
        MyHelper::CurrentUserName = QStringLiteral("admin");
        MyHelper::CurrentRealName = QStringLiteral("系统管理员");
        MyHelper::CurrentPower = power;
        MyHelper::SkipExitBackup = false;
        backupFolder = data.root() + QStringLiteral("/备份目录");
        // The global backup folder points under the test's own data root, so backups never land
        // outside the temporary folder.
        MyHelper::BackupFolder = backupFolder;
        Clock::SetFixedNow(at(2016, 3, 1, 9, 5, 3));
    }
    ~Session()
    {
        // An empty date-time clears the fixed clock, and SkipExitBackup is reset, because both are
        // process-wide and would otherwise leak into the next test.
        Clock::SetFixedNow(QDateTime());
        MyHelper::SkipExitBackup = false;
    }
};

} // namespace

class TestMaintenanceWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void backupButtonTwiceInOneSecond();
    void backupReportsFailureWithTime();
    void folderPickerStoresTheFolder();
    void openFolderInBothWindows();
    void ordinaryUserCannotRestore();
    void restoreAsksFirstThenNeedsAFile();
    void restoreRefusesAFileThatIsNotOurs();
    void restoreReplacesDataAndEnds();
    void restorePickerFillsThePath();
    void quittingEndsTheProgramWithWindowsOpen();
    void helpClosesOnClickAndEsc();
    void exitBackupsKeepTheLastFew();
    void exitBackupOnlyAfterAChange_data();
    void exitBackupOnlyAfterAChange();
};

void TestMaintenanceWindows::backupButtonTwiceInOneSecond()
{
    Session s;
    QVERIFY(s.data.ok());
    TfrmDatabaseBackup w;
    w.showWindow();
    // The path box shows the folder with the platform's separators, and the message line starts
    // with only its bare prefix.
    QCOMPARE(w.edtPath->text(), QDir::toNativeSeparators(s.backupFolder));
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示："));
    QTest::mouseClick(w.btnBackup, Qt::LeftButton);
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示：备份数据成功 09:05:03"));
    QVERIFY(QFile::exists(s.backupFolder + QStringLiteral("/Data_2016_03_01_09：05：03.bak")));
    // The second press is no failure: this second's backup is there already.
    QTest::mouseClick(w.btnBackup, Qt::LeftButton);
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示：这一秒的备份已经存在 09:05:03"));
    QVERIFY(w.lblMsg->toolTip().endsWith(QStringLiteral("Data_2016_03_01_09：05：03.bak")));
    // Hidden files are counted too, so the check also shows the second press wrote no side file of
    // any kind.
    QCOMPARE(QDir(s.backupFolder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(s.shell.infos.isEmpty());
    QVERIFY(s.shell.errors.isEmpty());
}

void TestMaintenanceWindows::backupReportsFailureWithTime()
{
    Session s;
    QVERIFY(s.data.ok());
    // A plain file stands where the backup folder's parent would be, so the folder below it can
    // never be made and the backup is certain to fail.
    QFile blocker(s.data.root() + QStringLiteral("/blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MyHelper::BackupFolder = blocker.fileName() + QStringLiteral("/sub");
    TfrmDatabaseBackup w;
    // The exit backup: nothing is shown, the line tells, false comes back.
    QVERIFY(!w.Backup(true));
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示：备份数据失败 09:05:03"));
    // The tooltip carries the failure detail, while the visible line keeps only the short message
    // and the time.
    QVERIFY(!w.lblMsg->toolTip().isEmpty());
    QVERIFY(s.shell.infos.isEmpty());
    QVERIFY(s.shell.errors.isEmpty());
}

void TestMaintenanceWindows::folderPickerStoresTheFolder()
{
    Session s;
    QVERIFY(s.data.ok());
    TfrmDatabaseBackup w;
    w.showWindow();
    // Cancel changes nothing.
    QTest::mouseClick(w.imgSelect, Qt::LeftButton);
    QCOMPARE(MyHelper::BackupFolder, s.backupFolder);
    // The "-" default tells a missing key apart from one that was written empty.
    QCOMPARE(IniHelper::ReadString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"), QStringLiteral("-")),
             QStringLiteral("-"));

    const QString chosen = QDir::toNativeSeparators(s.data.root() + QStringLiteral("/新目录"));
    s.shell.folderAnswers << chosen;
    QTest::mouseClick(w.imgSelect, Qt::LeftButton);
    QCOMPARE(MyHelper::BackupFolder, chosen);
    QCOMPARE(w.edtPath->text(), chosen);
    QCOMPARE(IniHelper::ReadString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"), QString()), chosen);
    // The next backup goes there (the folder is made on the way).
    QTest::mouseClick(w.btnBackup, Qt::LeftButton);
    QVERIFY(QFile::exists(chosen + QStringLiteral("/Data_2016_03_01_09：05：03.bak")));
    // Typing into the box is no way to change the folder.
    QVERIFY(w.edtPath->isReadOnly());
}

void TestMaintenanceWindows::openFolderInBothWindows()
{
    Session s;
    QVERIFY(s.data.ok());
    TfrmDatabaseBackup backup;
    TfrmDatabaseRestore restore;
    // The backup folder hasn't been created yet, so each window reports it through the shell and
    // opens nothing: two identical messages, one per window.
    QTest::mouseClick(backup.btnOpen, Qt::LeftButton);
    QTest::mouseClick(restore.btnOpen, Qt::LeftButton);
    QCOMPARE(s.shell.infos, QStringList(2, QStringLiteral("尚未备份，目录不存在！")));
    QVERIFY(s.shell.openedFolders.isEmpty());
    QVERIFY(QDir().mkpath(s.backupFolder));
    QTest::mouseClick(backup.btnOpen, Qt::LeftButton);
    QTest::mouseClick(restore.btnOpen, Qt::LeftButton);
    QCOMPARE(s.shell.openedFolders, QStringList(2, s.backupFolder));
    // Still two messages: once the folder exists, neither button adds another.
    QCOMPARE(s.shell.infos.size(), 2);
}

void TestMaintenanceWindows::ordinaryUserCannotRestore()
{
    // Session with the ordinary user role; the backup at 171 is still allowed for that role.
    Session s(MyHelper::kRoleUser);
    QVERIFY(s.data.ok());
    TfrmDatabaseBackup backup;
    QVERIFY(backup.Backup(false));
    const QString file = s.backupFolder + QStringLiteral("/Data_2016_03_01_09：05：03.bak");
    const QByteArray before = fileHash(DataPaths::DatabaseFile());
    TfrmDatabaseRestore w;
    w.showWindow();
    w.edtPath->setText(file);
    // A yes is queued, but confirms stays empty afterwards: the role is checked before the
    // question is ever asked.
    s.shell.confirmAnswers << true;
    QTest::mouseClick(w.btnRestore, Qt::LeftButton);
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示：只有管理员才能还原数据 09:05:03"));
    QVERIFY(s.shell.confirms.isEmpty());
    QCOMPARE(s.shell.quits, 0);
    // An unchanged hash shows the database file was not touched.
    QCOMPARE(fileHash(DataPaths::DatabaseFile()), before);
}

void TestMaintenanceWindows::restoreAsksFirstThenNeedsAFile()
{
    Session s;
    QVERIFY(s.data.ok());
    TfrmDatabaseRestore w;
    w.showWindow();
    QCOMPARE(w.edtPath->text(), QString());
    // No: nothing at all, not even the missing-file line.
    s.shell.confirmAnswers << false;
    QTest::mouseClick(w.btnRestore, Qt::LeftButton);
    // The exact question text is recorded by the fake shell, so a change in wording fails here.
    QCOMPARE(s.shell.confirms, QStringList{QStringLiteral("还原数据会将当前软件中所有的数据恢复到备份时的状态，且不能恢复！\n\n"
                                                          "先【是】执行操作，选【否】取消操作")});
    // A step that cannot be undone: Enter on the question answers 否.
    QCOMPARE(s.shell.confirmDefaultsNo, QList<bool>{true});
    QCOMPARE(w.lblMsg->text(), QStringLiteral("提示："));
    // Yes with blanks only, then with a path that names nothing, then with a folder.
    for (const QString& path : {QStringLiteral("   "), s.data.root() + QStringLiteral("/none.bak"), s.data.root()}) {
        // The line is reset before each attempt so every path has to produce the missing-file
        // message again on its own.
        w.lblMsg->setText(QStringLiteral("提示："));
        w.edtPath->setText(path);
        s.shell.confirmAnswers << true;
        QTest::mouseClick(w.btnRestore, Qt::LeftButton);
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示：请选择备份文件进行还原 09:05:03"));
    }
    QCOMPARE(s.shell.quits, 0);
}

void TestMaintenanceWindows::restoreRefusesAFileThatIsNotOurs()
{
    Session s;
    QVERIFY(s.data.ok());
    const QString file = s.data.root() + QStringLiteral("/notes.bak");
    QFile text(file);
    QVERIFY(text.open(QIODevice::WriteOnly));
    // A hundred lines of text make a non-empty file that isn't a database, so the restore gets
    // past the file-exists check and fails on the content.
    text.write(QStringLiteral("一些文字\n").toUtf8().repeated(100));
    text.close();
    const QByteArray before = fileHash(DataPaths::DatabaseFile());
    TfrmDatabaseRestore w;
    // Leading and trailing blanks around a real file: the message shows it is read as a file and
    // refused, so the path is trimmed first.
    w.edtPath->setText(QStringLiteral("  ") + file + QStringLiteral("  "));
    s.shell.confirmAnswers << true;
    QTest::mouseClick(w.btnRestore, Qt::LeftButton);
    QVERIFY2(w.lblMsg->text().startsWith(QStringLiteral("提示：还原数据失败！")), qPrintable(w.lblMsg->text()));
    QVERIFY(w.lblMsg->text().size() > QStringLiteral("提示：还原数据失败！").size()); // says why
    QVERIFY(s.shell.infos.isEmpty());
    QCOMPARE(s.shell.quits, 0);
    // A failed restore must not set SkipExitBackup; only a successful one does, as the restore
    // test below checks.
    QVERIFY(!MyHelper::SkipExitBackup);
    QCOMPARE(fileHash(DataPaths::DatabaseFile()), before);
}

void TestMaintenanceWindows::restoreReplacesDataAndEnds()
{
    Session s;
    QVERIFY(s.data.ok());
    // Row 甲 goes into the backup and row 乙 is added after it, so only the restore can bring the
    // table back to 甲 alone.
    QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(CustomerName) values(?)"), {QStringLiteral("甲")}));
    TfrmDatabaseBackup backup;
    QVERIFY(backup.Backup(false));
    QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(CustomerName) values(?)"), {QStringLiteral("乙")}));

    TfrmDatabaseRestore w;
    w.showWindow();
    w.edtPath->setText(s.backupFolder + QStringLiteral("/Data_2016_03_01_09：05：03.bak"));
    s.shell.confirmAnswers << true;
    QTest::mouseClick(w.btnRestore, Qt::LeftButton);
    QCOMPARE(s.shell.infos, QStringList{QStringLiteral("提示：还原数据成功，请重新运行程序！")});
    QCOMPARE(s.shell.quits, 1);
    // After a successful restore the program quits once, and the exit backup is switched off so
    // the restored data is not copied again on the way out.
    QVERIFY(MyHelper::SkipExitBackup);
    QCOMPARE(customers(), QStringList{QStringLiteral("甲")});
    // Opened again as the next start opens it.
    ADOHelper::Close();
    // The data is reopened the way a new start would, by signing in to a server or by opening the
    // file, to show the restored data is what is stored and not only what the old connection held.
    QVERIFY(TestEngine::IsServer() ? TestEngine::SignInToServer() : ADOHelper::Open(DataPaths::DatabaseFile()));
    QCOMPARE(customers(), QStringList{QStringLiteral("甲")});
}

void TestMaintenanceWindows::quittingEndsTheProgramWithWindowsOpen()
{
    // After a restore the program ends, even with the restore window (which only hides
    // when asked to close) and others still shown.
    Session s;
    QVERIFY(s.data.ok());
    TfrmDatabaseRestore w;
    w.showWindow();
    QWidget main;
    main.show();
    // A real shell, not the fake, so quit goes through the actual application.
    GlobalHelper::Shell real;
    // A zero timer runs only once the event loop has started, so quit is called with both windows
    // shown.
    QTimer::singleShot(0, [&real] { real.quit(); });
    // If quit failed to end the loop, this exits with 7 after five seconds; the compare with 0
    // then fails instead of hanging.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); }); // the program would run on
    QCOMPARE(QCoreApplication::exec(), 0);
}

void TestMaintenanceWindows::restorePickerFillsThePath()
{
    Session s;
    QVERIFY(s.data.ok());
    TfrmDatabaseRestore w;
    w.showWindow();
    w.edtPath->setText(QStringLiteral("keep"));
    // No file answer is queued, so the picker acts as cancelled and the text typed before must
    // stay.
    QTest::mouseClick(w.imgSelect, Qt::LeftButton); // cancelled
    QCOMPARE(w.edtPath->text(), QStringLiteral("keep"));
    QCOMPARE(s.shell.filters, QStringList{QStringLiteral("bak (*.bak)")});
    // The answer is padded with blanks; the box shows it trimmed and with native separators.
    s.shell.fileAnswers << QStringLiteral("  /tmp/Data_x.bak ");
    QTest::mouseClick(w.imgSelect, Qt::LeftButton);
    QCOMPARE(w.edtPath->text(), QDir::toNativeSeparators(QStringLiteral("/tmp/Data_x.bak")));
    // The box keeps its text between showings.
    w.hide();
    w.showWindow();
    QCOMPARE(w.edtPath->text(), QDir::toNativeSeparators(QStringLiteral("/tmp/Data_x.bak")));
}

void TestMaintenanceWindows::helpClosesOnClickAndEsc()
{
    TfrmHelp w;
    QCOMPARE(w.windowTitle(), QStringLiteral("使用说明"));
    // The help text is compared line by line, including one empty line and the trailing spaces on
    // two of the lines.
    const QStringList lines = w.lblMsg->text().split(QLatin1Char('\n'));
    QCOMPARE(lines, (QStringList{QStringLiteral("1、普通用户"), QStringLiteral("     只能添加送货单，不能修改和删除"),
                                 QString(), QStringLiteral("2、管理员用户"),
                                 QStringLiteral("   （1）拥有管理用户帐号的权限"),
                                 QStringLiteral("   （2）可以进行还原数据库操作  "),
                                 QStringLiteral("   （3）可以添加、修改、删除送货单 ")}));
    w.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A click on the text closes, as does one on the margin.
    QTest::mouseClick(&w, Qt::LeftButton, {}, w.lblMsg->geometry().center());
    QVERIFY(!w.isVisible());
    w.showWindow();
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(!w.isVisible());
    w.showWindow();
    // Esc only reaches the window once it is active, so the test waits for that rather than for
    // exposure alone.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}


// Every exit wrote a whole copy and nothing removed the old ones. Only the last N exit
// backups stay (N from 数据备份, 10 at first); backups made by hand are never removed;
// the window tells how much room the backups take.
void TestMaintenanceWindows::exitBackupsKeepTheLastFew()
{
    Session s;
    QVERIFY(s.data.ok());
    TfrmDatabaseBackup w;
    w.showWindow();
    // A fresh settings file gives a keep count of 10; changing the spin box writes the new count
    // to the ini file straight away.
    QCOMPARE(w.sbExitKeep->value(), 10);
    w.sbExitKeep->setValue(2);
    QCOMPARE(IniHelper::ReadInteger("Main", "ExitBackupKeep", -1), 2);

    // Each step adds a row first so the data has changed and an exit backup really copies, then
    // moves the clock to that minute, then backs up either as at exit or by clicking the button;
    // the comma operator turns the click into a true value for QVERIFY.
    auto backupAt = [&](int minute, bool atExit) {
        // Something changed since the last backup, or an exit would not copy again.
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Remark(Name) values(?)"), {QString::number(minute)}));
        Clock::SetFixedNow(at(2016, 3, 1, 9, minute, 0));
        QVERIFY(atExit ? w.Backup(true) : (QTest::mouseClick(w.btnBackup, Qt::LeftButton), true));
    };
    backupAt(1, false); // by hand
    backupAt(2, true);
    backupAt(3, true);
    backupAt(4, false); // by hand
    backupAt(5, true);
    backupAt(6, true);
    // With a keep count of 2, exit backups 2, 3, 5 and 6 shrink to 5 and 6, and hand backups 1 and
    // 4 always stay, so four files remain in name order.
    const QStringList left = QDir(s.backupFolder).entryList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name);
    QCOMPARE(left, (QStringList{QStringLiteral("Data_2016_03_01_09：01：00.bak"), QStringLiteral("Data_2016_03_01_09：04：00.bak"),
                                QStringLiteral("Data_2016_03_01_09：05：00.bak"), QStringLiteral("Data_2016_03_01_09：06：00.bak")}));
    // The expected space text is the summed size in MB with one decimal; for example 1,572,864
    // bytes gives 1.5.
    qint64 bytes = 0;
    for (const QString& name : left)
        bytes += QFileInfo(QDir(s.backupFolder).filePath(name)).size();
    QCOMPARE(w.lblSpace->text(),
             QStringLiteral("备份共 4 个，占用 %1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1));
    QVERIFY(s.shell.infos.isEmpty());

    // 0 keeps them all; a list that was lost costs no backup.
    w.sbExitKeep->setValue(0);
    // The ledger of exit backups is deleted. Backup 7 is taken with a keep count of 0; then the
    // count is set to 1 and backup 8 is taken. The expected total of five, not three, shows that
    // the exit backups written before the ledger was lost are never pruned.
    QVERIFY(QFile::remove(QDir(s.backupFolder).filePath(DatabaseBackup::ExitLedgerName())));
    backupAt(7, true);
    w.sbExitKeep->setValue(1);
    backupAt(8, true);
    QCOMPARE(QDir(s.backupFolder).entryList({QStringLiteral("*.bak")}, QDir::Files).size(), 5);
}

void TestMaintenanceWindows::exitBackupOnlyAfterAChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("copied");
    // Data rows: the SQL or marker that changes something after the first exit backup, and whether
    // a second exit backup must copy.
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("a row added here") << QStringLiteral("insert into tb_Remark(Name) values('加急')") << true;
    // Same length, same pages: only the file's time and contents move.
    QTest::newRow("a text changed in place") << QStringLiteral("update tb_Remark set Name = '慢发' where Name = '快发'") << true;
    QTest::newRow("another program wrote") << QStringLiteral("other:update tb_Remark set Name = '慢发' where Name = '快发'")
                                           << true;
    // Deleting the last copy also counts as a change: there is nothing left to compare with.
    QTest::newRow("the last backup deleted") << QStringLiteral("delete-backup") << true;
}

void TestMaintenanceWindows::exitBackupOnlyAfterAChange()
{
    QFETCH(QString, change);
    QFETCH(bool, copied);
    Session s;
    QVERIFY(s.data.ok());
    QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Remark(Name) values('快发')")));
    TfrmDatabaseBackup w;
    // The first exit backup at 09:05:03 sets the copy that later exits are measured against.
    QVERIFY(w.Backup(true));
    const QString first = s.backupFolder + QStringLiteral("/Data_2016_03_01_09：05：03.bak");
    QVERIFY(QFile::exists(first));

    if (change == QLatin1String("delete-backup")) {
        QVERIFY(QFile::remove(first));
    } else if (change.startsWith(QLatin1String("other:"))) {
        // Another program with the file open at the same time.
        if (TestEngine::IsServer())
            QSKIP("a server's data is changed only through the server");
        {
            // A second, separately named connection to the same file writes outside the program's
            // own connection, so the change can't be tracked through that connection.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(DataPaths::DatabaseFile());
            QVERIFY(other.open());
            QSqlQuery write(other);
            // mid(6) strips the six-character "other:" prefix and leaves the SQL.
            QVERIFY2(write.exec(change.mid(6)), qPrintable(write.lastError().text()));
            other.close();
        }
        // The connection name is removed only after the scope has destroyed the connection and its
        // query, which Qt requires before removeDatabase.
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    } else if (!change.isEmpty()) {
        QVERIFY(ADOHelper::ExecStatement(change));
    }
    // The clock moves to 09:06:00 so a second copy would have its own name.
    Clock::SetFixedNow(at(2016, 3, 1, 9, 6, 0));
    QVERIFY(w.Backup(true));
    // A server's data is copied at every exit that makes one at all.
    const bool expected = copied || TestEngine::IsServer();
    QCOMPARE(QFile::exists(s.backupFolder + QStringLiteral("/Data_2016_03_01_09：06：00.bak")), expected);
    if (!expected)
        QCOMPARE(w.lblMsg->text(), QStringLiteral("提示：数据没有变化，不用再备份 09:06:00"));
    // The copy made after a change becomes the one later exits compare with.
    if (expected) {
        // A third exit at 09:07 with no change in between must copy only on a server. Elsewhere
        // that shows the 09:06 copy became the new baseline.
        Clock::SetFixedNow(at(2016, 3, 1, 9, 7, 0));
        QVERIFY(w.Backup(true));
        QCOMPARE(QFile::exists(s.backupFolder + QStringLiteral("/Data_2016_03_01_09：07：00.bak")), TestEngine::IsServer());
    }
}

QTEST_MAIN(TestMaintenanceWindows)
#include "tst_maintenancewindows.moc"
