/*
 * Answers the print-queue and job-watch questions over IPP through the CUPS client library. The
 * queue functions read CUPS's last error right after Qt's submission. They then compare job
 * numbers from before and after it, to tell a refused or lost job from one that was taken. The job
 * watch asks for the job's state and the queue's state in two requests and maps them into a
 * JobStatus; a request that fails leaves the matching fields at their defaults.
 */
#include "printing/report/printjobwatch.h"
#include "printing/report/printqueue.h"

#include <cups/cups.h>

// The print service of Linux and other Unix systems: CUPS, asked over IPP.

namespace Report::PrintQueue {

namespace {

// Qt names an instance "queue/instance"; the service knows the queue.
QByteArray queueName(const QString& printerName) { return printerName.section(QLatin1Char('/'), 0, 0).toUtf8(); }

// A queue that refuses jobs gets its own state message appended when it has one, which costs one
// more request.
QString reasonFor(ipp_status_t status, const QString& printerName)
{
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: {
        const QString why = StateMessage(printerName);
        return why.isEmpty() ? QStringLiteral("打印机“%1”已停止接收打印作业").arg(printerName)
                             : QStringLiteral("打印机“%1”已停止接收打印作业：%2").arg(printerName, why);
    }
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        return QStringLiteral("打印服务没有运行或无法连接");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("打印服务中没有打印机“%1”").arg(printerName);
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return QStringLiteral("没有使用打印机“%1”的权限").arg(printerName);
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
    case IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES:
    case IPP_STATUS_ERROR_NOT_POSSIBLE:
        return QStringLiteral("打印机“%1”无法处理这个打印作业").arg(printerName);
    default:
        return QStringLiteral("打印服务拒绝了打印作业");
    }
}

} // namespace

// Asks for all jobs of the queue, not only this user's, and keeps the highest id; a queue with no
// jobs gives 0, and a failed request gives -1.
int NewestJobId(const QString& printerName)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queueName(printerName).constData(), 0, CUPS_WHICHJOBS_ALL);
    if (count < 0)
        return -1;
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = qMax(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return newest;
}

QString SubmitRefusal(const QString& printerName, int jobsBefore, int* jobId)
{
    *jobId = 0;
    // The service's answer to the job Qt just sent; read before anything else asks it.
    const ipp_status_t status = cupsLastError();
    const QString said = QString::fromUtf8(cupsLastErrorString());
    // Status codes above the last successful one are errors.
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        const QString reason = reasonFor(status, printerName);
        return said.isEmpty() ? reason : QStringLiteral("%1（%2）").arg(reason, said);
    }
    // Qt may not have reached the service at all: then no job is there.
    const int newest = NewestJobId(printerName);
    // E.g. 41 before and 41 now means nothing arrived, while 42 now makes 42 the job's number;
    // when either count is -1 the job counts as taken, with number 0.
    if (jobsBefore >= 0 && newest >= 0 && newest <= jobsBefore)
        return QStringLiteral("打印服务没有收到打印作业");
    if (jobsBefore >= 0 && newest > jobsBefore)
        *jobId = newest;
    return QString();
}

bool ServiceRunning()
{
    // Opens and closes a plain connection to the configured server with a three-second timeout;
    // success means only that the connection was made, not that any printer exists.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

QString StateMessage(const QString& printerName)
{
    char uri[HTTP_MAX_URI];
    // Addresses the queue on the local server by the part of its name before any '/'.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queueName(printerName).constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-message");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString message;
    if (response) {
        // A missing reply or a missing attribute leaves the message empty.
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
        ippDelete(response);
    }
    return message;
}

} // namespace Report::PrintQueue

namespace Report {

namespace {

// Sends one request for the listed attributes of a job or printer URI on the local server, as the
// current user. An answer that carries an error status is deleted and returned as null, so callers
// treat refused and unanswered questions alike. The caller owns, and must delete, a non-null
// reply.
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
    // If the job cannot be asked, its state stays Unknown, which JudgeJob counts as printed; the
    // printer is asked separately, so its stop flag and message can still be filled in.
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
                ask(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", "/printers/" + PrintQueue::queueName(printerName), printerWanted, 2)) {
            if (ipp_attribute_t* a = ippFindAttribute(printer, "printer-state", IPP_TAG_ENUM))
                s.printerStopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
            if (ipp_attribute_t* a = ippFindAttribute(printer, "printer-state-message", IPP_TAG_TEXT))
                s.printerMessage = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
            ippDelete(printer);
        }
        return s;
    }

private:
    // Any job-state outside the seven known values becomes Unknown.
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

} // namespace

std::unique_ptr<PrintJobWatch> MakeSystemJobWatch() { return std::make_unique<CupsJobWatch>(); }

} // namespace Report
