// A note written by another system (--new-note) on hostile JSON: refused with words,
// or stored whole under a number that is really there.
#include "core/adohelper.h"
#include "core/schema.h"
#include "delivery/noteimport.h"
#include "fuzzcommon.h"

#include <QCoreApplication>
#include <QSqlQuery>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static int qtArgc = 1;
    static char name[] = "fuzz_newnote";
    static char* qtArgv[] = {name, nullptr};
    static QCoreApplication app(qtArgc, qtArgv);
    QString error;
    if (!Schema::PrepareDataFolder(QDir(FuzzCommon::ScratchFolder()).filePath(QStringLiteral("Data")), &error)) {
        qFatal("data folder: %s", qPrintable(error));
    }
    // Tens of thousands of notes a minute: durability is not what is tried here.
    ADOHelper::ExecStatement(QStringLiteral("PRAGMA synchronous = OFF"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString number, error;
    if (!NoteImport::StoreJsonNote(FuzzCommon::Bytes(data, size), QStringLiteral("系统管理员"), &number, &error)) {
        if (error.isEmpty())
            __builtin_trap(); // refused without a word
        return 0;
    }
    if (number.isEmpty()
        || ADOHelper::GetList(QStringLiteral("select DeliveryNO from tb_DeliveryMain where DeliveryNO = ?"), {number})
               .size() != 1)
        __builtin_trap(); // reported stored, but not there
    return 0;
}
