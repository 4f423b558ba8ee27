/*
 * Shows one note number's log in a dialog: the constructor builds a table over a ListTableModel
 * and a summary label, then LoadLog fills both from NoteLog::EntriesOf, and it can be called again
 * to refresh them.
 */
#include "delivery/notelogwindow.h"

#include "core/listtablemodel.h"
#include "delivery/notestore.h"
#include "delivery/notelist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

NoteLogWindow::NoteLogWindow(const QString& deliveryNo, QWidget* parent)
    : QDialog(parent), m_deliveryNo(deliveryNo)
{
    setObjectName(QStringLiteral("NoteLogWindow"));
    setWindowTitle(QStringLiteral("操作记录 - 送货单 %1").arg(deliveryNo));
    resize(640, 360);
    lblNote = new QLabel(this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    sgLog = new QTableView(this);
    sgLog->setObjectName(QStringLiteral("sgLog"));
    m_model = new ListTableModel(this);
    m_model->setColumns({{QStringLiteral("序号"), 50, Qt::AlignHCenter},
                         {QStringLiteral("时间"), 150, Qt::AlignHCenter},
                         {QStringLiteral("操作"), 60, Qt::AlignHCenter},
                         {QStringLiteral("说明"), 240, Qt::AlignLeft},
                         {QStringLiteral("操作人员"), 90, Qt::AlignLeft}});
    GlobalHelper::SetupListGrid(sgLog, m_model, 26);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblNote, 1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sgLog, 1);
    layout->addLayout(buttons);
    // Runs last, once the model and the label exist, since LoadLog writes to both.
    LoadLog();
}

void NoteLogWindow::LoadLog()
{
    QVector<QStringList> rows;
    // A log that cannot be read yields no entries, so it shows the same as a number with no
    // records.
    const QVector<NoteLog::Entry> entries = NoteLog::EntriesOf(m_deliveryNo);
    for (const NoteLog::Entry& e : entries)
        rows.append({NoteList::DisplayDate(e.when), e.action, e.detail, e.operatorName});
    m_model->setRows(rows);
    // The log outlives the note: a number opened from 单号缺号 may have no note any more.
    const bool gone = !entries.isEmpty() && entries.last().action == NoteLog::kDeleted;
    // Three cases: no rows at all, newest action a deletion, or just the row count.
    lblNote->setText(rows.isEmpty() ? QStringLiteral("这个单号没有操作记录。")
                     : gone         ? QStringLiteral("共 %1 条记录，送货单已删除").arg(rows.size())
                                    : QStringLiteral("共 %1 条记录").arg(rows.size()));
}
