#pragma once
#include <QObject>
#include <QStringList>
#include <QVector>

class ListTableModel;
class QLabel;
class QLineEdit;

// The 查找 box of a long list (客户信息, 产品信息, 客户余额): as the user types, the list
// shows only the rows holding the text in any of the chosen cells (and the extra text a
// window gives a row, such as a customer's code in the balances), letters in any case,
// full-width as half-width. The rows are the window's own, read once per loading: no key
// asks the database, so a key costs a pass over texts in memory. A longer text looks
// only through the rows the shorter one found.
class ListFind : public QObject
{
    Q_OBJECT
public:
    // columns: the row cells (0 is the model's column 1) looked through.
    ListFind(QLineEdit* box, ListTableModel* model, QVector<int> columns, QObject* parent = nullptr);

    // The window's rows as read; extra (when not empty) holds one more text per row.
    void setRows(QVector<QStringList> rows, const QStringList& extra = {});
    int total() const { return int(m_rows.size()); }
    int shown() const { return int(m_shown.size()); }
    bool isFiltering() const { return !m_needle.isEmpty(); }
    // Runs the box's text against the rows now (the box runs it on every change).
    void apply();

Q_SIGNALS:
    // The list shows other rows now.
    void filtered(int shown, int total);

private:
    QLineEdit* m_box = nullptr;
    ListTableModel* m_model = nullptr;
    QVector<int> m_columns;
    QVector<QStringList> m_rows;
    QStringList m_haystacks; // per row, the folded texts looked through
    QVector<int> m_shown;    // rows the needle found, in list order
    QString m_needle;        // folded
};
