/*
 * Tests the INI helper's typed reads and writes on one Config.ini in a temporary folder shared by
 * the whole test object. It covers defaults for missing files, sections and keys, and the rules
 * for parsing integers and booleans. It also covers writes that keep other lines and comments, a
 * file saved in the Chinese Windows code page being read and rewritten as UTF-8, and the default
 * file under the data folder. init deletes the file before each slot, so every slot starts with no
 * file.
 */
#include "core/datafolder.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

class TestIniHelper : public QObject
{
    Q_OBJECT
private:
    // Kept for the object's whole lifetime, so every slot works in the same folder.
    QTemporaryDir m_dir;
    QString file() const { return m_dir.filePath(QStringLiteral("Config.ini")); }
    void writeFile(const QByteArray& bytes)
    {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private Q_SLOTS:
    // Qt calls this before every test function and every data row, so no case sees a file left by
    // another.
    void init() { QFile::remove(file()); }

    void defaultsOnMissingFileAndKey()
    {
        // With no file at all, each typed read returns the default it was given.
        QCOMPARE(IniHelper::ReadString("Main", "Lian1", "① 存根联", file()), QStringLiteral("① 存根联"));
        QCOMPARE(IniHelper::ReadInteger("Main", "WindowState", 0, file()), 0);
        QCOMPARE(IniHelper::ReadBool("Main", "ActiveSkin", true, file()), true);
        // Now the file exists but lacks the key, and the section asked for next does not exist;
        // both still give the defaults.
        writeFile("[Main]\nOther=1\n");
        QCOMPARE(IniHelper::ReadInteger("Main", "WindowState", 7, file()), 7);
        QCOMPARE(IniHelper::ReadString("Other", "Other", "d", file()), QStringLiteral("d"));
    }

    void typedValues_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("integer"); // read with default 42
        QTest::addColumn<bool>("boolean"); // read with default true
        // Each row gives the text after Key=, the expected integer with default 42, and the
        // expected bool with default true.
        QTest::newRow("one") << QByteArray("1") << 1 << true;
        QTest::newRow("zero") << QByteArray("0") << 0 << false;
        // Nonzero numbers read as true (1, -1, 7) and zero reads as false.
        QTest::newRow("minus one") << QByteArray("-1") << -1 << true;
        QTest::newRow("seven") << QByteArray("7") << 7 << true;
        // Blanks around the number are ignored: " 3 " reads as 3.
        QTest::newRow("blanks around") << QByteArray(" 3 ") << 3 << true;
        // Text that is not a number falls back to the integer default of 42; since the bool
        // default is also true, the bool column cannot tell a parsed true from the default.
        QTest::newRow("not a number") << QByteArray("abc") << 42 << true;
        QTest::newRow("true text") << QByteArray("true") << 42 << true;
        QTest::newRow("empty") << QByteArray("") << 42 << true;
    }
    void typedValues()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        writeFile("[Main]\nKey=" + text + "\n");
        QCOMPARE(IniHelper::ReadInteger("Main", "Key", 42, file()), integer);
        QCOMPARE(IniHelper::ReadBool("Main", "Key", true, file()), boolean);
    }

    void boolTextRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("value");
        // ok says whether the text was understood; the value is compared only when it was.
        QTest::newRow("-1") << "-1" << true << true;
        QTest::newRow("0") << "0" << true << false;
        QTest::newRow("1") << "1" << true << true;
        QTest::newRow("True") << "True" << true << true;
        QTest::newRow("false") << "false" << true << false;
        // An empty string and an unknown word are not understood, so their result is not checked.
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("yes") << "yes" << false << false;
    }
    void boolTextRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(bool, value);
        bool parsed = false;
        const bool result = IniHelper::ParseBoolText(text, &parsed);
        QCOMPARE(parsed, ok);
        if (ok)
            QCOMPARE(result, value);
    }

    void writesRoundTripChineseAndKeepOtherKeys()
    {
        writeFile("; kept comment\n[Main]\nA=1\n");
        QVERIFY(IniHelper::WriteString("Main", "Lian2", "② 客户联", file()));
        QVERIFY(IniHelper::WriteBool("Main", "isLian2", true, file()));
        QVERIFY(IniHelper::WriteInteger("Main", "PrintCopies", -3, file()));
        QCOMPARE(IniHelper::ReadString("Main", "Lian2", "", file()), QStringLiteral("② 客户联"));
        // A bool is stored as 1, so reading it back as a string gives that text.
        QCOMPARE(IniHelper::ReadString("Main", "isLian2", "", file()), QStringLiteral("1"));
        QCOMPARE(IniHelper::ReadInteger("Main", "PrintCopies", 1, file()), -3);
        QCOMPARE(IniHelper::ReadInteger("Main", "A", 0, file()), 1);
        QFile f(file());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The comment line before the section survives the rewrite.
        QVERIFY(bytes.contains("; kept comment"));
        QVERIFY(bytes.contains("② 客户联")); // UTF-8 on disk, unescaped
    }

    void fileInTheChineseCodePageIsReadAndKeptAsUtf8()
    {
        // Saved by an editor of Chinese Windows: GBK bytes, not UTF-8, of the lines [Main],
        // DeliveryNOPreCustom=沪A and Lian1=① 存根联 (written out: not every Qt has the encoder).
        writeFile(QByteArray("[Main]\nDeliveryNOPreCustom=\xBB\xA6" "A\nLian1=\xA2\xD9 \xB4\xE6\xB8\xF9\xC1\xAA\n"));
        QCOMPARE(IniHelper::ReadString("Main", "DeliveryNOPreCustom", "", file()), QStringLiteral("沪A"));
        QVERIFY(IniHelper::WriteString("Main", "Lian2", "② 客户联", file()));
        QFile f(file());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Either spacing around the equals sign is accepted, since the rewrite may add spaces.
        QVERIFY(bytes.contains("DeliveryNOPreCustom = 沪A") || bytes.contains("DeliveryNOPreCustom=沪A"));
        // The key that was not touched is now stored as UTF-8 too, so the whole file is
        // re-encoded, not just the new line.
        QVERIFY(bytes.contains("① 存根联"));
        QCOMPARE(IniHelper::ReadString("Main", "Lian1", "", file()), QStringLiteral("① 存根联"));
    }

    void writeAfterDeleteHoldsOnlyThatKey()
    {
        // init removed the file, so this write creates it from nothing.
        QVERIFY(IniHelper::WriteInteger("Main", "WindowState", 1, file()));
        QFile f(file());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains("WindowState"));
        // A single '=' shows that no other key was written into the new file.
        QCOMPARE(bytes.count('='), 1);
    }

    void writeFailsWithoutFolder()
    {
        const QString missing = m_dir.filePath(QStringLiteral("no/such/Config.ini"));
        // The failed write leaves nothing to read, so the read returns its default.
        QVERIFY(!IniHelper::WriteString("Main", "K", "v", missing));
        QCOMPARE(IniHelper::ReadString("Main", "K", "d", missing), QStringLiteral("d"));
    }

    void defaultFileNameResolvesToDataFolder()
    {
        DataPaths::SetDataFolder(m_dir.path());
        // With no file argument, the helper uses Config.ini in the data folder set above, the same
        // path file() names.
        QVERIFY(IniHelper::WriteString("Main", "Skin", "Vista"));
        QCOMPARE(IniHelper::ReadString("Main", "Skin", "", file()), QStringLiteral("Vista"));
    }
};

QTEST_GUILESS_MAIN(TestIniHelper)
#include "tst_inihelper.moc"
