#pragma once
#include "masterdata/tfrmbaseform.h"

// What the product units and remarks windows share: they list, add, rename and delete
// the names of one table and differ only in the values given here.
class NameListWindow : public TfrmBaseForm
{
    Q_OBJECT
public:
    NameListWindow(const QString& table, const QString& caption, const QString& columnTitle, int columnWidth,
                   QWidget* parent = nullptr);

    QString table() const { return m_table; }
    QString pickedId() const { return m_pickedId; }

public Q_SLOTS:
    void btnAddClick();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnCleanClick();
    void sgListClick();

protected:
    void FormShow() override;

private:
    void InitGrid();
    // Reads the name box and has it checked; shows the refusal and focuses the box.
    bool CheckInput(bool isNew);
    void ClearInput();
    void reload();

    const QString m_table;
    const QString m_columnTitle;
    const int m_columnWidth;
    QString m_pickedId;
    QString m_currentName;
};
