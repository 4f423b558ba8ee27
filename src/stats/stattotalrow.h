#pragma once
#include <QStringList>
#include <QWidget>

class QTableView;

// A grand total line under a grid: one bold cell per grid column, lined up with the
// columns as they are resized, moved and scrolled, and outside the grid's rows, so it
// stays last whatever the sort and is never selected or exported as a row.
class StatTotalRow : public QWidget
{
public:
    explicit StatTotalRow(QTableView* grid, QWidget* parent = nullptr);

    // One text per grid column; a column too narrow for its total is widened.
    void setTexts(const QStringList& texts);
    void clear() { setTexts({}); }
    QString text(int column) const { return m_texts.value(column); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int viewportLeft() const;

    QTableView* m_grid;
    QStringList m_texts;
};
