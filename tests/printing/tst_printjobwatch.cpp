// Printed means printed: a job the queue takes but holds (the queue paused, its printer
// failed) is said and logged as sent but not finished, never as printed. The decision
// from a job's state is checked by table; the whole way runs against a print service
// of the test's own (cupsd on a private socket, a queue writing to /dev/null), which
// needs root and cupsd and is skipped without them.
#include "common/fakeshell.h"
#include "common/programrun.h"
#include "common/testdatafolder.h"
#include "core/datafolder.h"
#include "delivery/notestore.h"
#include "printing/notefixture.h"
#include "printing/printdelivery.h"
#include "printing/printjob.h"
#include "printing/report/printjobwatch.h"
#include "printing/report/textfit.h"
#include "printing/report/reportprinter.h"
#include "printing/standardtemplates.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>
#include <unistd.h>

namespace {

using State = Report::JobStatus::State;
using Kind = Report::JobVerdict::Kind;

// Queue name given to lpadmin by PrivateCups and set on the printer by realQueue's dialog hook.
const QString kQueue = QStringLiteral("piaobao-watch");
// start() skips the real-queue test when this PPD is absent.
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kTemplate = QStringLiteral("三等分（固定行数）");

// True only when the program ends by itself within 30 s with exit code 0. A missing program, a
// crash or a timeout all count as false.
bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// cupsd with its own configuration, spool and socket; this process and the programs it
// starts talk to it alone (CUPS_SERVER).
class PrivateCups
{
public:
    // Returns an empty string on success, otherwise the reason realQueue passes to QSKIP.
    // Everything cupsd reads or writes is placed inside the temporary directory.
    QString start()
    {
        if (geteuid() != 0)
            return QStringLiteral("cupsd needs root here");
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
        if (cupsd.isEmpty() || !QFile::exists(kPpd))
            return QStringLiteral("no cupsd or no cups-pdf PPD on this machine");
        const QString d = m_dir.path();
        for (const char* sub : {"spool", "tmp", "cache", "state"})
            QDir(d).mkpath(QLatin1String(sub));
        QFile::setPermissions(d + QStringLiteral("/tmp"), QFileDevice::Permissions(0x7777));
        m_socket = d + QStringLiteral("/cups.sock");
        // Listening only on a socket file in the temporary directory keeps this cupsd apart from
        // any system service. Allow all lets the test's own requests through.
        const QByteArray conf = QStringLiteral("Listen %1\nLogLevel warn\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n")
                                    .arg(m_socket).toUtf8();
        // FileDevice Yes lets the queue below use the file:/dev/null device, so the queue accepts
        // jobs and prints nothing.
        const QByteArray files = QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                                                "StateDir %1/state\nErrorLog %1/error_log\nAccessLog %1/access_log\n"
                                                "PageLog %1/page_log\nFileDevice Yes\n")
                                     .arg(d).toUtf8();
        QFile a(d + QStringLiteral("/cupsd.conf")), b(d + QStringLiteral("/cups-files.conf"));
        if (!a.open(QIODevice::WriteOnly) || a.write(conf) != conf.size() || !b.open(QIODevice::WriteOnly)
            || b.write(files) != files.size())
            return QStringLiteral("cannot write the cupsd configuration");
        a.close();
        b.close();
        // -f keeps cupsd in the foreground, so this QProcess owns it and the destructor can stop
        // it. -c and -s name the two files just written.
        m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), a.fileName(), QStringLiteral("-s"), b.fileName()});
        if (!m_cupsd.waitForStarted())
            return QStringLiteral("cupsd did not start");
        // The environment variable reaches lpadmin, cupsdisable and the program started by
        // RunProgram. cupsSetServer covers this process's own libcups calls.
        qputenv("CUPS_SERVER", m_socket.toUtf8());
        cupsSetServer(m_socket.toUtf8().constData());
        // Waits at most 50 × 100 ms = 5 s for the socket to appear. If it never does, lpadmin
        // below fails and start returns a reason.
        for (int i = 0; i < 50 && !QFile::exists(m_socket); ++i)
            QTest::qWait(100);
        // -E enables the queue and lets it accept jobs, -v sets the device, and -P gives the PPD.
        if (!run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), kQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                                             QStringLiteral("file:/dev/null"), QStringLiteral("-P"), kPpd}))
            return QStringLiteral("the private cupsd did not take a queue");
        return QString();
    }
    // Stops cupsd before the members go away, so the temporary directory is removed only after the
    // process has ended. Then it points CUPS back at the default server.
    ~PrivateCups()
    {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            m_cupsd.waitForFinished(5000);
        }
        qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }

private:
    // Removed with all its contents when PrivateCups is destroyed, after the destructor body has
    // run.
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_cupsd;
};

// What the log says of the note's prints, oldest first: the detail of each "打印".
QStringList printDetails(const QString& number)
{
    QStringList details;
    // Only entries whose action is kPrinted are kept. An empty detail marks a finished print.
    for (const NoteLog::Entry& e : NoteLog::EntriesOf(number))
        if (e.action == NoteLog::kPrinted)
            details << e.detail;
    return details;
}

} // namespace

class TestPrintJobWatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before any test that lays out or prints text.
    void initTestCase() { Report::InstallFontSubstitutions(); }

    // The job's state and the queue's as the service gives them, and what the print is
    // then: during the watch (final false) and once it is over.
    void judge_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("printerStopped");
        QTest::addColumn<bool>("final");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("says");
        // States and kinds go into int columns and are cast back in judge.
        const auto row = [](const char* name, State s, bool stopped, bool final, Kind k, const QString& says) {
            QTest::newRow(name) << int(s) << stopped << final << int(k) << says;
        };
        // One message for every case where the queue is stopped, whatever the job's own state,
        // including State::Stopped with printerStopped false.
        const QString paused = QStringLiteral("打印机“P”已暂停，作业在队列中等待（缺纸）");
        row("completed", State::Completed, false, false, Kind::Printed, QString());
        row("processing, watching on", State::Processing, false, false, Kind::Undecided, QString());
        // A job still processing when the watch ends counts as printed. A job still pending counts
        // as unfinished, with its own message.
        row("processing when the watch ends", State::Processing, false, true, Kind::Printed, QString());
        row("pending on a paused queue", State::Pending, true, false, Kind::Unfinished, paused);
        row("pending, watching on", State::Pending, false, false, Kind::Undecided, QString());
        row("pending when the watch ends", State::Pending, false, true, Kind::Unfinished,
            QStringLiteral("打印作业在打印机“P”的队列中等待，还没有开始打印（缺纸）"));
        row("held", State::Held, false, false, Kind::Unfinished, QStringLiteral("打印作业在打印机“P”的队列中被挂起，等待放行"));
        row("held on a paused queue", State::Held, true, false, Kind::Unfinished, paused);
        row("stopped", State::Stopped, false, false, Kind::Unfinished, paused);
        row("canceled", State::Canceled, false, false, Kind::Failed, QStringLiteral("打印机“P”上的打印作业已被取消"));
        row("aborted", State::Aborted, true, false, Kind::Failed, QStringLiteral("打印机“P”出错，打印作业已中止（缺纸）"));
        // A job the service no longer knows counts as printed.
        row("unknown to the service", State::Unknown, false, false, Kind::Printed, QString());
    }
    void judge()
    {
        QFETCH(int, state);
        QFETCH(bool, printerStopped);
        QFETCH(bool, final);
        QFETCH(int, kind);
        QFETCH(QString, says);
        Report::JobStatus status;
        status.state = State(state);
        status.printerStopped = printerStopped;
        status.printerMessage = QStringLiteral("缺纸");
        // P is the printer name. 缺纸 is the printer's message and appears in parentheses only in
        // the messages that include it.
        const Report::JobVerdict v = Report::JudgeJob(status, QStringLiteral("P"), final);
        QCOMPARE(int(v.kind), kind);
        QCOMPARE(v.message, says);
    }

    // A job that keeps waiting is followed no longer than the watch's time, and the
    // window's events go on meanwhile.
    void followStopsInTime()
    {
        // A watch whose job stays pending forever, counting how often it is polled.
        struct Waiting : Report::PrintJobWatch {
            int asked = 0;
            Report::JobStatus status(const QString&, int) override
            {
                ++asked;
                Report::JobStatus s;
                s.state = State::Pending;
                return s;
            }
        } watch;
        bool timerRan = false;
        QTimer::singleShot(50, [&] { timerRan = true; });
        QElapsedTimer clock;
        clock.start();
        // Job 7 with a 600 ms limit must end as Unfinished after 600 ms to 3 s. It must be polled
        // more than once, and the 50 ms timer must fire while following, which shows events keep
        // running.
        const Report::JobVerdict v = Report::FollowJob(watch, QStringLiteral("P"), 7, 600);
        QCOMPARE(int(v.kind), int(Kind::Unfinished));
        QVERIFY(clock.elapsed() >= 600 && clock.elapsed() < 3000);
        QVERIFY(watch.asked > 1);
        QVERIFY(timerRan);
    }

    // A real queue: printed once it went through, logged as 打印; paused (cupsdisable),
    // the window and --print say it waits, the log says sent but unfinished, --print
    // exits 1, and the note does not count as printed.
    void realQueue()
    {
        PrivateCups cups;
        const QString why = cups.start();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        FakeShell shell;
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NO-1"), 2));
        QVERIFY(Report::InstalledPrinters().contains(kQueue));
        // A long watch time gives the real queue room to finish the first job. It is set back to
        // 5000 ms at the end.
        Report::SetJobWatchTime(20000);
        Report::SetPrintDialogHook([](QPrinter& printer, QWidget*) {
            printer.setPrinterName(kQueue);
            return true;
        });
        QWidget host;
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), kTemplate, false);
        QVERIFY2(shell.infos.isEmpty(), qPrintable(shell.infos.join(QLatin1Char('\n'))));
        // First print: no message, one 打印 entry with an empty detail, and one print counted.
        QCOMPARE(printDetails(QStringLiteral("NO-1")), QStringList{QString()});
        QCOMPARE(NoteLog::PrintCount(QStringLiteral("NO-1")), 1);

        // cupsdisable -r pauses the queue with a reason. That reason must reappear in the message
        // shown.
        QVERIFY(run(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), QStringLiteral("纸用完了"), kQueue}));
        Printing::PrintDelivery(&host, QStringLiteral("NO-1"), kTemplate, false);
        QCOMPARE(shell.infos.size(), 1);
        QVERIFY2(shell.infos.first().startsWith(QStringLiteral("打印机“piaobao-watch”已暂停，作业在队列中等待")),
                 qPrintable(shell.infos.first()));
        QVERIFY2(shell.infos.first().contains(QStringLiteral("纸用完了")), qPrintable(shell.infos.first()));
        // The paused print is logged with kUnfinished and leaves the print count at 1.
        QCOMPARE(printDetails(QStringLiteral("NO-1")), (QStringList{QString(), NoteLog::kUnfinished}));
        QCOMPARE(NoteLog::PrintCount(QStringLiteral("NO-1")), 1);

        // The command-line run uses the same data folder. Exit code 1, the waiting message on
        // stderr, nothing on stdout, and a third kUnfinished entry are expected.
        const ProgramRun cli = RunProgram({QStringLiteral("--data"), data.path(), QStringLiteral("--print"),
                                           QStringLiteral("NO-1"), QStringLiteral("--template"), kTemplate,
                                           QStringLiteral("--printer"), kQueue});
        QCOMPARE(cli.exitCode, 1);
        QVERIFY2(cli.err.contains(QStringLiteral("已暂停，作业在队列中等待")), qPrintable(cli.err));
        QVERIFY2(cli.out.isEmpty(), qPrintable(cli.out));
        QCOMPARE(printDetails(QStringLiteral("NO-1")), (QStringList{QString(), NoteLog::kUnfinished, NoteLog::kUnfinished}));
        Report::SetPrintDialogHook({});
        Report::SetJobWatchTime(5000);
    }
};

QTEST_MAIN(TestPrintJobWatch)
#include "tst_printjobwatch.moc"
