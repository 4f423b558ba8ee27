#pragma once
// What the statistics window tests read off grids and combos, and do to them.
#include "core/listtablemodel.h"
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolTip>

namespace StatsWindowTest {

const QString kMain = QStringLiteral("Main");

QStringList headerTitles(const ListTableModel* model)
{
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    return titles;
}

QList<int> columnWidths(const QTableView* view)
{
    QList<int> widths;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        widths << view->columnWidth(c);
    return widths;
}

QStringList comboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

void clickRow(QTableView* view, int row)
{
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Texts a grid cuts (drawn with "…"): room for the text and the cell's margins.
QStringList cutTexts(const QTableView* view)
{
    QStringList cut;
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QFontMetrics metrics(view->font());
    for (int r = 0; r < view->model()->rowCount(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QString text = view->model()->index(r, c).data().toString();
            if (metrics.horizontalAdvance(text) + 2 * margin > view->columnWidth(c))
                cut << text;
        }
    return cut;
}

// The tool tip a cell shows when the mouse rests on it; empty for none.
QString toolTipOf(QTableView* view, int row, int column)
{
    QToolTip::hideText();
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
    const QPoint at = view->visualRect(view->model()->index(row, column)).center();
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void selectItem(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text));
}

} // namespace StatsWindowTest

using namespace StatsWindowTest;
