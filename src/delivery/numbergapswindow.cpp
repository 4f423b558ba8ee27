/*
 * A dialog that lists the missing numbers of a date range and opens the log of one of them. The
 * constructor builds the date boxes (first of the current month to today), the button bar and the
 * table, then runs a query at once. btnFindClick gets the gaps from NumberGaps::ForDays, turns
 * them into table rows and fills m_rowNumbers in step, one entry per row. The selection handler
 * and btnLogClick read that list by row, so an empty entry both disables 操作记录 and makes a double
 * click do nothing.
 */
#include "delivery/numbergapswindow.h"

#include "core/clock.h"
#include "core/listtablemodel.h"
#include "delivery/notelogwindow.h"
#include "delivery/numbergaps.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

NumberGapsWindow::NumberGapsWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NumberGapsWindow"));
    setWindowTitle(QStringLiteral("单号缺号"));
    resize(560, 420);
    // Today comes from Clock::Now, so the default range is the current month up to today.
    const QDate today = Clock::Now().date();
    auto dateBox = [this](const char* name, const QDate& date) {
        auto* box = new QDateEdit(date, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setCalendarPopup(true);
        box->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        return box;
    };
    deFrom = dateBox("deFrom", QDate(today.year(), today.month(), 1));
    deTo = dateBox("deTo", today);
    btnFind = new QPushButton(QStringLiteral("查询"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setDefault(true);
    btnLog = new QPushButton(QStringLiteral("操作记录"), this);
    btnLog->setObjectName(QStringLiteral("btnLog"));
    // The button stays disabled until a row with a single known number becomes current.
    btnLog->setEnabled(false);
    sgGaps = new QTableView(this);
    sgGaps->setObjectName(QStringLiteral("sgGaps"));
    m_model = new ListTableModel(this);
    m_model->setColumns({{QStringLiteral("序号"), 50, Qt::AlignHCenter},
                         {QStringLiteral("缺少的单号"), 220, Qt::AlignHCenter},
                         {QStringLiteral("说明"), 220, Qt::AlignLeft}});
    GlobalHelper::SetupListGrid(sgGaps, m_model, 26);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("送货日期:"), this));
    bar->addWidget(deFrom);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(deTo);
    bar->addStretch(1);
    bar->addWidget(btnFind);
    bar->addWidget(btnLog);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(sgGaps, 1);
    layout->addWidget(lblSummary);
    connect(btnFind, &QPushButton::clicked, this, &NumberGapsWindow::btnFindClick);
    connect(btnLog, &QPushButton::clicked, this, &NumberGapsWindow::btnLogClick);
    connect(sgGaps, &QTableView::doubleClicked, this, &NumberGapsWindow::btnLogClick);
    // QStringList::value returns an empty string for a row out of range, so having no current row
    // (-1) also disables the button.
    connect(sgGaps->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        btnLog->setEnabled(!m_rowNumbers.value(current.row()).isEmpty());
    });
    // Runs the first query so the dialog opens showing this month's result.
    btnFindClick();
}

void NumberGapsWindow::btnFindClick()
{
    NumberGaps::Result result;
    QString error;
    // The row list and the button are reset before the query, so a failed read leaves no stale
    // numbers behind the cleared table.
    m_rowNumbers.clear();
    btnLog->setEnabled(false);
    if (!NumberGaps::ForDays(deFrom->date(), deTo->date(), &result, &error)) {
        m_model->clearRows();
        lblSummary->setText(error);
        return;
    }
    QVector<QStringList> rows;
    for (const NumberGaps::Gap& gap : result.gaps) {
        const QString between = QStringLiteral("在 %1 与 %2 之间").arg(gap.after, gap.before);
        // This is the same test as Result::lines: a gap of more than kListedPerGap numbers holds
        // only its two ends and is shown as one range row with its count. Its entry in
        // m_rowNumbers is empty because the row names no single number.
        if (gap.count() > gap.missing.size() && !gap.missing.isEmpty()) {
            rows.append({QStringLiteral("%1 – %2").arg(gap.missing.first().number, gap.missing.last().number),
                         QStringLiteral("共 %1 个，%2").arg(gap.count()).arg(between)});
            m_rowNumbers.append(QString());
            continue;
        }
        for (const NumberGaps::Missing& m : gap.missing) {
            // A deleted number points to the log; any other number names its stored neighbours.
            rows.append({m.number, m.deleted ? QStringLiteral("已删除（见操作记录）") : between});
            // A number whose date part is not known ("A??????0000002") has no log.
            m_rowNumbers.append(m.number.contains(QLatin1Char('?')) ? QString() : m.number);
        }
    }
    m_model->setRows(rows);
    // The missing count includes every number of a range row, not only its two ends.
    QString summary = QStringLiteral("%1 张送货单，缺号 %2 个。").arg(result.notes).arg(result.missingCount());
    // At most the first ten unmatched numbers are named, though the count covers all of them.
    if (!result.unmatched.isEmpty())
        summary += QStringLiteral("另有 %1 张送货单的单号不符合当前的编号规则，未计入：%2")
                       .arg(result.unmatched.size())
                       .arg(result.unmatched.mid(0, 10).join(QStringLiteral("、")));
    lblSummary->setText(summary);
}

NoteLogWindow* NumberGapsWindow::btnLogClick()
{
    // The button and a double click both land here, and both read the current row, not the clicked
    // index.
    const QString number = m_rowNumbers.value(GlobalHelper::CurrentRow(sgGaps));
    if (number.isEmpty())
        return nullptr;
    // The log window is a child of this dialog and deletes itself when closed. The pointer is
    // returned to the caller, or nullptr when the row names no single number.
    auto* window = new NoteLogWindow(number, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}
