#pragma once
#include "core/secondarywindow.h"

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
    bool CheckInput();
    void ResetInput();
    void showMessage(const QString& message);

    // The selected row.
    QString m_selectedId;
    QString m_selectedUserName;
    // The validated input.
    QString m_userName, m_realName, m_password, m_power, m_status;
};
