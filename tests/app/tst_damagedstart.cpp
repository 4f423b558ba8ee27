// The window a start shows when the database file is damaged or empty: it names the
// fault before anyone signs in, and its buttons restore a backup, put an empty file
// aside for a new database, or end the program.
#include "app/damagedstart.h"
#include "common/fakeshell.h"
#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/myhelper.h"
#include "core/schema.h"
#include "users/tfrmlogin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Answers the message boxes the window shows, one button text each, and keeps what
// every box said and offered.
class BoxAnswers : public QObject
{
public:
    explicit BoxAnswers(const QStringList& clicks)
        : m_clicks(clicks)
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswers::poll);
        m_timer.start(20);
    }
    QStringList texts;
    QList<QStringList> buttons;

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_last)
            return;
        m_last = box;
        texts << box->text();
        QStringList offered;
        for (QAbstractButton* b : box->buttons())
            offered << b->text();
        buttons << offered;
        const QString click = m_clicks.isEmpty() ? QStringLiteral("退出") : m_clicks.takeFirst();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == click) {
                QTimer::singleShot(0, b, &QAbstractButton::click);
                return;
            }
        box->reject();
    }
    QStringList m_clicks;
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};

} // namespace

class TestDamagedStart : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_backup;

    QString db() const { return m_folder + QStringLiteral("/Data.db"); }

    static QStringList customers()
    {
        return ADOHelper::GetList(QStringLiteral("select CustomerName from tb_Customer order by ID"));
    }

    // A data folder whose database holds one customer, a backup of it, and then the
    // database file made damaged (a zeroed page) or empty.
    void prepare(bool empty)
    {
        m_folder = m_dir.filePath(QStringLiteral("Data%1").arg(QDateTime::currentMSecsSinceEpoch()));
        QString error;
        QVERIFY2(Schema::PrepareDataFolder(m_folder, &error), qPrintable(error));
        for (int i = 0; i < 300; ++i)
            QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(CustomerName, CustomerAddress) values(?, ?)"),
                                          {QStringLiteral("客户%1").arg(i), QString(200, QChar(0x4E00 + i))}));
        ADOHelper::Close();
        m_backup = m_dir.filePath(QStringLiteral("good-%1.bak").arg(QDateTime::currentMSecsSinceEpoch()));
        QVERIFY(QFile::copy(db(), m_backup));
        QFile f(db());
        if (empty) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else {
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 pages = f.size() / 4096;
            QVERIFY(f.seek(4096 * (pages / 2)));
            QCOMPARE(f.write(QByteArray(4096, '\0')), 4096);
        }
        f.close();
        bool damaged = false;
        QVERIFY(!Schema::PrepareDataFolder(m_folder, &error, nullptr, &damaged));
        QVERIFY(damaged);
        m_message = error;
    }
    QString m_message;

private Q_SLOTS:
    void exitEndsTheProgram_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("damaged") << false << QStringList{"还原数据…", "退出"};
        QTest::newRow("empty") << true << QStringList{"还原数据…", "新建空数据库", "退出"};
    }
    void exitEndsTheProgram()
    {
        QFETCH(bool, empty);
        QFETCH(QStringList, offered);
        prepare(empty);
        FakeShell shell;
        BoxAnswers answers({QStringLiteral("退出")});
        QVERIFY(!DamagedStart::Offer(m_message, empty));
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY2(answers.texts.first().startsWith(QStringLiteral("程序无法启动：")), qPrintable(answers.texts.first()));
        QVERIFY(answers.texts.first().contains(m_message.section(QLatin1Char('\r'), 0, 0)));
        QStringList got = answers.buttons.first();
        std::sort(got.begin(), got.end());
        std::sort(offered.begin(), offered.end());
        QCOMPARE(got, offered);
        QVERIFY(shell.filters.isEmpty()); // no picker was opened
    }

    // 还原数据… opens the picker in the backup folder; a cancelled picker shows the
    // window again, a file that is no backup says why, a good backup restores and the
    // start is tried again on it.
    void restoreLeadsToTheBackup()
    {
        prepare(false);
        FakeShell shell;
        const QString junk = m_dir.filePath(QStringLiteral("junk.bak"));
        {
            QFile f(junk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no database");
        }
        shell.fileAnswers << QString() << junk << m_backup;
        BoxAnswers answers({QStringLiteral("还原数据…"), QStringLiteral("还原数据…"), QStringLiteral("还原数据…")});
        QVERIFY(DamagedStart::Offer(m_message, false));
        QCOMPARE(answers.texts.size(), 3);
        QVERIFY2(answers.texts.at(2).contains(QStringLiteral("还原数据失败：")), qPrintable(answers.texts.at(2)));
        QCOMPARE(shell.filters, (QStringList{"bak (*.bak)", "bak (*.bak)", "bak (*.bak)"}));
        ADOHelper::Close();
        QString error;
        QVERIFY2(Schema::PrepareDataFolder(m_folder, &error), qPrintable(error));
        QCOMPARE(customers().size(), 300);
        ADOHelper::Close();
    }

    // 新建空数据库 keeps the empty file under another name; the next start makes a new one.
    void emptyFileIsPutAside()
    {
        prepare(true);
        FakeShell shell;
        BoxAnswers answers({QStringLiteral("新建空数据库")});
        QVERIFY(DamagedStart::Offer(m_message, true));
        QVERIFY(!QFile::exists(db()));
        const QStringList aside = QDir(m_folder).entryList({QStringLiteral("Data_空文件_*.db")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(QFileInfo(QDir(m_folder).filePath(aside.first())).size(), 0);
        QString error;
        QVERIFY2(Schema::PrepareDataFolder(m_folder, &error), qPrintable(error));
        QCOMPARE(customers(), QStringList());
        ADOHelper::Close();
    }

    // A large file is checked beside the sign-in window: damage it found by then stops
    // the sign-in, with the message the start's restore offer shows.
    void signInStopsOnDamageFoundAside()
    {
        m_folder = m_dir.filePath(QStringLiteral("Large"));
        QString error;
        QVERIFY2(Schema::PrepareDataFolder(m_folder, &error), qPrintable(error));
        QSqlQuery grow(ADOHelper::Database());
        QVERIFY(grow.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 4500) "
                                         "insert into tb_Customer(CustomerName, CustomerAddress) "
                                         "select '客户' || i, hex(randomblob(2000)) from n")));
        grow.finish();
        ADOHelper::Close();
        {
            QFile f(db());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(4096 * 40));
            QCOMPARE(f.write(QByteArray(4096, '\0')), 4096);
        }
        QVERIFY2(Schema::PrepareDataFolder(m_folder, &error, nullptr, nullptr, true), qPrintable(error));
        // Waits for the check to end; its verdict stays for the sign-in.
        const QString message = Schema::TakeAsideCheckDamage(60000);
        QVERIFY2(message.contains(QStringLiteral("数据库文件已损坏")), qPrintable(message));
        MyHelper::CurrentUserName.clear();
        TfrmLogin login;
        login.edtPWD->setText(QString());
        login.actLoginExecute();
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QCOMPARE(login.damageFound(), message);
        QVERIFY(MyHelper::CurrentUserName.isEmpty());
        ADOHelper::Close();
    }
};

QTEST_MAIN(TestDamagedStart)
#include "tst_damagedstart.moc"
