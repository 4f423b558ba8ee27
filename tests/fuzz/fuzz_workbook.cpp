// The workbook reader on hostile input. One source, four targets: FUZZ_FORMAT picks
// how the input becomes a file.
//  xlsx: input starting with "PK" is the file itself; any other input is the sheet
//        XML (the content of <sheetData>), optionally followed by a NUL byte and the
//        shared strings (<si> elements), zipped into a valid workbook, so the XML
//        readers get mutated XML rather than zips with a wrong checksum.
//  ods:  the same, with the rows of the first table.
//  xls, csv: the input is the file.
#include "fuzzcommon.h"
#include "masterdata/workbookfixtures.h"
#include "masterdata/workbooklimits.h"
#include "masterdata/workbookreader.h"

#include <QCoreApplication>

#include <csignal>
#include <pthread.h>

extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

QByteArray workbookBytes(const QByteArray& input)
{
    using namespace WorkbookFixtures;
#if defined(FUZZ_XLSX)
    if (input.startsWith("PK"))
        return input;
    const qsizetype nul = input.indexOf('\0');
    const QByteArray sheet = nul < 0 ? input : input.left(nul);
    const QByteArray strings = nul < 0 ? QByteArray() : input.mid(nul + 1);
    return zipBytes(xlsxParts(sheet, strings));
#elif defined(FUZZ_ODS)
    if (input.startsWith("PK"))
        return input;
    return zipBytes(odsParts(input));
#else
    return input;
#endif
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static int qtArgc = 1;
    static char name[] = "fuzz_workbook";
    static char* qtArgv[] = {name, nullptr};
    static QCoreApplication app(qtArgc, qtArgv);
    // The .xls reader hands the file to its library in a child process, so that a fault
    // there only ends the child. Such a child must not report to libFuzzer as if this
    // process had crashed: it only has to die, which the reader then handles.
    pthread_atfork(nullptr, nullptr, [] {
        if (__sanitizer_set_death_callback)
            __sanitizer_set_death_callback(nullptr);
        for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
            std::signal(s, SIG_DFL);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzCommon::AsFile(workbookBytes(FuzzCommon::Bytes(data, size)), QStringLiteral("input"));
    WorkbookSheet sheet;
    QString message;
    const WorkbookReader::Status status = WorkbookReader::Read(path, &sheet, &message);
    // Whatever the reader says, it says it in words, and what it read is within the limits.
    if (status != WorkbookReader::Status::Ok && message.isEmpty())
        __builtin_trap();
    if (status == WorkbookReader::Status::Ok) {
        if (sheet.rowCount() < 0 || sheet.rowCount() > WorkbookLimits::kMaxRows)
            __builtin_trap();
        // The rows the import windows go through: the header and the first ones.
        for (int row = 0; row < qMin(sheet.rowCount(), 64); ++row)
            for (int column = 0; column < WorkbookSheet::kKeptColumns; ++column)
                if (sheet.cell(row, column).size() > WorkbookLimits::kMaxCellChars)
                    __builtin_trap();
    }
    return 0;
}
