// 发送给客户 and --export-png: safe and unique file names, pictures and PDF written whole,
// a full disk keeping the old files, the dialog remembering its folder.
#include "printing/printjobfixture.h"

class TestSendNote : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (const QString missing = MissingPrintFonts(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "poppler-utils missing");
    }

    void init()
    {
        m_shell = new FakeShell;
        m_data = new TestDataFolder;
        QVERIFY(m_data->ok());
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NO-1"), 3));
    }

    void cleanup()
    {
        Report::SetPrintDialogHook({});
        delete m_data;
        delete m_shell;
    }

    void sendFileStemIsSafe_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("stem");
        QTest::newRow("plain") << "华北五金" << "NO-1" << "华北五金_NO-1_20160524";
        QTest::newRow("separators") << "A/B\\C:D*E?F\"G<H>I|J" << "X/1" << "A_B_C_D_E_F_G_H_I_J_X_1_20160524";
        QTest::newRow("climbing out") << "../../etc" << "1" << "_._.._etc_1_20160524";
        QTest::newRow("control characters") << QStringLiteral("甲\n乙\t") << "1" << "甲_乙_1_20160524";
        QTest::newRow("no name") << "  " << "7" << "送货单_7_20160524";
        // At most 120 bytes, cut between characters: 40 of 3 bytes, or 30 of 4 (a pair).
        QTest::newRow("long name") << QString(60, QChar(0x4E94)) << "1" << QString(40, QChar(0x4E94));
        QTest::newRow("long name of pairs") << QString::fromUtf8("😀").repeated(40) << "1"
                                            << QString::fromUtf8("😀").repeated(30);
        QTest::newRow("%1 stays literal") << "利达%1号仓" << "2" << "利达%1号仓_2_20160524";
    }

    // Names a file name cannot tell apart get files of their own in one folder.
    void fileNamesAreUniqueInTheirFolder()
    {
        QSet<QString> taken;
        QStringList names;
        for (const QString& customer : {QStringLiteral("五金/建材"), QStringLiteral("五金:建材"), QStringLiteral("五金_建材"),
                                        QStringLiteral("Ab"), QStringLiteral("aB")})
            names << Printing::UniqueFileName(Printing::SafeFileName(customer), QStringLiteral(".pdf"), &taken);
        QCOMPARE(names, (QStringList{"五金_建材.pdf", "五金_建材_2.pdf", "五金_建材_3.pdf", "Ab.pdf", "aB_2.pdf"}));
        // A name at the limit keeps its number within it.
        const QString full(40, QChar(0x4E94));
        QCOMPARE(Printing::UniqueFileName(full, ".pdf", &taken), full + ".pdf");
        QCOMPARE(Printing::UniqueFileName(full, ".pdf", &taken), QString(39, QChar(0x4E94)) + "_2.pdf");
    }

    void sendFileStemIsSafe()
    {
        QFETCH(QString, customer);
        QFETCH(QString, number);
        QFETCH(QString, stem);
        QCOMPARE(Printing::SendFileStem(customer, number, QDate(2016, 5, 24)), stem);
    }

    // The customer's copy as pictures of the paper's size at the resolution, white,
    // with the table's rules where the template puts them, and a PDF beside them.
    void sendWritesPicturesAndPdf()
    {
        setCopies(false, false); // the chosen copy is sent whether or not it is printed
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NO-20"), 20));
        Printing::SendRequest request;
        request.deliveryNo = QStringLiteral("NO-20");
        request.templateName = QStringLiteral("默认送货单");
        request.folder = QDir(m_data->root()).filePath(QStringLiteral("发送"));
        request.dpi = 150;
        Printing::SendResult result;
        QString error;
        QVERIFY2(Printing::SendToFolder(request, &result, &error), qPrintable(error));
        QCOMPARE(result.pictures.size(), 2);
        QCOMPARE(QFileInfo(result.pictures.first()).fileName(), QStringLiteral("华北五金机电有限公司_NO-20_20160524_1.png"));
        QCOMPARE(QFileInfo(result.pdf).fileName(), QStringLiteral("华北五金机电有限公司_NO-20_20160524.pdf"));
        QCOMPARE(pdfPages(result.pdf), 2);
        QVERIFY(pdfText(result.pdf, 2).contains(QStringLiteral("② 客户联"))); // the continuation page names its copy
        const QImage page(result.pictures.first());
        QVERIFY(qAbs(page.width() - 150 * 150 / 25.4) <= 1);
        QVERIFY(qAbs(page.height() - 190 * 150 / 25.4) <= 1);
        QVERIFY(!page.hasAlphaChannel());
        QCOMPARE(page.pixelColor(2, 2), QColor(Qt::white));
        // The table's left rule: x 10 mm (the margin), inside the header row (y 40–47 mm).
        const int ruleX = qRound(10 * 150 / 25.4);
        const int rowY = qRound(44 * 150 / 25.4);
        bool dark = false;
        for (int x = ruleX - 1; x <= ruleX + 1; ++x)
            dark = dark || qGray(page.pixel(x, rowY)) < 128;
        QVERIFY(dark);
        QVERIFY(qGray(page.pixel(ruleX - 6, rowY)) > 200);
        QCOMPARE(result.firstPage.size(), page.size());

        request.dpi = 10;
        QVERIFY(!Printing::SendToFolder(request, &result, &error));
        QVERIFY(error.contains(QStringLiteral("分辨率")));
        request.dpi = 150;
        request.deliveryNo = QStringLiteral("NO-404");
        QVERIFY(!Printing::SendToFolder(request, &result, &error));
        QVERIFY(error.contains(QStringLiteral("找不到送货单")));
    }

    // A disk that fills up while a PDF, a picture or a template is written: the call
    // fails naming the file, the older file of that name stays as it was, nothing is
    // left beside it, and the note log records no export.
    void aFullDiskKeepsTheOldFiles()
    {
        if (!FileSizeLimit::kAvailable)
            QSKIP("no file size limit to fill the disk with here");
        const QString folder = QDir(m_data->root()).filePath(QStringLiteral("导出"));
        QVERIFY(QDir().mkpath(folder));
        auto files = [&folder] { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
        auto bytes = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        auto exports = [] {
            QSqlQuery q(ADOHelper::Database());
            return q.exec(QStringLiteral("select count(*) from tb_NoteLog where Action = '导出'")) && q.next()
                       ? q.value(0).toInt()
                       : -1;
        };
        const QString pdf = QDir(folder).filePath(QStringLiteral("note.pdf"));
        QString error;
        QVERIFY2(Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("A4纸张（固定行数）"), pdf, &error),
                 qPrintable(error));
        const QByteArray goodPdf = bytes(pdf);
        const int logged = exports();
        QVERIFY(logged >= 1);
        {
            FileSizeLimit limit(2048);
            QVERIFY(!Printing::ExportDeliveryPdf(QStringLiteral("NO-1"), QStringLiteral("A4纸张（固定行数）"), pdf, &error));
        }
        QVERIFY2(error.contains(QDir::toNativeSeparators(pdf)) && error.contains(QStringLiteral("文件太大")), qPrintable(error));
        QCOMPARE(bytes(pdf), goodPdf);
        QCOMPARE(exports(), logged);

        // Pictures and PDF of 发送: all of them or none.
        Printing::SendRequest request;
        request.deliveryNo = QStringLiteral("NO-1");
        request.templateName = QStringLiteral("默认送货单");
        request.folder = folder;
        request.dpi = 150;
        request.pdf = true;
        Printing::SendResult result;
        QVERIFY2(Printing::SendToFolder(request, &result, &error), qPrintable(error));
        const QStringList before = files();
        QVERIFY(before.size() >= 3);
        const QString picture = result.pictures.first();
        const QByteArray goodPicture = bytes(picture);
        {
            FileSizeLimit limit(4096);
            QVERIFY(!Printing::SendToFolder(request, &result, &error));
        }
        QVERIFY2(error.contains(QStringLiteral("文件太大")), qPrintable(error));
        QVERIFY(result.pictures.isEmpty() && result.pdf.isEmpty());
        QCOMPARE(files(), before);
        QCOMPARE(bytes(picture), goodPicture);
        QCOMPARE(exports(), logged + 1);

        // A template saved on a full disk stays as it was: not an empty file.
        const QString tpl = QDir(DataPaths::TemplateFolder()).filePath(QStringLiteral("默认送货单.tpl"));
        const QByteArray goodTemplate = bytes(tpl);
        QVERIFY(!goodTemplate.isEmpty());
        Report::Template loaded;
        QVERIFY(Report::LoadTemplateFile(tpl, &loaded, &error));
        {
            FileSizeLimit limit(256);
            QVERIFY(!Report::SaveTemplateFile(tpl, loaded, &error));
        }
        QVERIFY2(error.contains(QDir::toNativeSeparators(tpl)), qPrintable(error));
        QCOMPARE(bytes(tpl), goodTemplate);

        // Templates written at start onto a full disk: none becomes an empty file, and
        // one left empty by an older build is written again at the next start.
        const QString fresh = QDir(m_data->root()).filePath(QStringLiteral("新模板"));
        {
            FileSizeLimit limit(256);
            QVERIFY(!Printing::WriteStandardTemplates(fresh));
        }
        QVERIFY(QDir(fresh).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QFile empty(QDir(fresh).filePath(QStringLiteral("默认送货单.tpl")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(Printing::WriteStandardTemplates(fresh));
        QVERIFY(Report::LoadTemplateFile(empty.fileName(), &loaded, &error));
    }

    // Two clicks from the list's menu: the item, then 发送. The picture goes to the
    // clipboard, the folder opens, and the choice is there next time.
    void sendDialogRemembersAndOpensTheFolder()
    {
        const QString folder = QDir(m_data->root()).filePath(QStringLiteral("客户图片"));
        SendNoteDialog dialog(QStringLiteral("NO-1"), QStringLiteral("A4纸张（固定行数）"));
        QCOMPARE(dialog.cbCopy->currentText(), QStringLiteral("② 客户联"));
        QCOMPARE(dialog.edtDpi->value(), 150);
        dialog.edtFolder->setText(folder);
        dialog.cbCopy->setCurrentIndex(2);
        dialog.btnSend->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(m_shell->openedFolders, QStringList{folder});
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.png")}).size(), 1);
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}).size(), 1);
        QVERIFY(!QGuiApplication::clipboard()->image().isNull());
        const Printing::SendRequest next = Printing::LastSendChoice();
        QCOMPARE(next.folder, folder);
        QCOMPARE(next.copy, 3);
    }

    // A printer's stored offset is for its paper: printing to a file is never moved.
private:
    FakeShell* m_shell = nullptr;
    TestDataFolder* m_data = nullptr;
};

QTEST_MAIN(TestSendNote)
#include "tst_sendnote.moc"
