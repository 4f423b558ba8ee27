/*
 * Tests whole-file replacement. A failed write leaves the old file intact with no temporary file
 * beside it, and the error comes back as a short reason. A staged temporary file is either
 * committed over the target or removed when the staging object goes away. A second test checks the
 * completeness tests for PDF, ZIP and PNG by cutting each sample at every length.
 */
#include "core/datafolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "common/filesizelimit.h"

class TestFileReplace : public QObject
{
    Q_OBJECT

    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // A marker in place of contents lets a comparison tell a missing file apart from an empty
        // one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private Q_SLOTS:
    // The old file stays whole and nothing is left beside it, whatever step fails.
    void aFailedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("模板.tpl"));
        QVERIFY(FileReplace::WriteWhole(path, "old contents"));
        QString error;
        // The size-limit case runs only where a file size limit can be set for the process.
        if (FileSizeLimit::kAvailable) {
            {
                // The limit holds only inside this block, so the writes after it run without it.
                FileSizeLimit limit(4096);
                QVERIFY(!FileReplace::WriteWhole(path, QByteArray(100000, 'x'), &error));
            }
            QCOMPARE(read(path), QByteArray("old contents"));
            QCOMPARE(error, QStringLiteral("文件太大"));
            // Hidden files are listed too, so a leftover temporary file with a dot name would show
            // up.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("模板.tpl")});
            QCOMPARE(FileReplace::Failure(path, error),
                     QStringLiteral("无法写入文件：%1（文件太大），原有文件未改动。").arg(QDir::toNativeSeparators(path)));
        }

        // A folder where the file should go: the rename fails, the folder stays.
        const QString folder = dir.filePath(QStringLiteral("sub"));
        QVERIFY(QDir().mkpath(folder));
        // Writing over a folder fails, the folder stays, and the reason names the folder case.
        QVERIFY(!FileReplace::WriteWhole(folder, "x", &error));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(error, QStringLiteral("该路径是一个文件夹"));
        // A missing folder.
        QVERIFY(!FileReplace::WriteWhole(dir.filePath(QStringLiteral("无/a.txt")), "x", &error));
        QCOMPARE(error, QStringLiteral("文件夹不存在"));

        // The library-written path: the staged file goes unless committed.
        QString temp;
        {
            FileReplace::Staged staged(path);
            // Reserve creates the temporary file at once; dropping the object without Commit
            // deletes it.
            QVERIFY(staged.Reserve());
            temp = staged.TempPath();
            QVERIFY(QFileInfo::exists(temp));
        }
        QVERIFY(!QFileInfo::exists(temp));
        {
            FileReplace::Staged staged(path);
            QVERIFY(staged.Reserve());
            // The new contents go to the temporary path, and only Commit puts them in place of the
            // target.
            QVERIFY(FileReplace::WriteWhole(staged.TempPath(), "new"));
            QVERIFY(staged.Commit());
        }
        QCOMPARE(read(path), QByteArray("new"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("模板.tpl")});
    }

    // A file cut anywhere is not whole; only the complete one is.
    void cutFilesAreNotWhole_data()
    {
        QTest::addColumn<QByteArray>("whole");
        QTest::addColumn<int>("kind");
        // One small sample per format; the kind number picks which check the test below calls.
        const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\nxref\n0 1\ntrailer\n<<>>\nstartxref\n9\n%%EOF\n";
        QByteArray zip("PK\x03\x04", 4);
        zip += QByteArray(40, 'z');
        zip += QByteArray("PK\x05\x06", 4) + QByteArray(16, '\0') + QByteArray("\x02\x00", 2) + "hi";
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        png += QByteArray(30, 'p') + QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12);
        QTest::newRow("pdf") << pdf << 0;
        QTest::newRow("zip") << zip << 1;
        QTest::newRow("png") << png << 2;
    }

    void cutFilesAreNotWhole()
    {
        QFETCH(QByteArray, whole);
        QFETCH(int, kind);
        auto isWhole = [kind](const QByteArray& bytes) {
            return kind == 0 ? FileReplace::IsWholePdf(bytes)
                             : kind == 1 ? FileReplace::IsWholeZip(bytes) : FileReplace::IsWholePng(bytes);
        };
        QVERIFY(isWhole(whole));
        // Every shorter prefix must fail, starting with the empty one at cut 0. The one exception
        // is a PDF: cutting the last byte leaves text ending in %%EOF without its final newline,
        // and that may pass as whole.
        for (int cut = 0; cut < whole.size(); ++cut)
            QVERIFY2(!isWhole(whole.left(cut)) || (kind == 0 && whole.left(cut).endsWith("%%EOF")),
                     qPrintable(QString::number(cut)));
        QVERIFY(!isWhole(QByteArray()));
    }
};

QTEST_GUILESS_MAIN(TestFileReplace)
#include "tst_filereplace.moc"
