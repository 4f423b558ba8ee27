#pragma once
#include <QDialog>

class ListTableModel;
class QLabel;
class QPushButton;
class QTableView;

// "操作记录": what happened to one note, oldest first (made, changed, printed and
// reprinted, exported, voided, restored, deleted), by whom and when. Opened by number, so
// a deleted note's log can be read too.
class NoteLogWindow : public QDialog
{
    Q_OBJECT
public:
    explicit NoteLogWindow(const QString& deliveryNo, QWidget* parent = nullptr);

    QLabel* lblNote = nullptr;
    QTableView* sgLog = nullptr;
    QPushButton* btnClose = nullptr;
    ListTableModel* model() const { return m_model; }

    // Reads the note's log again.
    void LoadLog();

private:
    QString m_deliveryNo;
    ListTableModel* m_model = nullptr;
};
