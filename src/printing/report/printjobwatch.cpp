/*
 * Turns what a print service says about a job into a verdict, and keeps asking until the verdict
 * is decided. JudgeJob maps the job's state and the queue's state to Printed, Unfinished, Failed
 * or Undecided. FollowJob asks a PrintJobWatch every 150 ms until the answer is decided. The watch
 * factory and the wait time are process-wide settings kept in function-local statics.
 */
#include "printing/report/printjobwatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace Report {

namespace {

JobVerdict verdict(JobVerdict::Kind kind, const QString& message = QString()) { return {kind, message}; }

QString withReason(const QString& text, const QString& reason)
{
    // Appends the queue's reason in full-width parentheses, or returns the text alone when there
    // is none.
    return reason.isEmpty() ? text : QStringLiteral("%1（%2）").arg(text, reason);
}

JobWatchFactory& factoryRef()
{
    static JobWatchFactory factory;
    return factory;
}

int& waitRef()
{
    // Five seconds until SetJobWatchTime changes it.
    static int waitMs = 5000;
    return waitMs;
}

} // namespace

JobVerdict JudgeJob(const JobStatus& s, const QString& printerName, bool final)
{
    using State = JobStatus::State;
    const QString paused = withReason(QStringLiteral("打印机“%1”已暂停，作业在队列中等待").arg(printerName), s.printerMessage);
    switch (s.state) {
    case State::Completed:
        return verdict(JobVerdict::Kind::Printed);
    case State::Processing:
        // Being sent to the printer: it is printing unless the printer stops meanwhile.
        return verdict(final ? JobVerdict::Kind::Printed : JobVerdict::Kind::Undecided);
    case State::Canceled:
        return verdict(JobVerdict::Kind::Failed, QStringLiteral("打印机“%1”上的打印作业已被取消").arg(printerName));
    case State::Aborted:
        return verdict(JobVerdict::Kind::Failed,
                       withReason(QStringLiteral("打印机“%1”出错，打印作业已中止").arg(printerName), s.printerMessage));
    case State::Stopped:
        return verdict(JobVerdict::Kind::Unfinished, paused);
    case State::Held:
        return verdict(JobVerdict::Kind::Unfinished,
                       s.printerStopped ? paused
                                        : QStringLiteral("打印作业在打印机“%1”的队列中被挂起，等待放行").arg(printerName));
    case State::Pending:
        if (s.printerStopped)
            return verdict(JobVerdict::Kind::Unfinished, paused);
        return final ? verdict(JobVerdict::Kind::Unfinished,
                               withReason(QStringLiteral("打印作业在打印机“%1”的队列中等待，还没有开始打印").arg(printerName),
                                          s.printerMessage))
                     : verdict(JobVerdict::Kind::Undecided);
    case State::Unknown:
        break;
    }
    // The service no longer knows the job (or cannot be asked): the queue took it, and
    // nothing said it stopped.
    return verdict(JobVerdict::Kind::Printed);
}

JobVerdict FollowJob(PrintJobWatch& watch, const QString& printerName, int jobId, int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // final is worked out before asking, and with final set JudgeJob never answers Undecided,
        // so the loop ends on the first question after waitMs; a waitMs of 0 asks exactly once.
        const bool final = clock.elapsed() >= waitMs;
        const JobVerdict v = JudgeJob(watch.status(printerName, jobId), printerName, final);
        if (v.kind != JobVerdict::Kind::Undecided)
            return v;
        // Paints and timers go on meanwhile; clicks wait, so the print cannot be started
        // again while this one is followed.
        QEventLoop loop;
        QTimer::singleShot(150, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

void SetJobWatchFactory(JobWatchFactory factory) { factoryRef() = std::move(factory); }

// An empty factory, the default, falls back to the system's watch.
std::unique_ptr<PrintJobWatch> MakeJobWatch() { return factoryRef() ? factoryRef()() : MakeSystemJobWatch(); }

void SetJobWatchTime(int waitMs) { waitRef() = waitMs; }

int JobWatchTime() { return waitRef(); }

} // namespace Report
