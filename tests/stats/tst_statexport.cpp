#include "common/filesizelimit.h"
#include "common/testdatafolder.h"
#include "core/datafolder.h"
#include "core/storage.h"
#include "statsfixture.h"
#include "stats/statdecimal.h"
#include "stats/statexport.h"
#include "stats/statkeytable.h"
#include "stats/statrows.h"
#include "stats/statrunner.h"
#include "stats/statsettings.h"
#include "stats/statsquery.h"
#include "xlsxreadback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

// The statistics' workbook writer on its own: what it writes reads back, a failure
// keeps the old file, names and sizes a workbook cannot hold are refused or cut.
class TestStatExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportReadBack();
    void exportReplacesOnlyWhenComplete();
    void exportFailures();
    void exportIntoUnicodeFolder();
    void exportRefusesBadSheetName();
    void exportCutsTextsTooLongForACell();
    void exportTooWideFails();
    void exportGetsOrdinaryPermissions_data();
    void exportGetsOrdinaryPermissions();
    void renameOver_data();
    void renameOver();
    void renameOverFailures();
};

namespace {
int modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

StatExportTable sampleTable()
{
    StatExportTable table;
    table.sheetName = QStringLiteral("销量统计");
    table.heading = QStringLiteral("销量统计　统计条件：客户名称：甲公司");
    table.columns = {{QStringLiteral("序号"), StatExportTable::Column::Integer, 60},
                     {QStringLiteral("产品名称"), StatExportTable::Column::Text, 350},
                     {QStringLiteral("数量"), StatExportTable::Column::Quantity, 120},
                     {QStringLiteral("金额"), StatExportTable::Column::Money, 160}};
    table.rows = {{"1", "六角螺栓 M8×30", "15.10", "140.00"},
                  {"2", "0012", "0.125", "0.05"},
                  {"3", "PPR给水管", "", "77.05"}};
    table.summary = {"合计", "3 种产品", "", "217.10"};
    return table;
}
}

void TestStatExport::exportReadBack()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("销量统计.xlsx"));
    QString error;
    QVERIFY2(StatExport::WriteXlsx(file, sampleTable(), &error), qPrintable(error));
    ReadSheet sheet;
    QVERIFY(ReadXlsx(file, &sheet));
    QCOMPARE(sheet.sheetNames, QStringList{QStringLiteral("销量统计")});
    QCOMPARE(sheet.rows, 6);
    QCOMPARE(sheet.at(0, 0).text, QStringLiteral("销量统计　统计条件：客户名称：甲公司"));
    const QStringList titles = {"序号", "产品名称", "数量", "金额"};
    for (int c = 0; c < titles.size(); ++c)
        QCOMPARE(sheet.at(1, c).text, titles.at(c));
    // Numbers are numbers; text that looks like a number in a text column stays text.
    QVERIFY(sheet.at(2, 0).number);
    QCOMPARE(sheet.at(2, 0).value, 1.0);
    QVERIFY(sheet.at(2, 2).number);
    QCOMPARE(sheet.at(2, 2).value, 15.1);
    QCOMPARE(sheet.at(2, 3).value, 140.0);
    QVERIFY(!sheet.at(3, 1).number);
    QCOMPARE(sheet.at(3, 1).text, QStringLiteral("0012"));
    QCOMPARE(sheet.at(3, 2).value, 0.125);
    QVERIFY(!sheet.at(4, 2).number);
    QCOMPARE(sheet.at(4, 2).text, QString());
    QCOMPARE(sheet.at(5, 0).text, QStringLiteral("合计"));
    QCOMPARE(sheet.at(5, 1).text, QStringLiteral("3 种产品"));
    QVERIFY(sheet.at(5, 3).number);
    QCOMPARE(sheet.at(5, 3).value, 217.1);
    // Nothing is left beside the file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("销量统计.xlsx")});
}

void TestStatExport::exportReplacesOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.xlsx"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    QString error;
    QVERIFY2(StatExport::WriteXlsx(file, sampleTable(), &error), qPrintable(error));
    ReadSheet sheet;
    QVERIFY(ReadXlsx(file, &sheet));
    QCOMPARE(sheet.at(2, 1).text, QStringLiteral("六角螺栓 M8×30"));
}

void TestStatExport::exportFailures()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!StatExport::WriteXlsx(dir.filePath(QStringLiteral("missing/x.xlsx")), sampleTable(), &error));
    QVERIFY2(error.startsWith(QStringLiteral("导出失败，无法写入文件：")), qPrintable(error));
    QVERIFY(error.contains(QStringLiteral("文件夹不存在")));

    QVERIFY(!StatExport::WriteXlsx(dir.path(), sampleTable(), &error));
    QVERIFY(error.contains(QStringLiteral("文件夹")));

    // A disk that fills up part way: the workbook there before stays, nothing is left
    // beside it.
    if (FileSizeLimit::kAvailable) {
        const QString full = dir.filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(full));
        const QString kept = QDir(full).filePath(QStringLiteral("统计.xlsx"));
        QVERIFY2(StatExport::WriteXlsx(kept, sampleTable(), &error), qPrintable(error));
        QFile before(kept);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray good = before.readAll();
        before.close();
        {
            FileSizeLimit limit(1024);
            QVERIFY(!StatExport::WriteXlsx(kept, sampleTable(), &error));
        }
        QVERIFY2(error.contains(QDir::toNativeSeparators(kept)), qPrintable(error));
        QVERIFY(before.open(QIODevice::ReadOnly));
        QCOMPARE(before.readAll(), good);
        QCOMPARE(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("统计.xlsx")});
    }

    // A folder that cannot be written keeps the file there as it was.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    const QString file = QDir(locked).filePath(QStringLiteral("keep.xlsx"));
    {
        QFile keep(file);
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("keep");
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const bool writableAnyway = QFileInfo(locked).isWritable(); // root ignores permissions
    const bool ok = StatExport::WriteXlsx(file, sampleTable(), &error);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (writableAnyway)
        QSKIP("running as a user that can write into read-only folders");
    QVERIFY(!ok);
    QVERIFY(error.contains(QStringLiteral("不可写入")));
    QFile keep(file);
    QVERIFY(keep.open(QIODevice::ReadOnly));
    QCOMPARE(keep.readAll(), QByteArray("keep"));
}

void TestStatExport::exportIntoUnicodeFolder()
{
    // Names outside any one code page, an old file replaced in place.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("导出 ①𠀋 📦"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("销量统计 𠀋.xlsx"));
    QVERIFY(writeFile(file, "old contents"));
    QString error;
    QVERIFY2(StatExport::WriteXlsx(file, sampleTable(), &error), qPrintable(error));
    ReadSheet sheet;
    QVERIFY(ReadXlsx(file, &sheet));
    QCOMPARE(sheet.at(2, 1).text, QStringLiteral("六角螺栓 M8×30"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("销量统计 𠀋.xlsx")});
}

void TestStatExport::exportRefusesBadSheetName()
{
    // Excel allows no [ ] : * ? / \ in a sheet's name; the workbook would have no sheet.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.xlsx"));
    StatExportTable table = sampleTable();
    table.sheetName = QStringLiteral("销量[5/2024]");
    QString error;
    QVERIFY(!StatExport::WriteXlsx(file, table, &error));
    QCOMPARE(error, QStringLiteral("导出失败，无法写入文件：%1\n无法创建工作表“销量[5/2024]”。")
                        .arg(QDir::toNativeSeparators(file)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestStatExport::exportCutsTextsTooLongForACell()
{
    // A cell holds 32,767 characters: a longer text was left out without a word while
    // the export said it succeeded.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("长文本.xlsx"));
    StatExportTable table = sampleTable();
    const QString longName = QString(40000, QLatin1Char('z'));
    // An emoji across the limit: cut before it, never through it.
    const QString acrossTheLimit = QString(32766, QLatin1Char('y')) + QStringLiteral("😀尾");
    table.rows[0][1] = longName;
    table.rows[2][1] = acrossTheLimit;
    QString error;
    QString note;
    QVERIFY2(StatExport::WriteXlsx(file, table, &error, &note), qPrintable(error));
    ReadSheet sheet;
    QVERIFY(ReadXlsx(file, &sheet));
    QCOMPARE(sheet.at(2, 1).text, longName.left(32767));
    QCOMPARE(sheet.at(4, 1).text, acrossTheLimit.left(32766));
    QCOMPARE(sheet.at(3, 1).text, QStringLiteral("0012"));
    QCOMPARE(note, QStringLiteral("注意：有 2 个单元格的文字超过 Excel 单元格的上限 32767 个字符，只导出了前 32767 "
                                  "个字符（第 3 行第 2 列、第 5 行第 2 列）。"));

    // Nothing cut, nothing to tell.
    QVERIFY2(StatExport::WriteXlsx(file, sampleTable(), &error, &note), qPrintable(error));
    QCOMPARE(note, QString());
}

void TestStatExport::exportTooWideFails()
{
    // More columns than a sheet has: the export fails and says why, no file is left.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("宽.xlsx"));
    StatExportTable table = sampleTable();
    table.columns.resize(16385);
    table.rows = {QStringList(16385, QStringLiteral("1"))};
    table.summary.clear();
    QString error;
    QVERIFY(!StatExport::WriteXlsx(file, table, &error));
    QVERIFY2(error.contains(QStringLiteral("超出 Excel 工作表的上限（1048576 行、16384 列）")), qPrintable(error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestStatExport::exportGetsOrdinaryPermissions_data()
{
    QTest::addColumn<int>("oldMode"); // -1: no file there yet
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expectedMode");
    QTest::newRow("new file") << -1 << 022 << 0644;
    QTest::newRow("new file, group may write") << -1 << 002 << 0664;
    QTest::newRow("over a file of the group") << 0660 << 022 << 0660;
}

void TestStatExport::exportGetsOrdinaryPermissions()
{
    // The workbook is written under a temporary name, private to its owner, and renamed
    // into place: it came out unreadable for everybody else on a shared folder.
    QFETCH(int, oldMode);
    QFETCH(int, mask);
    QFETCH(int, expectedMode);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("共享.xlsx"));
    if (oldMode >= 0) {
        QVERIFY(writeFile(file, "old"));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(oldMode)) == 0);
    }
    const mode_t previousMask = ::umask(mode_t(mask));
    QString error;
    const bool written = StatExport::WriteXlsx(file, sampleTable(), &error);
    ::umask(previousMask);
    QVERIFY2(written, qPrintable(error));
    QCOMPARE(modeOf(file), expectedMode);
}

void TestStatExport::renameOver_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("toExists");
    // The mode of the file replaced (none when there is none), the umask, and the mode
    // the file put in place must have: the old file's, or that of any new file.
    QTest::addColumn<int>("oldMode");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expectedMode");
    QTest::newRow("over an old file") << "new.tmp" << "old.xlsx" << true << 0640 << 022 << 0640;
    QTest::newRow("no file there yet") << "new.tmp" << "fresh.xlsx" << false << -1 << 022 << 0644;
    QTest::newRow("no file there yet, group may write") << "new.tmp" << "fresh.xlsx" << false << -1 << 002 << 0664;
    QTest::newRow("no file there yet, private umask") << "new.tmp" << "fresh.xlsx" << false << -1 << 077 << 0600;
    QTest::newRow("Chinese names") << "临时 文件.tmp" << "送货单统计.xlsx" << true << 0664 << 022 << 0664;
    QTest::newRow("beyond the basic plane") << "𠀋 📦.tmp" << "𠀋 统计 📦.xlsx" << true << 0600 << 002 << 0600;
}

void TestStatExport::renameOver()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, toExists);
    QFETCH(int, oldMode);
    QFETCH(int, mask);
    QFETCH(int, expectedMode);
    QTemporaryDir dir;
    const QString source = dir.filePath(from);
    const QString target = dir.filePath(to);
    QVERIFY(writeFile(source, "new contents"));
    // Written as a temporary file is: for its owner alone.
    QVERIFY(::chmod(QFile::encodeName(source).constData(), 0600) == 0);
    if (toExists) {
        QVERIFY(writeFile(target, "old"));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(oldMode)) == 0);
    }
    const mode_t previousMask = ::umask(mode_t(mask));
    QString error;
    const bool renamed = FileReplace::RenameOver(source, target, &error);
    ::umask(previousMask);
    QVERIFY2(renamed, qPrintable(error));
    QFile result(target);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), QByteArray("new contents"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{to});
    QCOMPARE(modeOf(target), expectedMode);
}

void TestStatExport::renameOverFailures()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("新.tmp"));
    QString error;
    // Nothing to move: the target stays as it was.
    const QString kept = dir.filePath(QStringLiteral("留下.xlsx"));
    QVERIFY(writeFile(kept, "keep"));
    QVERIFY(!FileReplace::RenameOver(source, kept, &error));
    QVERIFY(!error.isEmpty());
    QFile keep(kept);
    QVERIFY(keep.open(QIODevice::ReadOnly));
    QCOMPARE(keep.readAll(), QByteArray("keep"));

    // A folder with something in it is not replaced by a file; the new file stays.
    QVERIFY(writeFile(source, "new"));
    const QString folder = dir.filePath(QStringLiteral("文件夹"));
    QVERIFY(QDir().mkpath(QDir(folder).filePath(QStringLiteral("里面"))));
    error.clear();
    QVERIFY(!FileReplace::RenameOver(source, folder, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QFileInfo(QDir(folder).filePath(QStringLiteral("里面"))).isDir());
    QVERIFY(QFileInfo::exists(source));
}

QTEST_GUILESS_MAIN(TestStatExport)
#include "tst_statexport.moc"
