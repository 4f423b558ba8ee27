/*
 * Tests how a run without --data picks its data folder: either Data beside the program or the
 * user's own folder. ChooseDataFolder gets the program folder, the user folder and a probe. The
 * test builds a scratch tree under a temporary root, records every folder the probe is asked
 * about, and compares the answer with the row. The other slots cover the real probe and the
 * folders derived from a data folder once it is set.
 */
#include "core/datafolder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// Where a run without --data keeps its data. Whether a folder can be written is the
// probe's answer, so the rule is tested the same as root and as a user.
class TestDataPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data()
    {
        QTest::addColumn<QString>("beside");      // what lies at program/Data: "", "folder" or "file"
        QTest::addColumn<bool>("installed");      // desktop metadata in ../share/metainfo
        QTest::addColumn<QStringList>("writable"); // folders the probe says can be written
        QTest::addColumn<bool>("portable");       // program/Data chosen, else the user's folder

        // Both the program folder and its Data folder can be written, so the last row shows that
        // an installed copy still goes to the user folder.
        const QStringList both{"bin", "bin/Data"};
        // Each row gives what lies at bin/Data, whether the install marker exists, which folders
        // can be written, and whether the portable folder is expected. With only bin writable,
        // Data can be made there, so the choice is portable.
        QTest::newRow("fresh copy in a writable folder") << "" << false << QStringList{"bin"} << true;
        QTest::newRow("program folder not writable") << "" << false << QStringList{} << false;
        // An existing Data folder only needs to be writable itself; the program folder does not.
        QTest::newRow("existing Data writable, program folder not") << "folder" << false << QStringList{"bin/Data"} << true;
        QTest::newRow("existing Data not writable") << "folder" << false << QStringList{"bin"} << false;
        // A file named Data blocks the portable choice even when the program folder can be
        // written.
        QTest::newRow("a file named Data") << "file" << false << QStringList{"bin"} << false;
        QTest::newRow("installed, even where root can write") << "" << true << QStringList{"bin"} << false;
        QTest::newRow("installed with a Data folder beside") << "folder" << true << both << false;
    }

    void choice()
    {
        QFETCH(QString, beside);
        QFETCH(bool, installed);
        QFETCH(QStringList, writable);
        QFETCH(bool, portable);

        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(dir.mkpath("bin"));
        if (beside == "folder")
            QVERIFY(dir.mkpath("bin/Data"));
        if (beside == "file") {
            QFile file(dir.filePath("bin/Data"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (installed) {
            QVERIFY(dir.mkpath("share/metainfo"));
            QFile meta(dir.filePath("share/metainfo/" + DataPaths::ApplicationId() + ".metainfo.xml"));
            QVERIFY(meta.open(QIODevice::WriteOnly));
        }
        QSet<QString> canWrite;
        for (const QString& relative : writable)
            canWrite.insert(QDir::cleanPath(dir.filePath(relative)));
        QStringList asked;
        const auto probe = [&](const QString& folder) {
            asked << folder;
            return canWrite.contains(QDir::cleanPath(folder));
        };

        const QString user = dir.filePath("home/.local/share/piaobao/Data");
        const QString chosen = DataPaths::ChooseDataFolder(dir.filePath("bin"), user, probe);
        // A portable answer must resolve to bin/Data; otherwise the user path passed in must come
        // back unchanged.
        QCOMPARE(QDir::cleanPath(chosen), portable ? QDir::cleanPath(dir.filePath("bin/Data")) : user);
        // An installed copy must choose without asking the probe at all; if it does ask, the
        // failure message lists the folders it asked about.
        QVERIFY2(!installed || asked.isEmpty(), qPrintable(asked.join(", ")));
        QVERIFY(!QFileInfo::exists(user)); // made by the first start, not by the choice
    }

    void realProbe()
    {
        QTemporaryDir root;
        // The real probe accepts an existing folder and refuses both a missing path and a plain
        // file.
        QVERIFY(DataPaths::IsWritableFolder(root.path()));
        QVERIFY(!DataPaths::IsWritableFolder(root.filePath("missing")));
        QFile file(root.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(!DataPaths::IsWritableFolder(file.fileName()));
    }

    void userFolderAndBackupsBesideData()
    {
        // The user folder is derived from the application name, so the name is set first.
        QCoreApplication::setApplicationName("piaobao");
        QVERIFY(DataPaths::UserDataFolder().endsWith("/piaobao/Data"));
        QTemporaryDir root;
        DataPaths::SetDataFolder(root.filePath("shop/Data"));
        // The backup folder is placed in the parent of Data, beside it, not inside it.
        QCOMPARE(DataPaths::DefaultBackupFolder(), root.filePath("shop/沃岚票宝自由版（备份目录）"));
    }
};

QTEST_GUILESS_MAIN(TestDataPaths)
#include "tst_datapaths.moc"
