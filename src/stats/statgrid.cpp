#include "stats/statgrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>

namespace {

// A cell's tool tip is its whole text when the column cuts it; otherwise what the
// model offers.
class CutTextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event && event->type() == QEvent::ToolTip && index.isValid()) {
            QStyleOptionViewItem item = option;
            initStyleOption(&item, index);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (!text.isEmpty() && isCut(item, view)) {
                QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

    // Whether the text needs more room than the cell gives it.
    static bool isCut(const QStyleOptionViewItem& item, const QAbstractItemView* view)
    {
        const QStyle* style = view ? view->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &item, view) + 1;
        return item.fontMetrics.horizontalAdvance(item.text) + 2 * margin > item.rect.width();
    }
};

} // namespace

namespace StatGrid {

void ShowCutTextsInToolTips(QTableView* view)
{
    if (!dynamic_cast<CutTextDelegate*>(view->itemDelegate()))
        view->setItemDelegate(new CutTextDelegate(view));
}

void FitColumns(QTableView* view)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    QHeaderView* header = view->horizontalHeader();
    // sizeHintForColumn looks at this many rows, those in view first: a long result
    // costs no more than a short one (about 30 ms for ten columns).
    header->setResizeContentsPrecision(kSampledRows);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        const int now = header->sectionSize(c);
        const QAbstractItemView* asView = view; // QTableView hides it, the base offers it
        const int wanted = qMax(asView->sizeHintForColumn(c), header->sectionSizeHint(c));
        if (wanted > now)
            header->resizeSection(c, qMin(wanted, qMax(now, kMaxFittedWidth)));
    }
}

} // namespace StatGrid
