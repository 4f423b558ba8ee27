/*
 * Declares the account management window: its widgets as public members, the slots for the buttons
 * and the table, and the selected row's id and user name. sgListClick fills that selection, and
 * update and delete use it. FormShow overrides the secondary window's show step to reset the
 * columns and reload the table.
 */
#pragma once
#include "core/secondarywindow.h"
#include "users/accountstore.h"

#include <optional>

class HintLabel;
class ListTableModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "用户管理": the accounts of tb_User, changed within the rights of the signed-in role.
class TfrmUser : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmUser(QWidget* parent = nullptr);

    QGroupBox* gbCtrl = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* edtUserName = nullptr;
    QLabel* lbl1 = nullptr;
    QLineEdit* edtRealName = nullptr;
    QLabel* lbl2 = nullptr;
    QLineEdit* edtPWD = nullptr;
    QLabel* lbl3 = nullptr;
    QLineEdit* edtConfPWD = nullptr;
    QLabel* lbl5 = nullptr;
    QComboBox* cbStatus = nullptr;
    QLabel* lbl4 = nullptr;
    QComboBox* cbPower = nullptr;
    QLabel* lbl6 = nullptr;
    HintLabel* lblMsg = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClean = nullptr;
    QGroupBox* gbList = nullptr;
    QTableView* sgList = nullptr;
    // The model behind sgList, created with the window as its parent.
    ListTableModel* sgListModel = nullptr;

public Q_SLOTS:
    void sgListClick();
    void btnAddClick();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnCleanClick();

protected:
    void FormShow() override;

private:
    void InitGrid();
    void LoadUsers();
    // Reads the boxes and has them checked; shows the refusal and focuses its box.
    bool CheckInput(bool isNew, Account* account, std::optional<QString>* password);
    void ResetInput();
    void showMessage(const QString& message);

    // The selected row.
    QString m_selectedId;
    // Passed to RightsFor on each click; ResetInput clears it together with the id.
    QString m_selectedUserName;
};
