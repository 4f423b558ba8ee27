#pragma once
#include <QDialog>

class ListTableModel;
class NoteLogWindow;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

// "单号缺号": the running numbers missing among the notes of a period, by the current
// numbering scheme (NumberGaps). 操作记录 (or a double click) shows the log of a single
// number, a deleted note's included.
class NumberGapsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit NumberGapsWindow(QWidget* parent = nullptr);

    QDateEdit* deFrom = nullptr;
    QDateEdit* deTo = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnLog = nullptr;
    QTableView* sgGaps = nullptr;
    QLabel* lblSummary = nullptr;
    ListTableModel* model() const { return m_model; }

public Q_SLOTS:
    void btnFindClick();
    // Opens the log of the number in the current row; none for a row of several numbers.
    NoteLogWindow* btnLogClick();

private:
    ListTableModel* m_model = nullptr;
    QStringList m_rowNumbers; // per row: its number, or empty for a run of numbers
};
