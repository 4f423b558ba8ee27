#pragma once
#include <QDialog>

class ListTableModel;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

// "单号缺号": the running numbers missing among the notes of a period, by the current
// numbering scheme (NumberGaps).
class NumberGapsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit NumberGapsWindow(QWidget* parent = nullptr);

    QDateEdit* deFrom = nullptr;
    QDateEdit* deTo = nullptr;
    QPushButton* btnFind = nullptr;
    QTableView* sgGaps = nullptr;
    QLabel* lblSummary = nullptr;
    ListTableModel* model() const { return m_model; }

public Q_SLOTS:
    void btnFindClick();

private:
    ListTableModel* m_model = nullptr;
};
