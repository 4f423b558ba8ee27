#include "printing/report/printjobwatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cups/cups.h>

namespace Report {

namespace {

// Qt names an instance "queue/instance"; the service knows the queue.
QByteArray queueName(const QString& printerName) { return printerName.section(QLatin1Char('/'), 0, 0).toUtf8(); }

ipp_t* ask(ipp_op_t operation, const char* uriAttribute, const QByteArray& resource, const char* const* wanted, int count)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "%s", resource.constData());
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriAttribute, nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", count, nullptr, wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (response && ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        ippDelete(response);
        return nullptr;
    }
    return response;
}

class CupsJobWatch : public PrintJobWatch
{
public:
    JobStatus status(const QString& printerName, int jobId) override
    {
        JobStatus s;
        static const char* const jobWanted[] = {"job-state"};
        if (ipp_t* job = ask(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", "/jobs/" + QByteArray::number(jobId), jobWanted, 1)) {
            if (ipp_attribute_t* a = ippFindAttribute(job, "job-state", IPP_TAG_ENUM))
                s.state = stateOf(ippGetInteger(a, 0));
            ippDelete(job);
        }
        static const char* const printerWanted[] = {"printer-state", "printer-state-message"};
        if (ipp_t* printer =
                ask(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", "/printers/" + queueName(printerName), printerWanted, 2)) {
            if (ipp_attribute_t* a = ippFindAttribute(printer, "printer-state", IPP_TAG_ENUM))
                s.printerStopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
            if (ipp_attribute_t* a = ippFindAttribute(printer, "printer-state-message", IPP_TAG_TEXT))
                s.printerMessage = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
            ippDelete(printer);
        }
        return s;
    }

private:
    static JobStatus::State stateOf(int ipp)
    {
        switch (ipp) {
        case IPP_JSTATE_PENDING: return JobStatus::State::Pending;
        case IPP_JSTATE_HELD: return JobStatus::State::Held;
        case IPP_JSTATE_PROCESSING: return JobStatus::State::Processing;
        case IPP_JSTATE_STOPPED: return JobStatus::State::Stopped;
        case IPP_JSTATE_CANCELED: return JobStatus::State::Canceled;
        case IPP_JSTATE_ABORTED: return JobStatus::State::Aborted;
        case IPP_JSTATE_COMPLETED: return JobStatus::State::Completed;
        default: return JobStatus::State::Unknown;
        }
    }
};

JobVerdict verdict(JobVerdict::Kind kind, const QString& message = QString()) { return {kind, message}; }

QString withReason(const QString& text, const QString& reason)
{
    return reason.isEmpty() ? text : QStringLiteral("%1（%2）").arg(text, reason);
}

JobWatchFactory& factoryRef()
{
    static JobWatchFactory factory;
    return factory;
}

int& waitRef()
{
    static int waitMs = 5000;
    return waitMs;
}

} // namespace

std::unique_ptr<PrintJobWatch> MakeSystemJobWatch() { return std::make_unique<CupsJobWatch>(); }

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

std::unique_ptr<PrintJobWatch> MakeJobWatch() { return factoryRef() ? factoryRef()() : MakeSystemJobWatch(); }

void SetJobWatchTime(int waitMs) { waitRef() = waitMs; }

int JobWatchTime() { return waitRef(); }

} // namespace Report
