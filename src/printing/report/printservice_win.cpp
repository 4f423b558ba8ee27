#include "printing/report/printjobwatch.h"
#include "printing/report/printqueue.h"

#include <QStringList>
#include <QVarLengthArray>

#include <memory>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winspool.h>

// The print service of Windows: the spooler, asked through winspool. Unlike CUPS it
// forgets a job once printed (unless the queue keeps printed documents), so a job that
// is gone counts as printed, and a job it never shows is no refusal by itself.

namespace {

// An open printer handle, closed however the question ends.
struct Printer {
    HANDLE handle = nullptr;
    explicit Printer(const QString& name)
    {
        std::wstring wide = name.toStdWString();
        if (!::OpenPrinterW(wide.data(), &handle, nullptr))
            handle = nullptr;
    }
    ~Printer()
    {
        if (handle)
            ::ClosePrinter(handle);
    }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
};

// GetPrinter level 2 of the queue: its status flags; false when it cannot be asked.
bool printerStatus(const Printer& printer, DWORD* status)
{
    if (!printer.handle)
        return false;
    DWORD needed = 0;
    ::GetPrinterW(printer.handle, 2, nullptr, 0, &needed);
    if (needed == 0)
        return false;
    QVarLengthArray<BYTE, 1024> buffer(static_cast<int>(needed));
    if (!::GetPrinterW(printer.handle, 2, buffer.data(), needed, &needed))
        return false;
    *status = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->Status;
    return true;
}

// What the status flags say, in the words of the printer's own panel.
QString statusText(DWORD status)
{
    const struct {
        DWORD flag;
        const char16_t* text;
    } kTexts[] = {
        {PRINTER_STATUS_PAUSED, u"已暂停"},
        {PRINTER_STATUS_OFFLINE, u"脱机"},
        {PRINTER_STATUS_ERROR, u"出错"},
        {PRINTER_STATUS_PAPER_OUT, u"缺纸"},
        {PRINTER_STATUS_PAPER_JAM, u"卡纸"},
        {PRINTER_STATUS_PAPER_PROBLEM, u"纸张有问题"},
        {PRINTER_STATUS_NO_TONER, u"没有墨粉"},
        {PRINTER_STATUS_DOOR_OPEN, u"机盖打开"},
        {PRINTER_STATUS_USER_INTERVENTION, u"需要人工处理"},
        {PRINTER_STATUS_NOT_AVAILABLE, u"不可用"},
        {PRINTER_STATUS_OUT_OF_MEMORY, u"内存不足"},
        {PRINTER_STATUS_PENDING_DELETION, u"正在删除"},
    };
    QStringList said;
    for (const auto& t : kTexts)
        if (status & t.flag)
            said << QString::fromUtf16(t.text);
    return said.join(QStringLiteral("，"));
}

constexpr DWORD kStoppedPrinter = PRINTER_STATUS_PAUSED | PRINTER_STATUS_OFFLINE | PRINTER_STATUS_ERROR
    | PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_PAPER_PROBLEM | PRINTER_STATUS_NO_TONER
    | PRINTER_STATUS_DOOR_OPEN | PRINTER_STATUS_USER_INTERVENTION | PRINTER_STATUS_NOT_AVAILABLE;

} // namespace

namespace Report::PrintQueue {

int NewestJobId(const QString& printerName)
{
    Printer printer(printerName);
    if (!printer.handle)
        return -1;
    DWORD needed = 0, count = 0;
    ::EnumJobsW(printer.handle, 0, 0xFFFFFFFF, 1, nullptr, 0, &needed, &count);
    if (needed == 0)
        return 0; // an empty queue
    QVarLengthArray<BYTE, 4096> buffer(static_cast<int>(needed));
    if (!::EnumJobsW(printer.handle, 0, 0xFFFFFFFF, 1, buffer.data(), needed, &needed, &count))
        return -1;
    const auto* jobs = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
    int newest = 0;
    for (DWORD i = 0; i < count; ++i)
        newest = qMax(newest, int(jobs[i].JobId));
    return newest;
}

QString SubmitRefusal(const QString& printerName, int jobsBefore, int* jobId)
{
    *jobId = 0;
    Printer printer(printerName);
    if (!printer.handle)
        return QStringLiteral("打印服务中没有打印机“%1”").arg(printerName);
    // The spooler takes a job even for a printer that is off; what became of it is the
    // job watch's to find out. A newer job in the queue is ours.
    const int newest = NewestJobId(printerName);
    if (jobsBefore >= 0 && newest > jobsBefore)
        *jobId = newest;
    return QString();
}

bool ServiceRunning()
{
    DWORD needed = 0, count = 0;
    ::EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count);
    // The spooler answers "no printers" with ERROR_INSUFFICIENT_BUFFER or success; a
    // stopped spooler with RPC_S_SERVER_UNAVAILABLE.
    return needed > 0 || ::GetLastError() != RPC_S_SERVER_UNAVAILABLE;
}

QString StateMessage(const QString& printerName)
{
    const Printer printer(printerName);
    DWORD status = 0;
    return printerStatus(printer, &status) ? statusText(status) : QString();
}

} // namespace Report::PrintQueue

namespace Report {

namespace {

class SpoolerJobWatch : public PrintJobWatch
{
public:
    JobStatus status(const QString& printerName, int jobId) override
    {
        JobStatus s;
        Printer printer(printerName);
        if (!printer.handle)
            return s;
        DWORD printerFlags = 0;
        if (printerStatus(printer, &printerFlags)) {
            s.printerStopped = (printerFlags & kStoppedPrinter) != 0;
            s.printerMessage = statusText(printerFlags);
        }
        DWORD needed = 0;
        ::GetJobW(printer.handle, DWORD(jobId), 1, nullptr, 0, &needed);
        if (needed == 0)
            return s; // the spooler forgot the job: it was printed
        QVarLengthArray<BYTE, 1024> buffer(static_cast<int>(needed));
        if (!::GetJobW(printer.handle, DWORD(jobId), 1, buffer.data(), needed, &needed))
            return s;
        s.state = stateOf(reinterpret_cast<const JOB_INFO_1W*>(buffer.data())->Status);
        return s;
    }

private:
    static JobStatus::State stateOf(DWORD status)
    {
        using State = JobStatus::State;
        if (status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE))
            return State::Completed;
        if (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED))
            return State::Canceled;
        if (status & (JOB_STATUS_ERROR | JOB_STATUS_OFFLINE | JOB_STATUS_PAPEROUT | JOB_STATUS_BLOCKED_DEVQ
                      | JOB_STATUS_USER_INTERVENTION))
            return State::Stopped;
        if (status & JOB_STATUS_PAUSED)
            return State::Held;
        if (status & JOB_STATUS_PRINTING)
            return State::Processing;
        return State::Pending; // spooling, or waiting its turn
    }
};

} // namespace

std::unique_ptr<PrintJobWatch> MakeSystemJobWatch() { return std::make_unique<SpoolerJobWatch>(); }

} // namespace Report
