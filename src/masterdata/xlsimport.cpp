#include "masterdata/xlsimport.h"

#include "masterdata/workbooklimits.h"
#include "masterdata/workbooksheet.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <freexl.h>

#include <cstdio>
#include <cstdlib>
#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif
#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <psapi.h>
#endif

namespace {
QString freexlMessage(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("文件不存在");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("内存不足");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("文件中没有工作簿");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("文字编码无法识别");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("文件结构严重损坏");
    default: return QStringLiteral("文件结构无法识别（错误码 %1）").arg(code);
    }
}

// Closes the handle however the reading ends.
struct Handle {
    const void* h = nullptr;
    ~Handle()
    {
        if (h)
            freexl_close(h);
    }
};

XlsImport::Result readHere(const QString& path, int sheetIndex, WorkbookSheet* sheet, QString* error)
{
    using XlsImport::Result;
    Handle handle;
    const QByteArray name = QFile::encodeName(path);
    int rc = freexl_open(name.constData(), &handle.h);
    if (rc != FREEXL_OK) {
        *error = freexlMessage(rc);
        return Result::Damaged;
    }
    unsigned int info = 0;
    if (freexl_get_info(handle.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        *error = QStringLiteral("工作簿设有密码");
        return Result::Password;
    }
    if (freexl_get_info(handle.h, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0) {
        *error = QStringLiteral("文件中没有工作表");
        return Result::Damaged;
    }
    rc = freexl_select_active_worksheet(handle.h, sheetIndex >= 0 && unsigned(sheetIndex) < info ? unsigned(sheetIndex) : 0);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(handle.h, &rows, &columns);
    if (rc != FREEXL_OK) {
        *error = freexlMessage(rc);
        return Result::Damaged;
    }
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            rc = freexl_get_cell_value(handle.h, r, c, &value);
            if (rc != FREEXL_OK) {
                *error = freexlMessage(rc);
                return Result::Damaged;
            }
            QString text;
            switch (value.type) {
            case FREEXL_CELL_INT: text = QString::number(value.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = WorkbookSheet::NumberText(value.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: text = QString::fromUtf8(value.value.text_value); break;
            default: break;
            }
            sheet->setCell(int(r), int(c), text);
            if (!sheet->exceededLimit.isEmpty())
                return Result::Ok; // refused whole by the caller
        }
    }
    return Result::Ok;
}


// What the child sends back: the result, the message and the kept cells.
QByteArray pack(XlsImport::Result result, const QString& error, const WorkbookSheet& sheet)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(result) << error << sheet.exceededLimit << qint32(sheet.rowCount());
    for (int row = 0; row < sheet.rowCount(); ++row)
        for (int column = 0; column < WorkbookSheet::kKeptColumns; ++column) {
            const QString text = sheet.cell(row, column);
            if (!text.isEmpty())
                out << qint32(row) << qint32(column) << text;
        }
    out << qint32(-1);
    return bytes;
}

bool unpack(const QByteArray& bytes, XlsImport::Result* result, QString* error, WorkbookSheet* sheet)
{
    QDataStream in(bytes);
    qint32 code = 0, rowCount = 0;
    QString limit;
    in >> code >> *error >> limit >> rowCount;
    if (in.status() != QDataStream::Ok || code < int(XlsImport::Result::Ok) || code > int(XlsImport::Result::Password))
        return false;
    for (;;) {
        qint32 row = -1, column = -1;
        QString text;
        in >> row;
        if (in.status() != QDataStream::Ok)
            return false;
        if (row < 0)
            break;
        in >> column >> text;
        if (in.status() != QDataStream::Ok)
            return false;
        sheet->setCell(row, column, text);
    }
    if (rowCount > 0)
        sheet->touchRow(rowCount - 1);
    sheet->exceededLimit = limit;
    *result = XlsImport::Result(code);
    return true;
}

constexpr int kChildSeconds = 60;

// The child may take what it has plus this much more: a crafted file that makes the
// library allocate without end ends the child, not the machine's memory.
constexpr qint64 kChildExtraBytes = 768LL * 1024 * 1024;

// Two bytes a character and a dozen a cell: a sheet within the limits fits easily.
constexpr qint64 kMaxReplyBytes = 2 * WorkbookLimits::kMaxSheetChars + 14 * WorkbookLimits::kMaxKeptCells + (8 << 20);

// The child is this same executable, started again with these set in its environment:
// the file and the sheet to read. It reads, writes its answer on standard output and
// ends before main() runs, so the program, the tests and the fuzzers all serve as
// their own reader without a mode of their own in main().
constexpr char kChildFileVariable[] = "PIAOBAO_XLS_CHILD_FILE";
constexpr char kChildSheetVariable[] = "PIAOBAO_XLS_CHILD_SHEET";

#ifndef Q_OS_WIN
void limitOwnMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("VmData:"))
            continue;
        const qint64 kb = line.mid(7).trimmed().split(' ').value(0).toLongLong();
        if (kb <= 0)
            return;
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t(kb * 1024 + kChildExtraBytes);
        ::setrlimit(RLIMIT_DATA, &limit);
        return;
    }
}
#endif

#ifdef Q_OS_WIN
// Windows has no data limit: the child puts itself in a job whose process may commit
// no more than the limit (a process may join a job of its own making).
void limitOwnMemory()
{
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    info.ProcessMemoryLimit = SIZE_T(qint64(counters.PagefileUsage) + kChildExtraBytes);
    if (::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info))
        ::AssignProcessToJobObject(job, ::GetCurrentProcess());
    // The handle stays open for the child's short life.
}
#endif

// Runs in the child, before main(): reads, answers on standard output, ends.
[[maybe_unused]] const bool servedAsChild = [] {
    if (!qEnvironmentVariableIsSet(kChildFileVariable))
        return false;
    limitOwnMemory();
    const QString path = qEnvironmentVariable(kChildFileVariable);
    const int sheetIndex = qEnvironmentVariableIntValue(kChildSheetVariable);
    WorkbookSheet read;
    QString message;
    const XlsImport::Result result = readHere(path, sheetIndex, &read, &message);
    const QByteArray answer = pack(result, message, read);
    QFile out;
    const bool written = out.open(stdout, QIODevice::WriteOnly) && out.write(answer) == answer.size() && out.flush();
    std::_Exit(written ? 0 : 3);
}();

} // namespace

namespace XlsImport {

// libfreexl is given the file in a child process. A crafted .xls has been seen to make
// it write past a buffer on its stack; in the child the worst such a file can do is
// end the child, and the import then refuses the file as damaged.
Result ReadXls(const QString& path, int sheetIndex, WorkbookSheet* sheet, QString* error)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildFileVariable), path);
    environment.insert(QString::fromLatin1(kChildSheetVariable), QString::number(sheetIndex));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.setStandardInputFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted()) {
        *error = child.errorString();
        return Result::NoReader;
    }
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    bool oversized = false;
    for (;;) {
        bytes += child.readAllStandardOutput();
        // The child keeps to the sheet's limits; more than they allow is no sheet.
        if (bytes.size() > kMaxReplyBytes) {
            oversized = true;
            break;
        }
        if (child.state() == QProcess::NotRunning)
            break;
        const qint64 left = kChildSeconds * 1000 - clock.elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        if (!child.waitForReadyRead(int(left)) && child.state() != QProcess::NotRunning
            && clock.elapsed() >= kChildSeconds * 1000) {
            timedOut = true;
            break;
        }
    }
    if (timedOut || oversized) {
        child.kill();
        child.waitForFinished();
    } else {
        child.waitForFinished();
        bytes += child.readAllStandardOutput();
    }
    Result result = Result::Damaged;
    if (oversized) {
        sheet->clear();
        sheet->kind = WorkbookSheet::Kind::Xls;
        sheet->exceededLimit = WorkbookLimits::SheetTextLimit();
        return Result::Ok; // refused whole by the caller, naming the limit
    }
    if (timedOut || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0
        || !unpack(bytes, &result, error, sheet)) {
        sheet->clear();
        sheet->kind = WorkbookSheet::Kind::Xls;
        *error = timedOut ? QStringLiteral("读取超过 %1 秒仍未完成").arg(kChildSeconds)
                          : QStringLiteral("文件结构严重损坏，无法读取");
        return Result::Damaged;
    }
    return result;
}

} // namespace XlsImport
