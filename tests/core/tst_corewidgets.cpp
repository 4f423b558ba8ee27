/*
 * Checks the shared widget helpers against a fake shell and a throwaway test data folder: the hint
 * label's timed clearing, combo boxes filled from database tables, template listing by file
 * ending, and the list table model with its grid setup. Each slot builds its own objects, so
 * nothing carries over between them. The label's countdown is driven by calling its tick slot by
 * hand rather than by waiting on the timer.
 */
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/combohelper.h"
#include "core/hintlabel.h"
#include "core/listtablemodel.h"
#include "core/searchfilehelper.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTest>

class TestCoreWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hintLabelClearsAfterFiveTicks()
    {
        HintLabel label;
        // The real timer is stopped so only the hand-made ticks below move the countdown; a stray
        // timeout would shift every count that follows.
        label.tmrAutoHideMsg->stop();
        QCOMPARE(label.text(), QStringLiteral("提示:"));
        label.restartCountdown();
        label.showMessage(QStringLiteral("增加成功！"));
        QCOMPARE(label.text(), QStringLiteral("提示: 增加成功！"));
        // Four ticks after a restart leave the message up; the fifth tick, further down, clears
        // it, which is why the tag ends at 5.
        for (int i = 0; i < 4; ++i)
            label.tmrAutoHideMsgTimer();
        QCOMPARE(label.text(), QStringLiteral("提示: 增加成功！"));
        // A second message with a restart stays its own full time.
        label.restartCountdown();
        label.showMessage(QStringLiteral("删除成功！"));
        for (int i = 0; i < 4; ++i)
            label.tmrAutoHideMsgTimer();
        QCOMPARE(label.text(), QStringLiteral("提示: 删除成功！"));
        label.tmrAutoHideMsgTimer();
        QCOMPARE(label.text(), QStringLiteral("提示:"));
        QCOMPARE(label.tag(), 5);
    }

    void comboFillers()
    {
        // The fake shell collects error reports; the last check expects none from any of the
        // fillers.
        FakeShell shell;
        TestDataFolder data;
        QVERIFY(data.ok());
        QComboBox combo;
        combo.setEditable(true);
        MyHelper::BindNameComboBox("tb_ProductUnit", &combo);
        QCOMPARE(combo.count(), 0);
        QCOMPARE(combo.currentText(), QString());

        QVERIFY(ADOHelper::ExecInsert("insert into tb_ProductUnit(Name) values(?)", {"箱"}));
        QVERIFY(ADOHelper::ExecInsert("insert into tb_ProductUnit(Name) values(?)", {"个"}));
        // Binding again reloads the list: two rows give a count of 2, but no item is preselected,
        // so the editable box shows empty text.
        MyHelper::BindNameComboBox("tb_ProductUnit", &combo);
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.currentText(), QString());

        ADOHelper::SetComboBoxItemIndex(&combo, "个");
        QCOMPARE(combo.currentIndex(), 1);
        // A value that is not in the list selects no index, but the box is editable, so the value
        // still shows as typed text.
        ADOHelper::SetComboBoxItemIndex(&combo, "盒");
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.currentText(), QStringLiteral("盒"));

        QComboBox users;
        users.setEditable(true);
        MyHelper::BindValidUserNames(&users);
        QCOMPARE(users.count(), 1);
        QCOMPARE(users.currentText(), QStringLiteral("admin"));
        // Marking every user as not valid empties the list of valid names on the next bind.
        QVERIFY(ADOHelper::ExecUpdate("update tb_User set Status = ?", {QStringLiteral("失效")}));
        MyHelper::BindValidUserNames(&users);
        QCOMPARE(users.count(), 0);
        QCOMPARE(users.currentIndex(), -1);

        // An empty table: the filler returns 0 and leaves the box with no items.
        QCOMPARE(ADOHelper::BindComboBox1(&combo, "select Name from tb_Remark", "Name"), 0);
        QCOMPARE(combo.count(), 0);
        QVERIFY(shell.errors.isEmpty());
    }

    void templateListing()
    {
        QTemporaryDir dir;
        // A mixed-case ending, a backup suffix, a look-alike ending and a name holding the ending
        // twice all test the match; the folder named sub.tpl below checks that only files count.
        for (const char* name : {"b.tpl", "a.tpl", "c.TPL", "d.tpl.bak", "readme.txt", "x.tplx", "a.tpl-copy.tpl"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(dir.path()).mkdir("sub.tpl"));
        // The ending in any letter case; only the last one is taken off.
        QCOMPARE(SearchFileHelper::SearchFiles(dir.path(), true, ".tpl"), (QStringList{"a", "a.tpl-copy", "b", "c"}));
        QCOMPARE(SearchFileHelper::SearchFiles(dir.path(), false, ".tpl"),
                 (QStringList{"a.tpl", "a.tpl-copy.tpl", "b.tpl", "c.TPL"}));
        // A missing folder gives an empty list rather than an error.
        QCOMPARE(SearchFileHelper::SearchFiles(dir.filePath("missing"), true, ".tpl"), QStringList());
    }

    void listModelNumbersRowsAndSortsNumbers()
    {
        ListTableModel model;
        // Each column is a title, a width and an alignment; width -1 hides the column, as the
        // check on column 1 shows. Only the price column carries a true flag, and that is the
        // column sorted by value below.
        model.setColumns({{"序号", 60, Qt::AlignHCenter}, {"ID", -1}, {"名称", 100}, {"单价", 80, Qt::AlignRight, true}});
        // Rows hold no value for the number column: three values fill the last three columns, and
        // column 0 is filled in by the model.
        model.setRows({{"1", "乙", "10.5"}, {"2", "甲", "9"}, {"3", "丙", "100"}});
        QTableView view;
        GlobalHelper::SetupListGrid(&view, &model);
        QVERIFY(view.isColumnHidden(1));
        QCOMPARE(view.columnWidth(0), 60);
        // Sorting by value gives 9, 10.5, 100; sorted as text, 100 would come before 9.
        model.sort(3, Qt::AscendingOrder);
        QCOMPARE(model.cell(0, 3), QStringLiteral("9"));
        QCOMPARE(model.cell(2, 3), QStringLiteral("100"));
        QCOMPARE(model.cell(2, 0), QStringLiteral("3")); // row numbers stay in order
        // The column's right alignment comes back combined with vertical centring.
        QCOMPARE(model.data(model.index(0, 3), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    }
};

QTEST_MAIN(TestCoreWidgets)
#include "tst_corewidgets.moc"
