#pragma once
// What the master-data window tests do to grids and windows, as a user would.
#include "core/adohelper.h"
#include "core/listtablemodel.h"
#include <QApplication>
#include <QLabel>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace EditWindowTest {

QString hint(QLabel* label) { return label->text(); }

// Clicks a data row of a list grid the way a user does.
void clickRow(QTableView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 2);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

int rowWith(ListTableModel* model, int column, const QString& text)
{
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->cell(r, column) == text)
            return r;
    return -1;
}

QStringList column(ListTableModel* model, int column)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->cell(r, column);
    return texts;
}

QString scalar(const QString& sql)
{
    QSqlQuery q(ADOHelper::Database());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

void showAndWait(QWidget* w)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

} // namespace EditWindowTest

using namespace EditWindowTest;
