/*
 * Paints a bold total line beneath a QTableView, placing each text inside its column's current
 * section so the line follows the grid's header. The constructor schedules a repaint on every
 * header resize, move or geometry change and on horizontal scrolling. setTexts stores the texts,
 * widens visible columns too narrow for them, then repaints. paintEvent maps the grid viewport's
 * left edge into this widget and draws each non-empty text of a visible column in that column's
 * rectangle, aligned as the header's data asks and centred vertically.
 */
#include "stats/stattotalrow.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace {
// Room either side of a text, as the grid's own cells leave it.
int textMargin(const QWidget* widget)
{
    // One pixel more than the style's focus-frame margin; paintEvent insets each text by this on
    // both sides, and setTexts widens columns by twice it.
    return widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}
} // namespace

StatTotalRow::StatTotalRow(QTableView* grid, QWidget* parent)
    : QWidget(parent)
    , m_grid(grid)
{
    setObjectName(grid->objectName() + QStringLiteral("Total"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // The height is fixed: sizeHint's one grid row is all the line takes.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Each of these signals can change where a column starts or how wide it is, so they only
    // schedule a repaint and paintEvent works out the positions afresh.
    auto repaint = [this] { update(); };
    QHeaderView* header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void StatTotalRow::setTexts(const QStringList& texts)
{
    m_texts = texts;
    QHeaderView* header = m_grid->horizontalHeader();
    const QFontMetrics metrics(font());
    // Texts beyond the header's column count are kept in m_texts but never measured or drawn.
    for (int c = 0; c < m_texts.size() && c < header->count(); ++c) {
        // Example: a text 80 pixels wide with a margin of 3 needs 80 + 6 + 2 = 88; a visible
        // section of 70 is widened to 88, while a hidden column keeps its size.
        const int needed = metrics.horizontalAdvance(m_texts.at(c)) + 2 * textMargin(this) + 2;
        if (!m_grid->isColumnHidden(c) && header->sectionSize(c) < needed)
            header->resizeSection(c, needed);
    }
    update();
}

QSize StatTotalRow::sizeHint() const
{
    const int row = m_grid->verticalHeader()->defaultSectionSize();
    // At least one grid row high, or the font's height plus 6 when the bold font is taller than a
    // row.
    return QSize(m_grid->sizeHint().width(), qMax(row, fontMetrics().height() + 6));
}

int StatTotalRow::viewportLeft() const
{
    // The grid's cells start where its viewport does, inside its frame; the line is the
    // grid's sibling, so the two meet through the screen.
    return mapFromGlobal(m_grid->viewport()->mapToGlobal(QPoint(0, 0))).x();
}

void StatTotalRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int left = viewportLeft();
    // The line covers only the viewport's width; clipping to it keeps texts of partly scrolled-out
    // columns from spilling past the viewport's edges.
    const QRect line(left, 0, m_grid->viewport()->width(), height());
    painter.fillRect(line, palette().color(QPalette::AlternateBase));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(line.topLeft(), line.topRight());
    painter.setClipRect(line);
    painter.setPen(palette().color(QPalette::Text));
    const QHeaderView* header = m_grid->horizontalHeader();
    const QAbstractItemModel* model = m_grid->model();
    const int margin = textMargin(this);
    for (int c = 0; c < m_texts.size() && c < header->count(); ++c) {
        if (m_texts.at(c).isEmpty() || m_grid->isColumnHidden(c))
            continue;
        // sectionViewportPosition already includes horizontal scrolling, so adding the viewport's
        // left gives the cell's x in this widget; the cell is inset by the margin on each side and
        // one pixel below the top line.
        const QRect cell =
            QRect(left + header->sectionViewportPosition(c), 0, header->sectionSize(c), height()).adjusted(margin, 1, -margin, 0);
        // With no model the text is left-aligned; otherwise only the horizontal part of the
        // header's alignment is kept.
        const Qt::Alignment align =
            model ? Qt::Alignment(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) : Qt::AlignLeft;
        // A text still wider than its cell, for instance after the user narrows the column, is cut
        // off with an ellipsis.
        const QString shown = fontMetrics().elidedText(m_texts.at(c), Qt::ElideRight, cell.width());
        painter.drawText(cell, int((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), shown);
    }
}
