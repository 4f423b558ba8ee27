// The template listing, the template window and the designer: real clicks, drags and
// keys on the real widgets, and the file read back after saving.
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/combohelper.h"
#include "core/datafolder.h"
#include "core/listtablemodel.h"
#include "printing/notefixture.h"
#include "printing/printjob.h"
#include "printing/report/designerscene.h"
#include "printing/report/designerwindow.h"
#include "printing/report/previewwindow.h"
#include "printing/report/propertypanel.h"
#include "printing/report/textfit.h"
#include "printing/report/reportxml.h"
#include "printing/report/texteditdialog.h"
#include "printing/standardtemplates.h"
#include "printing/templatedesign.h"
#include "printing/tfrmtemplate.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QScreen>
#include <QTimer>
#include <QUndoStack>

using namespace Report;

namespace {

// Writes a body of just "<report/>", which is enough for the checks that only list names or test
// that a file exists. A QVERIFY here that fails ends this helper only, not the calling test.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<report/>");
}

// Lists the name column, row by row. A row whose number column is not its 1-based position is
// replaced by "<bad number>", so a comparison with plain names fails on that row. Example: rows
// ("1","a") and ("3","b") give {"a", "<bad number>"}.
QStringList gridNames(const ListTableModel* model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row) {
        // The number column counts the rows.
        names << (model->cell(row, 0) == QString::number(row + 1) ? model->cell(row, 1) : QStringLiteral("<bad number>"));
    }
    return names;
}

// Lets the scene rebuild after a change.
void settle()
{
    // The second pass runs work that was queued while the first pass was being handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

// Each test gets its own FakeShell and data folder. The shell records opened folders, confirms and
// infos, and hands out answers that tests queue in confirmAnswers and fileAnswers.
class TestTemplateWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Installed once, before any window is built, so that every test lays out text with the same
    // fonts.
    void initTestCase() { Report::InstallFontSubstitutions(); }

    // Runs before every test, so the template folder and the notes start out empty each time.
    void init()
    {
        m_shell = new FakeShell;
        m_data = new TestDataFolder;
        QVERIFY(m_data->ok());
    }

    // Deletes in the reverse order of creation.
    void cleanup()
    {
        delete m_data;
        delete m_shell;
    }

    // Fills the folder with cases that differ only in ending, letter case, extra dots and being a
    // folder, then checks which of them the grid and the combo list.
    void listingRules()
    {
        const QString folder = DataPaths::TemplateFolder();
        touch(QDir(folder).filePath(QStringLiteral("a.tpl")));
        touch(QDir(folder).filePath(QStringLiteral("b.TPL")));
        // The ending ".tpl" is not last here, so this file must not be listed.
        touch(QDir(folder).filePath(QStringLiteral("c.tpl.bak")));
        // Only the final ".tpl" is stripped, which leaves the name "x.tply".
        touch(QDir(folder).filePath(QStringLiteral("x.tply.tpl")));
        // These are folders whose names end in ".tpl"; they must not be listed.
        QVERIFY(QDir(folder).mkdir(QStringLiteral("d.tpl")));
        QVERIFY(QDir(folder).mkpath(QStringLiteral("sub/e.tpl")));
        // This file lies in a subfolder, and the expected list leaves it out.
        touch(QDir(folder).filePath(QStringLiteral("sub/f.tpl")));

        // The grid needs its columns set before binding, because the binding fills rows into these
        // two columns.
        ListTableModel grid;
        grid.setColumns({{QStringLiteral("序号"), 60}, {QStringLiteral("模板名称"), 100}});
        MyHelper::BindTemplateGrid(&grid);
        // The ending in any letter case, only the last one taken off; no folders.
        QCOMPARE(gridNames(&grid), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("x.tply")}));
        // The combo is bound to the same listing: three entries in the same order as the grid,
        // with the first one selected.
        QComboBox combo;
        MyHelper::BindTemplateComboBox(&combo);
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.currentIndex(), 0);
        QCOMPARE(combo.itemText(2), QStringLiteral("x.tply"));
        // And printing finds each of them.
        for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("x.tply")})
            QVERIFY2(QFile::exists(Printing::TemplateFile(name)), qPrintable(name));

        // Binding again after the folder is gone empties the grid instead of keeping the old rows.
        QVERIFY(QDir(folder).removeRecursively());
        MyHelper::BindTemplateGrid(&grid);
        QCOMPARE(grid.rowCount(), 0);
    }

    void templateWindow()
    {
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        TfrmTemplate w;
        QCOMPARE(w.windowTitle(), QStringLiteral("打印模板"));
        // The window opens at this fixed size.
        QCOMPARE(w.size(), QSize(932, 755));
        QCOMPARE(w.lbl4->text(), QStringLiteral("双击下面需要修改的送货单模板，即可打开模板设计器。\n"
                                                "移动模块：选择模块，然后按住Ctrl + 上/下/左/右4个箭头\n"
                                                "修改模块：双击模块，弹出编辑框"));
        QCOMPARE(w.btnOpenFolder->text(), QStringLiteral("打开模板目录"));
        QCOMPARE(w.btnRefresh->text(), QStringLiteral("刷新模板列表"));
        QCOMPARE(w.sg->toolTip(), QStringLiteral("双击修改"));
        QCOMPARE(w.sgModel->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
        QCOMPARE(w.sgModel->headerData(1, Qt::Horizontal).toString(), QStringLiteral("模板名称"));
        QCOMPARE(w.sgModel->rowCount(), 0); // read at show
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList expected = Printing::StandardTemplateNames();
        // The equal size and the membership checks together tie the grid to the standard names;
        // their order is not checked.
        QCOMPARE(gridNames(w.sgModel).size(), expected.size());
        for (const QString& name : expected)
            QVERIFY(gridNames(w.sgModel).contains(name));
        // Every row is 30 pixels high.
        QCOMPARE(w.sg->verticalHeader()->defaultSectionSize(), 30);

        // The number column keeps 60 pixels; the name column takes the rest less 30.
        w.resize(700, 500);
        // QTRY is used because the columns follow the resize in a later event. 90 is the number
        // column's 60 plus 30; for example, a table 650 wide gives a name column of 560.
        QTRY_COMPARE(w.sg->columnWidth(1), w.sg->width() - 90);
        QCOMPARE(w.sg->columnWidth(0), 60);

        // Refresh reads the folder again.
        touch(QDir(DataPaths::TemplateFolder()).filePath(QStringLiteral("新模板.tpl")));
        // The grid does not watch the folder: the new file appears only after Refresh.
        QVERIFY(!gridNames(w.sgModel).contains(QStringLiteral("新模板")));
        QTest::mouseClick(w.btnRefresh, Qt::LeftButton);
        QVERIFY(gridNames(w.sgModel).contains(QStringLiteral("新模板")));

        // FakeShell records the folder instead of opening it.
        QTest::mouseClick(w.btnOpenFolder, Qt::LeftButton);
        QCOMPARE(m_shell->openedFolders, QStringList{DataPaths::TemplateFolder()});
        QVERIFY(QDir(DataPaths::TemplateFolder()).removeRecursively());
        // Once the folder is gone, the click opens nothing, and the record stays at one entry.
        QTest::mouseClick(w.btnOpenFolder, Qt::LeftButton);
        QCOMPARE(m_shell->openedFolders.size(), 1);
    }

    void doubleClickOpensTheDesigner()
    {
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NO-7"), 4));
        TfrmTemplate w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The row is found by name, so the test does not depend on the listing's order.
        const int row = int(gridNames(w.sgModel).indexOf(QStringLiteral("默认送货单")));
        QVERIFY(row >= 0);
        const QRect cell = w.sg->visualRect(w.sgModel->index(row, 1));
        // The single click selects the cell first, as the first click of a real double click
        // would.
        QTest::mouseClick(w.sg->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w.sg->viewport(), Qt::LeftButton, {}, cell.center());
        DesignerWindow* designer = w.designer();
        QVERIFY(designer);
        QVERIFY(designer->isVisible());
        // Window-modal: the designer blocks the template window behind it while it is open.
        QCOMPARE(designer->windowModality(), Qt::WindowModal);
        QCOMPARE(designer->fileName(), Printing::TemplateFile(QStringLiteral("默认送货单")));
        // The standard file just written loads back into the same layout as DefaultDeliveryLayout.
        QVERIFY(designer->document()->report() == Printing::DefaultDeliveryLayout());
        QVERIFY(designer->windowTitle().startsWith(QStringLiteral("模板设计 - 默认送货单")));
        // The live preview shows the newest note.
        designer->updatePreview();
        QVERIFY(!designer->previewImage().isNull());
        QVERIFY(designer->problemsText().isEmpty());
        designer->close();
        // QTRY is used because the deletion is deferred until the event loop runs.
        QTRY_VERIFY(!w.designer()); // deleted on close
    }

    // Deleting a designer that still has a selection and unsaved edits must emit nothing to
    // outside listeners while it is torn down.
    void closingWithASelectionEndsCleanly()
    {
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        auto* designer = new DesignerWindow(Printing::TemplateFile(QStringLiteral("默认送货单")), {}, {});
        designer->show();
        QVERIFY(QTest::qWaitForWindowExposed(designer));
        // Refs are {band, object}: here band 0's first and second objects.
        designer->scene()->selectObjects({{0, 0}, {0, 1}});
        designer->document()->moveObjects({{0, 0}}, 1, 0); // changed: the undo stack is not clean
        settle();
        QCOMPARE(designer->scene()->selectedObjects().size(), 2);
        QVERIFY(designer->isWindowModified());

        // While the window and its parts are deleted, the emptied selection and the
        // cleared undo stack must reach no one: the listeners are half gone by then.
        QObject listener;
        // Each signal adds the bool deleting, so signals before the delete count 0 and each one
        // during it counts 1.
        bool deleting = false;
        int lateSignals = 0;
        connect(designer->scene(), &DesignerScene::selectionRefsChanged, &listener, [&] { lateSignals += deleting; });
        connect(designer->scene(), &QGraphicsScene::selectionChanged, &listener, [&] { lateSignals += deleting; });
        // The receiver is a separate QObject that outlives the designer, so these lambdas stay
        // connected all through the deletion.
        connect(designer->document()->undoStack(), &QUndoStack::cleanChanged, &listener,
                [&] { lateSignals += deleting; });
        // The guard becomes null once the window is destroyed, which shows that the delete
        // finished.
        QPointer<DesignerWindow> guard(designer);
        deleting = true;
        delete designer;
        QVERIFY(!guard);
        QCOMPARE(lateSignals, 0);
    }

    void closingTheWindowWithASelection()
    {
        // Closed as the user closes it: deleted on close, with a selection and unsaved changes.
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        auto* designer = new DesignerWindow(Printing::TemplateFile(QStringLiteral("默认送货单")), {}, {});
        // With this attribute, close() itself deletes the window, through deleteLater, unlike the
        // explicit delete in the previous test.
        designer->setAttribute(Qt::WA_DeleteOnClose);
        designer->show();
        QVERIFY(QTest::qWaitForWindowExposed(designer));
        designer->scene()->selectObjects({{0, 0}});
        designer->document()->moveObjects({{0, 0}}, 1, 0);
        settle();
        QPointer<DesignerWindow> guard(designer);
        // This answers the one save question with "no", so the close goes on without writing the
        // file.
        m_shell->confirmAnswers << false; // do not save
        designer->close();
        QCOMPARE(m_shell->confirms.size(), 1);
        // QTRY waits for the deferred deletion that the close scheduled.
        QTRY_VERIFY(!guard);
    }

    void moveWithMouseSnapsAndUndoes()
    {
        // An empty file name gives a new, unsaved template.
        DesignerWindow designer(QString(), {}, {});
        designer.resize(1200, 800);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        // At 200 the pixels per millimetre grow, so each 0.5 mm grid step spans more pixels when
        // the drag is mapped back.
        designer.view()->setZoom(200);
        designer.addObject(ObjectKind::Text);
        settle();
        const ObjectRef ref{0, 0};
        const ReportObject before = *designer.document()->object(ref);
        // A newly added object starts at x 1.0; the snap checks below build on this value.
        QCOMPARE(before.x, 1.0);
        ObjectItem* item = designer.scene()->itemFor(ref);
        QVERIFY(item && item->isSelected());

        // Drag by about 10.3 x 4.2 mm: lands on the 0.5 mm grid.
        DesignerView* view = designer.view();
        const double ppm = designer.scene()->pixelsPerMm();
        // The point is given in the item's own coordinates, which are millimetres, just as the
        // corner below is computed from the width and height.
        const QPoint start = view->mapFromScene(item->mapToScene(QPointF(15, 2.5)));
        const QPoint end = start + QPoint(qRound(10.3 * ppm), qRound(4.2 * ppm));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
        // A short first move starts the drag before the final position, as a real mouse sends
        // several moves.
        QTest::mouseMove(view->viewport(), start + QPoint(5, 5));
        QTest::mouseMove(view->viewport(), end);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, end);
        settle();
        const ReportObject* moved = designer.document()->object(ref);
        // 1.0 + 10.3 = 11.3 lies between the grid points 11.0 and 11.5. Pixel rounding of the
        // start and end decides which one is hit, so both are accepted.
        QVERIFY2(qAbs(moved->x - 11.5) < 1e-9 || qAbs(moved->x - 11.0) < 1e-9, qPrintable(QString::number(moved->x)));
        QVERIFY2(qAbs(moved->y - 5.0) < 1e-9 || qAbs(moved->y - 5.5) < 1e-9, qPrintable(QString::number(moved->y)));
        // A value that is a whole number when doubled is a multiple of 0.5 mm.
        QCOMPARE(std::fmod(moved->x * 2, 1.0), 0.0);
        QVERIFY(designer.isWindowModified());

        // Undo brings back the exact coordinates from before the drag, and redo repeats the move.
        designer.actUndo->trigger();
        settle();
        QCOMPARE(designer.document()->object(ref)->x, before.x);
        QCOMPARE(designer.document()->object(ref)->y, before.y);
        designer.actRedo->trigger();
        settle();
        QCOMPARE(designer.document()->object(ref)->x, moved->x);

        // Resize by the bottom right handle, snapped as well.
        designer.scene()->selectObjects({ref});
        item = designer.scene()->itemFor(ref);
        const ReportObject now = *designer.document()->object(ref);
        // The bottom-right corner of the object, at its width and height in item coordinates, is
        // where the resize handle is grabbed.
        const QPoint corner = view->mapFromScene(item->mapToScene(QPointF(now.width, now.height)));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, corner);
        QTest::mouseMove(view->viewport(), corner + QPoint(qRound(4.9 * ppm), qRound(2.1 * ppm)));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, corner + QPoint(qRound(4.9 * ppm), qRound(2.1 * ppm)));
        settle();
        // The corner moves by 4.9 × 2.1 mm and is snapped to the grid. The unchanged x shows that
        // a resize keeps the left edge in place.
        QCOMPARE(designer.document()->object(ref)->width, 35.0);
        QCOMPARE(designer.document()->object(ref)->height, 7.0);
        QCOMPARE(designer.document()->object(ref)->x, now.x);
    }

    void keysMoveResizeAndDelete()
    {
        DesignerWindow designer(QString(), {}, {});
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        designer.addObject(ObjectKind::Rect);
        settle();
        const ObjectRef ref{0, 0};
        DesignerView* view = designer.view();
        // The keys go to the view, so it needs focus first.
        view->setFocus();
        // The undo step count before the keys, compared after the three presses.
        const int steps = designer.document()->undoStack()->count();
        QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        settle();
        // Each Ctrl+arrow moves the object; these are the positions the presses must reach.
        QCOMPARE(designer.document()->object(ref)->x, 1.2);
        QCOMPARE(designer.document()->object(ref)->y, 2.0);
        // Key moves of the same objects make one undo step.
        QCOMPARE(designer.document()->undoStack()->count(), steps + 1);
        // Shift without Ctrl changes the size instead of the position: Left makes the width
        // smaller.
        QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
        settle();
        QCOMPARE(designer.document()->object(ref)->width, 29.9);

        // The new object is still selected, so Delete removes it.
        QTest::keyClick(view, Qt::Key_Delete);
        settle();
        QCOMPARE(designer.document()->page().bands[0].objects.size(), 0);
        designer.actUndo->trigger();
        settle();
        QCOMPARE(designer.document()->page().bands[0].objects.size(), 1);
    }

    void addAndDeleteObjectsAndBands()
    {
        DesignerWindow designer(QString(), {}, {});
        designer.show();
        designer.addObject(ObjectKind::Text);
        designer.addObject(ObjectKind::Line);
        designer.addObject(ObjectKind::Rect);
        // An empty answer stands for a cancelled picker. The picture object is still added, just
        // without a file.
        m_shell->fileAnswers << QString(); // the picture picker is cancelled
        designer.addObject(ObjectKind::Picture);
        settle();
        const QVector<ReportObject>& objects = designer.document()->page().bands[0].objects;
        QCOMPARE(objects.size(), 4);
        // Names are numbered per kind, which is why the later text object below becomes Text2.
        QCOMPARE(objects[0].name, QStringLiteral("Text1"));
        QCOMPARE(objects[1].kind, ObjectKind::Line);
        QCOMPARE(objects[3].kind, ObjectKind::Picture);

        // A band of each missing kind, in print order.
        designer.addBand(BandKind::DetailFooter);
        designer.addBand(BandKind::Detail);
        designer.addBand(BandKind::PageHeader);
        settle();
        QVector<BandKind> kinds;
        for (const Band& b : designer.document()->page().bands)
            kinds << b.kind;
        QCOMPARE(kinds, (QVector<BandKind>{BandKind::Title, BandKind::PageHeader, BandKind::Detail, BandKind::DetailFooter}));
        // The Detail band is bound to the detail dataset when it is created.
        QCOMPARE(designer.document()->page().bands[2].dataset, QStringLiteral("frxDsDetail"));
        QCOMPARE(designer.mnuAddBand->actions().size(), 3);

        // New objects go into the selected band.
        designer.scene()->selectBand(2);
        designer.addObject(ObjectKind::Text);
        settle();
        QCOMPARE(designer.document()->page().bands[2].objects.size(), 1);
        QCOMPARE(designer.document()->page().bands[2].objects[0].name, QStringLiteral("Text2"));

        // Deleting a band asks first.
        designer.scene()->selectBand(2);
        designer.actDeleteBand->trigger();
        QCOMPARE(m_shell->confirms.size(), 1);
        QCOMPARE(designer.document()->page().bands.size(), 4); // answered no
        m_shell->confirmAnswers << true;
        // The band is selected again before the second try, now with a "yes" queued.
        designer.scene()->selectBand(2);
        designer.actDeleteBand->trigger();
        settle();
        QCOMPARE(designer.document()->page().bands.size(), 3);

        // This removes the Text and the Rect from band 0, so the Line moves up to the first slot.
        designer.scene()->selectObjects({{0, 0}, {0, 2}});
        designer.actDelete->trigger();
        settle();
        QCOMPARE(designer.document()->page().bands[0].objects.size(), 2);
        QCOMPARE(designer.document()->page().bands[0].objects[0].kind, ObjectKind::Line);
    }

    void propertiesAndTextDialog()
    {
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        Report::DataSets data;
        // An empty note number still fills the datasets that the designer lists as fields.
        QVERIFY(Printing::LoadDeliveryData(QString(), &data));
        DesignerWindow designer(Printing::TemplateFile(QStringLiteral("A4纸张（固定行数）")), data, {});
        designer.show();
        settle();
        // The whole window, frame included, fits in the screen's available area.
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(designer.frameGeometry()));
        const auto money = designer.findChild<QTreeWidget*>(QStringLiteral("tvFields"))
                               ->findItems(QStringLiteral("金额第1位"), Qt::MatchRecursive);
        QCOMPARE(money.size(), 1);
        // The tooltip carries the field's expression as it is written in the template text.
        QCOMPARE(money.first()->toolTip(0), QStringLiteral("frxDsDetail.\"Money1\""));
        Template t = designer.document()->report();
        ObjectRef ref;
        // The object is found by name, so the test does not depend on its position in the layout.
        for (int b = 0; b < t.pages[0].bands.size(); ++b)
            for (int o = 0; o < t.pages[0].bands[b].objects.size(); ++o)
                if (t.pages[0].bands[b].objects[o].name == QStringLiteral("CustomerName"))
                    ref = {b, o};
        QVERIFY(ref.isValid());
        designer.scene()->selectObjects({ref});
        PropertyPanel* panel = designer.properties();
        QCOMPARE(panel->edtName->text(), QStringLiteral("CustomerName"));
        // Property edits reach the document at once, with no separate apply step.
        panel->edtX->setValue(12.25);
        QCOMPARE(designer.document()->object(ref)->x, 12.25);
        panel->chkBold->click();
        QVERIFY(designer.document()->object(ref)->bold);

        // Double click opens the text dialog with the fields; a field is inserted.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<TextEditDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Fields by their Chinese captions, the internal name on hover.
            const auto phone = dialog->tvFields->findItems(QStringLiteral("联系电话"), Qt::MatchRecursive);
            QVERIFY(phone.size() == 1);
            QCOMPARE(phone.first()->toolTip(0), QStringLiteral("frxDsMain.\"CustomerPhone\""));
            // The internal name is only the tooltip, never an item's text.
            QVERIFY(dialog->tvFields->findItems(QStringLiteral("CustomerPhone"), Qt::MatchRecursive).isEmpty());
            dialog->edtText->setPlainText(QStringLiteral("客户："));
            dialog->edtText->moveCursor(QTextCursor::End);
            // The cursor is at the end, so the expression lands after "客户：".
            dialog->insertExpression(QStringLiteral("[frxDsMain.\"CustomerPhone\"]"));
            dialog->cbFormat->setCurrentText(QStringLiteral("%2.2n"));
            dialog->accept();
        });
        // Emitting this does what a double click on the object would do.
        Q_EMIT designer.scene()->editRequested(ref);
        QCOMPARE(designer.document()->object(ref)->text, QStringLiteral("客户：[frxDsMain.\"CustomerPhone\"]"));
        QCOMPARE(designer.document()->object(ref)->format, QStringLiteral("%2.2n"));

        // A field name that does not exist shows up in the check under the preview.
        ReportObject wrong = *designer.document()->object(ref);
        wrong.text = QStringLiteral("[frxDsMain.\"Nope\"]");
        // The change goes in as an undoable edit, with "x" as its label.
        designer.document()->setObject(ref, wrong, QStringLiteral("x"));
        designer.updatePreview();
        QVERIFY(designer.lblProblems->text().contains(QStringLiteral("未知的字段 frxDsMain.\"Nope\"")));

        // An object moved past the printable width is pointed out too.
        ReportObject far = *designer.document()->object(ref);
        far.text = QStringLiteral("客户");
        // This places the right edge 4.5 mm past 190. For example, a width of 60 gives x 134.5 and
        // a right edge at 194.5.
        far.x = 190 - far.width + 4.5;
        designer.document()->setObject(ref, far, QStringLiteral("x"));
        designer.updatePreview();
        QVERIFY2(designer.lblProblems->text().contains(QStringLiteral("超出了区域")), qPrintable(designer.lblProblems->text()));

        // A paper preset sets both sides of the page at once.
        designer.scene()->selectObjects({});
        designer.properties()->showPage();
        const int a5 = panel->cbPaperPreset->findText(QStringLiteral("A5 148 × 210"));
        // The A5 preset must exist, and it must not be the first entry.
        QVERIFY(a5 > 0);
        panel->cbPaperPreset->setCurrentIndex(a5);
        // setCurrentIndex does not emit activated, because Qt emits activated only for a user's
        // choice, so it is emitted here by hand.
        Q_EMIT panel->cbPaperPreset->activated(a5);
        QCOMPARE(designer.document()->page().width, 148.0);
        QCOMPARE(designer.document()->page().height, 210.0);
    }

    // The preview says which boxes made their band taller, and says nothing otherwise.
    void previewNamesGrownBoxes()
    {
        Report::PreparedReport report;
        Report::PreparedPage page;
        page.size = QSizeF(100, 50);
        page.grown.append({QStringLiteral("CustomerName"), QStringLiteral("客户名称"), 3.5, 1});
        report.pages << page;
        report.templateName = QStringLiteral("三等分（固定行数）");
        Report::PreviewWindow preview(report, 1, QStringLiteral("送货单"));
        QVERIFY(preview.lblGrown);
        // The message combines the box's caption with report.templateName.
        QVERIFY2(preview.lblGrown->text().contains(QStringLiteral("客户名称 在三等分（固定行数）上需要加高一行")),
                 qPrintable(preview.lblGrown->text()));
        report.pages.first().grown.clear();
        Report::PreviewWindow plain(report, 1, QStringLiteral("送货单"));
        // The label is created only when some page has grown boxes; otherwise it stays null.
        QVERIFY(!plain.lblGrown);
    }

    void saveAndReloadEqual()
    {
        QVERIFY(Printing::WriteStandardTemplates(DataPaths::TemplateFolder()));
        const QString file = Printing::TemplateFile(QStringLiteral("三等分（固定行数）"));
        {
            DesignerWindow designer(file, {}, {});
            designer.show();
            designer.scene()->selectObjects({{0, 1}});
            // The template is changed three ways (a move, a new band and a new object) so the save
            // has several kinds of change to write.
            designer.document()->moveObjects({{0, 1}}, 2, 0.5);
            designer.addBand(BandKind::PageHeader);
            designer.addObject(ObjectKind::Text);
            QVERIFY(designer.isWindowModified());
            QVERIFY(designer.save());
            QVERIFY(!designer.isWindowModified());
            Template reloaded;
            QString error;
            QVERIFY(LoadTemplateFile(file, &reloaded, &error));
            // The reloaded file equals the open document.
            QVERIFY(reloaded == designer.document()->report());
            QFile saved(file);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            // The file's bytes equal WriteTemplate of what was read back, so saving again would
            // not change the file.
            QCOMPARE(saved.readAll(), WriteTemplate(reloaded));
            // Closing unchanged asks nothing.
            designer.close();
            QVERIFY(m_shell->confirms.isEmpty());
        }
        // Closing changed asks to save; "yes" saves.
        DesignerWindow designer(file, {}, {});
        designer.show();
        designer.document()->moveObjects({{0, 0}}, 1, 0);
        m_shell->confirmAnswers << true;
        // Without WA_DeleteOnClose the window still exists after close, so its document can be
        // compared with the file afterwards.
        designer.close();
        QCOMPARE(m_shell->confirms.size(), 1);
        Template reloaded;
        QString error;
        QVERIFY(LoadTemplateFile(file, &reloaded, &error));
        QVERIFY(reloaded == designer.document()->report());
    }

    void brokenFileOpensEmptyAndCanBeReplaced()
    {
        const QString file = QDir(DataPaths::TemplateFolder()).filePath(QStringLiteral("坏的.tpl"));
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The XML is cut off in the middle of an attribute.
        broken.write("<report><page width=");
        broken.close();
        DesignerWindow designer(file, {}, {});
        // The constructor reports the format error once and falls back to a page with one band.
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY(m_shell->infos.first().contains(QStringLiteral("模板文件格式错误")));
        QCOMPARE(designer.document()->page().bands.size(), 1);
        designer.addObject(ObjectKind::Text);
        QVERIFY(designer.save());
        Template fixed;
        QString error;
        // Saving over the broken file leaves one that loads again.
        QVERIFY2(LoadTemplateFile(file, &fixed, &error), qPrintable(error));
    }

    // What printing refuses the designer does not lay out: a text of thousands of nested
    // expressions is named under the preview, and neither preview is made of it.
    void hostileTemplateIsNotPreviewed()
    {
        Template report = Printing::DefaultDeliveryLayout();
        ReportObject& text = report.pages.first().bands.first().objects.first();
        text.kind = ObjectKind::Text;
        text.wordWrap = true;
        // The field is wrapped in 20000 opening and 20000 closing brackets.
        text.text = QString(20000, QLatin1Char('[')) + QStringLiteral("frxDsMain.\"CustomerName\"") + QString(20000, QLatin1Char(']'));
        const QString file = QDir(DataPaths::TemplateFolder()).filePath(QStringLiteral("嵌套.tpl"));
        QString error;
        // Saving accepts this text; it is refused only when a preview is prepared.
        QVERIFY2(SaveTemplateFile(file, report, &error), qPrintable(error));
        QVERIFY(NoteFixture::InsertNote(QStringLiteral("NO-8"), 2));
        // The designer is opened by template name with no parent, so the test deletes it itself at
        // the end.
        QPointer<DesignerWindow> designer = Printing::OpenTemplateDesigner(nullptr, QStringLiteral("嵌套"));
        QVERIFY(designer);
        designer->updatePreview();
        // No preview image is produced, and the problem text explains why.
        QVERIFY(designer->previewImage().isNull());
        QVERIFY2(designer->problemsText().contains(QStringLiteral("无法识别的表达式")), qPrintable(designer->problemsText().left(200)));
        // The full preview shows an info message instead of opening a PreviewWindow.
        designer->actPreview->trigger();
        QCOMPARE(m_shell->infos.size(), 1);
        QVERIFY(m_shell->infos.first().startsWith(QStringLiteral("模板有错误，无法预览")));
        QVERIFY(designer->findChildren<PreviewWindow*>().isEmpty());
        delete designer;
    }

private:
    // Both fields are created in init and deleted in cleanup for every test.
    FakeShell* m_shell = nullptr;
    TestDataFolder* m_data = nullptr;
};

// The class has Q_OBJECT inside this .cpp, so its moc output is included at the end of the file.
QTEST_MAIN(TestTemplateWindow)
#include "tst_templatewindow.moc"
