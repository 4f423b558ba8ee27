// The print settings window: clicks its real buttons, types into its boxes and reads
// back the database row and Config.ini.
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/clock.h"
#include "core/datafolder.h"
#include "printing/notefixture.h"
#include "printing/printeradjust.h"
#include "printing/printerpapers.h"
#include "printing/report/textfit.h"
#include "printing/printjob.h"
#include "printing/sendnote.h"
#include "printing/standardtemplates.h"
#include "printing/tfrmprintsetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTest>

namespace {
// Reads a key from the Main section through IniHelper, with "<absent>" as the fallback, so a key
// that was never written differs from one saved as an empty string (the empty copies count below
// depends on this).
QString ini(const QString& key)
{
    return IniHelper::ReadString(QStringLiteral("Main"), key, QStringLiteral("<absent>"));
}

// Reads one column of the row with id 1 in tb_PrintSetting. It returns "<no row>" when that row is
// missing, which the no-row test checks for. The column name is pasted into the SQL text, so pass
// only fixed column names.
QString settingColumn(const QString& column)
{
    QSqlQuery query(ADOHelper::Database());
    query.exec(QStringLiteral("select %1 from tb_PrintSetting where id = 1").arg(column));
    return query.next() ? query.value(0).toString() : QStringLiteral("<no row>");
}
} // namespace

// Each test slot runs against a fresh fake shell, a fresh data folder and a frozen clock, so one
// test's saved settings never reach the next one.
class TestPrintSetting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before every test function. FakeShell records the dialog filters and the
    // error messages, and it answers file pickers from fileAnswers. With no answer queued, the
    // picker is treated as cancelled. The clock is fixed to 09:08:07, so every caption hint below
    // ends with that time.
    void init()
    {
        m_shell = new FakeShell;
        m_data = new TestDataFolder;
        QVERIFY(m_data->ok());
        Clock::SetFixedNow(QDateTime(QDate(2016, 5, 24), QTime(9, 8, 7)));
    }

    // Runs after every test. A null QDateTime releases the frozen clock, and the objects are
    // deleted in the reverse order of their creation in init.
    void cleanup()
    {
        Clock::SetFixedNow(QDateTime());
        delete m_data;
        delete m_shell;
    }

    // Shows what a first run looks like on a fresh data folder: one portrait copy, only the first
    // copy ticked, and the delivered page texts.
    void firstRunShowsDefaults()
    {
        TfrmPrintSetting w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("打印设置"));
        QCOMPARE(w.pcSetting->tabText(0), QStringLiteral("基本信息"));
        QCOMPARE(w.pcSetting->tabText(1), QStringLiteral("多联打印"));
        QCOMPARE(w.edtPrintCopies->text(), QStringLiteral("1"));
        QVERIFY(w.rbtnPortrait->isChecked());
        QVERIFY(!w.rbtnLandscape->isChecked());
        QVERIFY(w.chkLian1->isChecked());
        QVERIFY(!w.chkLian2->isChecked());
        QVERIFY(!w.chkLian3->isChecked());
        QVERIFY(!w.edtLian2->isEnabled());
        QVERIFY(!w.edtLian3->isEnabled());
        QCOMPARE(w.edtLian1->text(), QStringLiteral("① 存根联"));
        QCOMPARE(w.edtLian2->text(), QStringLiteral("② 客户联"));
        QCOMPARE(w.edtLian3->text(), QStringLiteral("③ 财务联"));
        QCOMPARE(w.chkLian1->toolTip(), QStringLiteral("第一联是必须的"));
        QCOMPARE(w.imgSelectLogo->toolTip(), QStringLiteral("选择图片"));
        QCOMPARE(w.imgLogo->size(), QSize(190, 70));
        // The delivered row fills the page content.
        QCOMPARE(w.edtLogo->text(), QString());
        QCOMPARE(w.edtRecepitTitle->text(), QStringLiteral("送货单"));
        QCOMPARE(w.mmBottomRemark->toPlainText(), QStringLiteral("地址：\n电话："));
        // The hide timer is already running after construction, with a one second tick. The other
        // tests stop it so the caption hint stays in place while they check it.
        QVERIFY(w.tmrAutoHideMsg->isActive());
        QCOMPARE(w.tmrAutoHideMsg->interval(), 1000);

        // The first copy cannot be switched off.
        QTest::mouseClick(w.chkLian1, Qt::LeftButton);
        // Clicking the first copy box leaves it ticked, because the first copy is always printed.
        QVERIFY(w.chkLian1->isChecked());
    }

    // With no tb_PrintSetting row, the window keeps the texts set in its design, and Save reports
    // a failure instead of creating the row.
    void withoutRowTheDesignTextsStayAndSavingFails()
    {
        // No account may remove the row on a server: the superuser plays an older database.
        QVERIFY(TestEngine::IsServer() ? TestEngine::AsSuperuser(QStringLiteral("delete from tb_PrintSetting"))
                                       : ADOHelper::ExecSql(QStringLiteral("delete from tb_PrintSetting")));
        TfrmPrintSetting w;
        // Stopping the timer keeps a real tick from clearing the caption hint before the
        // comparison below.
        w.tmrAutoHideMsg->stop();
        w.show();
        QCOMPARE(w.edtRecepitTitle->text(), QStringLiteral("收 款 收 据"));
        QCOMPARE(w.mmBottomRemark->toPlainText(), QStringLiteral(" "));
        QTest::mouseClick(w.btnSaveBase, Qt::LeftButton);
        QCOMPARE(w.windowTitle(), QStringLiteral("打印设置 提示: 保存失败 09:08:07"));
        // The failed save did not insert a row, so the helper still finds none.
        QCOMPARE(settingColumn(QStringLiteral("Logo")), QStringLiteral("<no row>"));
    }

    // Copy settings go to Config.ini, not to the database, and a second window reads them back
    // into the same controls.
    void copySettingsSaveAndLoad()
    {
        {
            // The window lives in its own block, so it is destroyed before the checks. The second
            // window further down is then a fully separate instance.
            TfrmPrintSetting w;
            w.tmrAutoHideMsg->stop();
            w.show();
            // Tab 1 is the multi-copy page, where btnSaveLian and the copy controls sit.
            w.pcSetting->setCurrentIndex(1);
            QTest::mouseClick(w.rbtnLandscape, Qt::LeftButton);
            w.edtPrintCopies->setText(QStringLiteral("3"));
            QTest::mouseClick(w.chkLian2, Qt::LeftButton);
            QVERIFY(w.edtLian2->isEnabled());
            w.edtLian2->setText(QStringLiteral("客户  联"));
            // Ticking the third copy and then unticking it leaves its label box disabled again.
            QTest::mouseClick(w.chkLian3, Qt::LeftButton);
            QTest::mouseClick(w.chkLian3, Qt::LeftButton);
            QVERIFY(!w.edtLian3->isEnabled());
            w.edtLian3->setText(QStringLiteral("财务（停用）")); // saved although unticked
            QCOMPARE(w.edtMinFontSize->value(), 7.0);
            QCOMPARE(w.cbCapitalStyle->currentIndex(), 0);
            w.edtMinFontSize->setValue(8);
            w.chkNoPrice3->setChecked(true);
            w.cbCapitalStyle->setCurrentIndex(1);
            QTest::mouseClick(w.btnSaveLian, Qt::LeftButton);
            QCOMPARE(w.windowTitle(), QStringLiteral("打印设置 提示: 保存成功 09:08:07"));
        }
        // Landscape is stored as isPortrait "0".
        QCOMPARE(ini(QStringLiteral("isPortrait")), QStringLiteral("0"));
        QCOMPARE(ini(QStringLiteral("PrintCopies")), QStringLiteral("3"));
        QCOMPARE(ini(QStringLiteral("isLian2")), QStringLiteral("1"));
        QCOMPARE(ini(QStringLiteral("isLian3")), QStringLiteral("0"));
        QCOMPARE(ini(QStringLiteral("Lian1")), QStringLiteral("① 存根联"));
        QCOMPARE(ini(QStringLiteral("Lian2")), QStringLiteral("客户  联"));
        QCOMPARE(ini(QStringLiteral("Lian3")), QStringLiteral("财务（停用）"));
        const Printing::CopySettings read = Printing::LoadCopySettings();
        // The labels hold only the ticked copies, copies 1 and 2. The text of the unticked third
        // copy is stored but not used as a label.
        QCOMPARE(read.labels(), (QStringList{QStringLiteral("① 存根联"), QStringLiteral("客户  联")}));
        QCOMPARE(read.copyCount(), 3);
        QCOMPARE(ini(QStringLiteral("MinFontSize")), QStringLiteral("8"));
        QCOMPARE(ini(QStringLiteral("NoPriceCopies")), QStringLiteral("3"));
        // Index 1 of the capital style box is stored as its text, "财务". It loads back as
        // financialCapitals set to true.
        QCOMPARE(ini(QStringLiteral("CapitalStyle")), QStringLiteral("财务"));
        // NoPriceCopies stores the numbers of the ticked copies. Only the third box was ticked, so
        // "3" reads back as the list {3}.
        QCOMPARE(read.noPriceCopies, QList<int>{3});
        QVERIFY(read.financialCapitals);

        // This window is never shown: its constructor alone loads every saved value into the
        // controls.
        TfrmPrintSetting again;
        QVERIFY(again.rbtnLandscape->isChecked());
        QCOMPARE(again.edtPrintCopies->text(), QStringLiteral("3"));
        QVERIFY(again.chkLian2->isChecked() && again.edtLian2->isEnabled());
        QVERIFY(!again.chkLian3->isChecked() && !again.edtLian3->isEnabled());
        QCOMPARE(again.edtLian3->text(), QStringLiteral("财务（停用）"));
        QVERIFY(again.chkNoPrice3->isChecked() && !again.chkNoPrice1->isChecked() && !again.chkNoPrice2->isChecked());
        QCOMPARE(again.edtMinFontSize->value(), 8.0);
        QCOMPARE(again.cbCapitalStyle->currentIndex(), 1);
    }

    // The copies box accepts only digits, whether they are typed or pasted, and it still keeps the
    // usual editing keys.
    void copiesBoxTakesDigitsOnly()
    {
        TfrmPrintSetting w;
        w.tmrAutoHideMsg->stop();
        w.show();
        w.pcSetting->setCurrentIndex(1);
        w.edtPrintCopies->setFocus();
        // The cursor moves to the end of the default "1". Typing "a-2 x" then adds only the 2,
        // which gives "12".
        w.edtPrintCopies->end(false);
        QTest::keyClicks(w.edtPrintCopies, QStringLiteral("a-2 x"));
        QCOMPARE(w.edtPrintCopies->text(), QStringLiteral("12"));
        // The editing keys work; keys are sent with the text a keyboard gives them.
        QLineEdit* box = w.edtPrintCopies;
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("1"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); // select all, then type over it
        QVERIFY(box->hasSelectedText());
        QTest::keyClick(box, Qt::Key_2);
        QCOMPARE(box->text(), QStringLiteral("2"));
        QTest::keyClicks(box, QStringLiteral("34"));
        // Trace: the text is "234". Left, then Home, then Right leaves the cursor at position 1,
        // just before the 3.
        QTest::keyClick(box, Qt::Key_Left);
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Right);
        QCOMPARE(box->cursorPosition(), 1);
        // The Delete event is built by hand with the text a keyboard sends for that key. The same
        // event object is sent again in the loop further down.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
        QApplication::sendEvent(box, &del);
        // Delete at position 1 removes the 3 from "234", which leaves "24".
        QCOMPARE(box->text(), QStringLiteral("24"));
        QTest::keyClick(box, Qt::Key_End);
        QCOMPARE(box->cursorPosition(), 2);
        // Copy, cut, paste and undo; a paste that is not all digits is refused.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("24"));
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(box->text(), QString());
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("24"));
        QApplication::clipboard()->setText(QStringLiteral("5"));
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // Pasting "5" at the end gives "245".
        QCOMPARE(box->text(), QStringLiteral("245"));
        QApplication::clipboard()->setText(QStringLiteral("6份"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // Because "6份" is not all digits, the whole paste is refused, and even its 6 is not added.
        QCOMPARE(box->text(), QStringLiteral("245"));
        // Delete empties it; an empty count is saved as it is and prints one set.
        w.edtPrintCopies->home(false);
        // With the cursor at the start, three Deletes remove the three digits of "245" one by one.
        for (int i = 0; i < 3; ++i)
            QApplication::sendEvent(box, &del);
        QCOMPARE(w.edtPrintCopies->text(), QString());
        // Return saves the multi-copy page directly, with no button click.
        QTest::keyClick(w.edtPrintCopies, Qt::Key_Return); // Enter saves the page
        // An empty string is stored, not "<absent>": the empty box is saved as it is.
        QCOMPARE(ini(QStringLiteral("PrintCopies")), QString());
        // LoadCopySettings turns an empty count into one copy.
        QCOMPARE(Printing::LoadCopySettings().copyCount(), 1);
        // Tab still moves on.
        QTest::keyClick(w.edtPrintCopies, Qt::Key_Tab);
        // Tab still moves the focus on, so the digit filter does not swallow it.
        QVERIFY(!w.edtPrintCopies->hasFocus());
    }

    // The page content goes to the database row. The logo path and the title lose their outer
    // spaces. The remark loses its trailing line break and is stored with CRLF line ends.
    // Apostrophes are stored as typed.
    void pageContentSaves()
    {
        TfrmPrintSetting w;
        w.tmrAutoHideMsg->stop();
        w.show();
        w.edtLogo->setText(QStringLiteral("  /tmp/logo.png  "));
        w.edtRecepitTitle->setText(QStringLiteral(" O'Neil's 送货单 "));
        w.mmBottomRemark->setPlainText(QStringLiteral("地址：中关村 5 号\n电话：010-1'2\n"));
        QTest::mouseClick(w.btnSaveBase, Qt::LeftButton);
        QCOMPARE(w.windowTitle(), QStringLiteral("打印设置 提示: 保存成功 09:08:07"));
        QCOMPARE(settingColumn(QStringLiteral("Logo")), QStringLiteral("/tmp/logo.png"));
        QCOMPARE(settingColumn(QStringLiteral("DeliveryTitle")), QStringLiteral("O'Neil's 送货单"));
        QCOMPARE(settingColumn(QStringLiteral("BottomRemark")), QStringLiteral("地址：中关村 5 号\r\n电话：010-1'2"));

        TfrmPrintSetting again;
        QCOMPARE(again.edtRecepitTitle->text(), QStringLiteral("O'Neil's 送货单"));
        QCOMPARE(again.mmBottomRemark->toPlainText(), QStringLiteral("地址：中关村 5 号\n电话：010-1'2"));
        // The second window shows the remark with plain LF line ends again. currentLogoPath gives
        // back the saved path.
        QCOMPARE(again.currentLogoPath(), QStringLiteral("/tmp/logo.png"));
    }

    // The path from the picker wins over hand-typed text, except when no path was ever loaded or
    // chosen.
    void pickerKeepsThePathAsChosen()
    {
        TfrmPrintSetting w;
        w.tmrAutoHideMsg->stop();
        w.show();
        // Cancelled with no path ever loaded or chosen: the typed text stays.
        w.edtLogo->setText(QStringLiteral("typed by hand"));
        // No file answer is queued, so the picker counts as cancelled. The filters it was given
        // are recorded for the check below.
        QTest::mouseClick(w.imgSelectLogo, Qt::LeftButton);
        QCOMPARE(m_shell->filters.last(), QStringLiteral("jpg (*.jpg);;png (*.png);;bmp (*.bmp)"));
        QCOMPARE(w.edtLogo->text(), QStringLiteral("typed by hand"));

        // A chosen file with an apostrophe keeps it, and its picture shows.
        const QString logo = QDir(m_data->root()).filePath(QStringLiteral("O'Brien.png"));
        QImage image(95, 35, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(logo));
        m_shell->fileAnswers << logo;
        // Clicking the preview image opens the same picker as the select button.
        QTest::mouseClick(w.imgLogo, Qt::LeftButton); // the preview opens the picker too
        QCOMPARE(w.edtLogo->text(), logo);
        QCOMPARE(w.currentLogoPath(), logo);
        QVERIFY(!w.imgLogo->pixmap().isNull());
        // The preview shows the image at its own 95 by 35 size, not stretched to the 190 by 70
        // label.
        QCOMPARE(w.imgLogo->pixmap().size(), QSize(95, 35));

        // Typing over it and cancelling puts the chosen path back.
        w.edtLogo->setText(QStringLiteral("something else"));
        // Cancelling now puts back the last chosen path over the typed text.
        QTest::mouseClick(w.imgSelectLogo, Qt::LeftButton);
        QCOMPARE(w.edtLogo->text(), logo);
        QTest::mouseClick(w.btnSaveBase, Qt::LeftButton);
        QCOMPARE(settingColumn(QStringLiteral("Logo")), logo);
        // A cancelled pick followed by Save stores the same chosen path again.
        QTest::mouseClick(w.imgSelectLogo, Qt::LeftButton);
        QTest::mouseClick(w.btnSaveBase, Qt::LeftButton);
        QCOMPARE(settingColumn(QStringLiteral("Logo")), logo);

        // A path that names no file is shown and kept; the preview keeps its picture.
        m_shell->fileAnswers << QStringLiteral("/nowhere/gone.png");
        QTest::mouseClick(w.imgSelectLogo, Qt::LeftButton);
        QCOMPARE(w.edtLogo->text(), QStringLiteral("/nowhere/gone.png"));
        // A path that names no file still fills the field, and the preview keeps the image loaded
        // before.
        QCOMPARE(w.imgLogo->pixmap().size(), QSize(95, 35));
    }

    // A logo file over Printing::kMaxLogoBytes is refused both in the picker and on save. The
    // refusal message names the file with native separators.
    void oversizeLogoIsRefused()
    {
        TfrmPrintSetting w;
        w.tmrAutoHideMsg->stop();
        w.show();
        const QString logo = QDir(m_data->root()).filePath(QStringLiteral("huge.png"));
        QImage image(95, 35, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(logo));
        QFile file(logo);
        // The valid PNG is padded to exactly one byte over the limit.
        QVERIFY(file.resize(Printing::kMaxLogoBytes + 1));
        const QString refusal =
            QStringLiteral("Logo 图片“%1”超过 20 MB，不能使用。请选择较小的图片。").arg(QDir::toNativeSeparators(logo));

        // Chosen in the picker: refused with the message, the field and preview unchanged.
        w.edtLogo->setText(QString());
        m_shell->fileAnswers << logo;
        QTest::mouseClick(w.imgSelectLogo, Qt::LeftButton);
        QCOMPARE(m_shell->errors.size(), 1);
        QCOMPARE(m_shell->errors.last(), refusal);
        QCOMPARE(w.edtLogo->text(), QString());
        // The preview was never loaded in this window, so it stays empty.
        QVERIFY(w.imgLogo->pixmap().isNull());

        // Typed and saved: refused, nothing stored.
        const QString before = settingColumn(QStringLiteral("Logo"));
        w.edtLogo->setText(logo);
        QTest::mouseClick(w.btnSaveBase, Qt::LeftButton);
        // Saving the typed oversize path adds a second error, with the same message as the picker
        // gave.
        QCOMPARE(m_shell->errors.size(), 2);
        QCOMPARE(m_shell->errors.last(), refusal);
        QCOMPARE(settingColumn(QStringLiteral("Logo")), before);
    }

    // Stored per printer under its own name, whatever characters the name has; out of
    // range refused, hand-edited nonsense ignored.
    void printerAdjustmentPerPrinter()
    {
        const QString odd = QStringLiteral("HP [LaserJet] = 1; #2 针式");
        QString error;
        // The odd name holds brackets, an equals sign, a semicolon, a hash and non-ASCII text. It
        // must still round-trip as its own key.
        QVERIFY(Printing::SavePrinterAdjustment(odd, {1.26, -0.5, 98.5}, &error));
        QVERIFY(Printing::SavePrinterAdjustment(QStringLiteral("EPSON LQ-630K"), {-3, 4, 100}, &error));
        Printing::PrinterAdjustment a = Printing::LoadPrinterAdjustment(odd);
        // The offset 1.26 loads back as 1.3, so offsets are kept to one decimal.
        QCOMPARE(a.offsetX, 1.3);
        QCOMPARE(a.offsetY, -0.5);
        QCOMPARE(a.scale, 98.5);
        QCOMPARE(Printing::LoadPrinterAdjustment(QStringLiteral("EPSON LQ-630K")).offsetX, -3.0);
        // A printer with nothing stored gets the default scale of 100.
        QCOMPARE(Printing::LoadPrinterAdjustment(QStringLiteral("其他")).scale, 100.0);

        // An offset of 20.5 is refused with an offset message, a scale of 300 with a scale
        // message, and an empty printer name is refused too.
        QVERIFY(!Printing::SavePrinterAdjustment(odd, {20.5, 0, 100}, &error));
        QVERIFY(error.contains(QStringLiteral("偏移")));
        QVERIFY(!Printing::SavePrinterAdjustment(odd, {0, 0, 300}, &error));
        QVERIFY(error.contains(QStringLiteral("缩放")));
        QVERIFY(!Printing::SavePrinterAdjustment(QString(), {0, 0, 100}, &error));
        QCOMPARE(Printing::LoadPrinterAdjustment(odd).offsetX, 1.3); // unchanged by the refusals

        // A hand-written out-of-range value under the key "EPSON LQ-630K.OffsetY" loads as 0.0
        // instead of 999.
        IniHelper::WriteString(QStringLiteral("PrinterAdjust"), QStringLiteral("EPSON LQ-630K.OffsetY"), QStringLiteral("999"));
        QCOMPARE(Printing::LoadPrinterAdjustment(QStringLiteral("EPSON LQ-630K")).offsetY, 0.0);
    }

    // This window is never shown, yet setting the editable printer name loads that printer's
    // adjustment into the three fields.
    void printerTabSavesAndLoads()
    {
        TfrmPrintSetting window;
        window.cbPrinter->setEditText(QStringLiteral("EPSON LQ-630K"));
        window.edtOffsetX->setValue(2.5);
        window.edtOffsetY->setValue(-1.2);
        window.edtScale->setValue(101);
        window.btnSavePrinter->click();
        QVERIFY(window.windowTitle().contains(QStringLiteral("保存成功")));
        window.cbPrinter->setEditText(QStringLiteral("另一台"));
        // Switching to a printer with nothing stored resets the offset to 0.
        QCOMPARE(window.edtOffsetX->value(), 0.0);
        window.cbPrinter->setEditText(QStringLiteral("EPSON LQ-630K"));
        QCOMPARE(window.edtOffsetX->value(), 2.5);
        QCOMPARE(window.edtOffsetY->value(), -1.2);
        QCOMPARE(window.edtScale->value(), 101.0);
        // At least five papers are offered for the calibration page.
        QVERIFY(window.cbCalibrationPaper->count() >= 5);
    }

    // 模板打印机: every template with the printer remembered for it, read afresh at each
    // showing (a print changes it while the window is hidden), chosen and saved back.
    void templatePrintersShowAndSave()
    {
        // The standard templates are written into the template folder, so the template grid has
        // rows to list.
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        const QString notes = QStringLiteral("三等分（固定行数）");
        TfrmPrintSetting window;
        // Finds the row whose first column holds the template name and returns the printer combo
        // in its second column. It returns null when no row matches.
        const auto printerOf = [&](const QString& templateName) -> QComboBox* {
            for (int row = 0; row < window.sgTemplatePrinter->rowCount(); ++row)
                if (window.sgTemplatePrinter->item(row, 0)->text() == templateName)
                    return qobject_cast<QComboBox*>(window.sgTemplatePrinter->cellWidget(row, 1));
            return nullptr;
        };
        QVERIFY(printerOf(notes));
        // Before any print has remembered a printer, the template shows the default printer entry.
        QCOMPARE(printerOf(notes)->currentText(), QStringLiteral("（默认打印机）"));
        QVERIFY(Printing::RememberPrinter(notes, QStringLiteral("EPSON LQ-630K")));
        window.show();
        // The printer is remembered while the window is hidden. Showing the window reads it again,
        // and because that printer is not installed, its name gets a suffix.
        QCOMPARE(printerOf(notes)->currentText(), QStringLiteral("EPSON LQ-630K（未安装）"));
        QCOMPARE(printerOf(QStringLiteral("A4纸张（固定行数）"))->currentText(), QStringLiteral("（默认打印机）"));
        // Index 0 is the default printer entry. Saving that entry clears the remembered printer,
        // so RememberedPrinter returns empty.
        printerOf(notes)->setCurrentIndex(0);
        window.btnSaveTemplatePrinter->click();
        QVERIFY(window.windowTitle().contains(QStringLiteral("保存成功")));
        QVERIFY(Printing::RememberedPrinter(notes).isEmpty());
        window.hide();
    }

    // The calibration page: crosses where their labels say, the ruler, and the
    // printer's offsets written on it.
    // A copy set to print without prices is sent to the customer without them too,
    // whichever copies the settings print.
    void copyWithoutPricesIsSentWithout()
    {
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        // Inserts the note NP-1 for the price checks below.
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NP-1"), 2));
        // Copy 3 is set to print without prices.
        IniHelper::WriteString(QStringLiteral("Main"), QStringLiteral("NoPriceCopies"), QStringLiteral("3"));
        // Prepares one copy of NP-1 with the A4 template and joins the texts on its first page
        // with '|'. If preparing fails, it returns the error instead, so the QVERIFY2 message
        // shows why.
        auto texts = [](int copy) {
            Report::PreparedReport pages;
            QString stem, error;
            if (!Printing::PrepareOneCopy(QStringLiteral("NP-1"), QStringLiteral("A4纸张（固定行数）"), copy, &pages, &stem, &error))
                return error;
            QString all;
            for (const Report::ReportObject& item : pages.pages.first().items)
                all += item.text + QLatin1Char('|');
            return all;
        };
        const QString priced = texts(2);
        const QString bare = texts(3);
        QVERIFY2(priced.contains(QStringLiteral("13.50")) && priced.contains(QStringLiteral("￥")), qPrintable(priced));
        QVERIFY2(!bare.contains(QStringLiteral("13.50")) && !bare.contains(QStringLiteral("￥")), qPrintable(bare));
        // The unpriced copy still has its item line and the third copy's label, even though the
        // fresh settings never tick a third copy.
        QVERIFY2(bare.contains(QStringLiteral("产品1 规格10")) && bare.contains(QStringLiteral("③ 财务联")), qPrintable(bare));
    }

    void calibrationPage()
    {
        const QSizeF paper(241, 93.1);
        const Report::PreparedPage page = Printing::CalibrationPage(paper, QStringLiteral("EPSON"), {1.5, -0.5, 100});
        QCOMPARE(page.size, paper);
        // Four crosses are checked, each strictly inside the 241 by 93.1 paper.
        const QVector<QPointF> crosses = Printing::CalibrationCrosses(paper);
        QCOMPARE(crosses.size(), 4);
        for (const QPointF& c : crosses) {
            QVERIFY(c.x() > 0 && c.x() < paper.width() && c.y() > 0 && c.y() < paper.height());
            bool horizontal = false, vertical = false, label = false;
            for (const Report::ReportObject& o : page.items) {
                // A cross needs a zero-height line at its y that spans its x, and a zero-width
                // line at its x that spans its y with a line width of at least 0.2. It also needs
                // a label with its coordinates formatted by QString::arg.
                horizontal = horizontal || (o.kind == Report::ObjectKind::Line && o.height == 0 && o.y == c.y()
                                            && o.x < c.x() && o.x + o.width > c.x());
                vertical = vertical || (o.kind == Report::ObjectKind::Line && o.width == 0 && o.x == c.x()
                                        && o.y < c.y() && o.y + o.height > c.y() && o.lineWidth >= 0.2);
                label = label || o.text == QStringLiteral("(%1, %2)").arg(c.x()).arg(c.y());
            }
            QVERIFY(horizontal && vertical && label);
        }
        int ticks = 0;
        QString texts;
        for (const Report::ReportObject& o : page.items) {
            // Every zero-width line that starts at y 0 counts as a tick. Along 241 mm this gives
            // 240 ticks.
            ticks += o.kind == Report::ObjectKind::Line && o.y == 0 && o.width == 0;
            texts += o.text;
        }
        QCOMPARE(ticks, 240); // one a millimetre along the top
        // The offsets are printed with an explicit sign, so 1.5 shows as "+1.5".
        QVERIFY(texts.contains(QStringLiteral("水平偏移 +1.5 毫米")));
        QVERIFY(texts.contains(QStringLiteral("垂直偏移 -0.5 毫米")));
        QVERIFY(texts.contains(QStringLiteral("EPSON")));
    }

    // Every text of the page inside the paper, on the narrowest preset too; a page
    // printed to a file says so instead of naming a printer.
    void calibrationPageFitsItsPaper_data()
    {
        // There is one data row for each standard paper preset, named after the preset.
        QTest::addColumn<QSizeF>("paper");
        for (const Printing::PaperPreset& preset : Printing::StandardPaperPresets())
            QTest::newRow(qPrintable(preset.name)) << preset.size;
    }

    void calibrationPageFitsItsPaper()
    {
        QFETCH(QSizeF, paper);
        // An empty printer name and a default adjustment give the page printed to a file.
        const Report::PreparedPage page = Printing::CalibrationPage(paper, QString(), {});
        QString texts;
        for (const Report::ReportObject& o : page.items) {
            texts += o.text;
            for (const Report::PrintedLine& line : Report::PrintedLines(o))
                QVERIFY2(line.rect.right() <= paper.width() - 5, qPrintable(QStringLiteral("%1 ends at %2 mm").arg(line.text).arg(line.rect.right())));
        }
        QVERIFY(texts.contains(QStringLiteral("打印到文件")));
        // Without such a printer only the standard papers are offered.
        QCOMPARE(Printing::PaperPresetsOf(QStringLiteral("没有这台打印机")).size(), Printing::StandardPaperPresets().size());
    }

    // The caption hint is cleared on a five-tick countdown from the window's start. A save does
    // not restart it: two ticks before the save and three after clear it, and tag is back at 5
    // afterwards.
    void captionHintClearsWithinFiveSeconds()
    {
        TfrmPrintSetting w;
        w.tmrAutoHideMsg->stop();
        w.show();
        QCOMPARE(w.tag(), 5);
        // Each direct call stands for one timer tick, so the test needs no real waiting.
        w.tmrAutoHideMsgTimer();
        w.tmrAutoHideMsgTimer(); // two seconds pass before the save
        QTest::mouseClick(w.btnSaveBase, Qt::LeftButton);
        QCOMPARE(w.windowTitle(), QStringLiteral("打印设置 提示: 保存成功 09:08:07"));
        // The save restarts the timer, which the test stopped, so the hint can still clear.
        QVERIFY(w.tmrAutoHideMsg->isActive()); // a save makes sure the timer runs
        w.tmrAutoHideMsg->stop();
        w.tmrAutoHideMsgTimer();
        w.tmrAutoHideMsgTimer();
        QCOMPARE(w.windowTitle(), QStringLiteral("打印设置 提示: 保存成功 09:08:07"));
        w.tmrAutoHideMsgTimer(); // the countdown was not restarted by the save
        QCOMPARE(w.windowTitle(), QStringLiteral("打印设置"));
        QCOMPARE(w.tag(), 5);
    }

private:
    // Created in init and deleted in cleanup, so each test gets its own instance.
    FakeShell* m_shell = nullptr;
    TestDataFolder* m_data = nullptr;
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TestPrintSetting)
#include "tst_printsetting.moc"
