/*
 * Filters a table model's rows by the text of a line edit. setRows builds one folded search string
 * per row from the chosen columns plus optional extra text. apply runs on every text change, hands
 * the matching rows to the model and emits found and total counts. The last needle and its matches
 * are kept, so typing more rescans only those rows.
 */
#include "core/listfind.h"

#include "core/listtablemodel.h"
#include "core/notesearch.h"

#include <QLineEdit>

namespace {
// Typed by no one into a one-line box: no text found runs from one cell into the next.
const QChar kBreak = QLatin1Char('\n');
}

ListFind::ListFind(QLineEdit* box, ListTableModel* model, QVector<int> columns, QObject* parent)
    : QObject(parent)
    , m_box(box)
    , m_model(model)
    , m_columns(std::move(columns))
{
    connect(m_box, &QLineEdit::textChanged, this, &ListFind::apply);
}

void ListFind::setRows(QVector<QStringList> rows, const QStringList& extra)
{
    m_rows = std::move(rows);
    m_haystacks.clear();
    m_haystacks.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        QString text;
        for (int c : m_columns) {
            text += m_rows.at(r).value(c);
            // The break keeps a match from spanning two cells, for example "ab" across the cells
            // "a" and "b".
            text += kBreak;
        }
        if (r < extra.size())
            text += extra.at(r);
        m_haystacks << NoteSearch::Fold(text);
    }
    // Forgetting the old needle forces the next apply to scan every row, since the kept matches
    // index the old rows.
    m_needle.clear();
    m_shown.clear();
    apply();
}

void ListFind::apply()
{
    const QString needle = NoteSearch::Fold(m_box->text()).trimmed();
    if (needle.isEmpty()) {
        m_needle.clear();
        m_shown.clear();
        m_model->setRows(m_rows);
        Q_EMIT filtered(int(m_rows.size()), int(m_rows.size()));
        return;
    }
    // A longer text can only be in the rows the shorter one found.
    const bool narrowing = !m_needle.isEmpty() && needle.contains(m_needle);
    QVector<int> found;
    if (narrowing) {
        for (int r : std::as_const(m_shown))
            if (m_haystacks.at(r).contains(needle))
                found << r;
    } else {
        for (int r = 0; r < m_haystacks.size(); ++r)
            if (m_haystacks.at(r).contains(needle))
                found << r;
    }
    m_needle = needle;
    m_shown = found;
    QVector<QStringList> rows;
    rows.reserve(found.size());
    for (int r : std::as_const(found))
        rows << m_rows.at(r);
    m_model->setRows(std::move(rows));
    Q_EMIT filtered(int(found.size()), int(m_rows.size()));
}
