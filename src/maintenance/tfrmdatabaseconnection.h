#pragma once
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "数据库连接": which database this workstation works on — the embedded file of the
// Data folder, or a PostgreSQL server shared by several workstations, and how the
// connection is protected (TLS). Writes Config.ini, which never holds a user or a
// password: the name and password typed here only test the connection or, as the
// database owner's, set the server database up once; they are forgotten afterwards.
// The choice takes effect at the next start.
class TfrmDatabaseConnection : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDatabaseConnection(QWidget* parent = nullptr);

    QComboBox* cbKind = nullptr;
    QLineEdit* edtServer = nullptr;
    QLineEdit* edtDatabase = nullptr;
    QComboBox* cbSslMode = nullptr;
    QLineEdit* edtRootCert = nullptr;
    QPushButton* btnRootCert = nullptr;
    QLabel* lblTarget = nullptr; // which server and how, as the settings stand
    QLineEdit* edtUser = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* btnTest = nullptr;
    QPushButton* btnSetup = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;

    // Fills the boxes from Config.ini.
    void FormShow();
    // True once the settings were saved (the program must start again).
    bool saved() const { return m_saved; }
    // Shown before the program has started: saving connects at once, no restart.
    void setAtStart(bool atStart) { m_atStart = atStart; }
    // Asks for admin's new password when the server is set up (a dialog; tests answer
    // it themselves). A null text leaves the password as it is.
    std::function<QString()> askAdminPassword;

public Q_SLOTS:
    void cbKindChange();
    void btnTestClick();
    void btnSetupClick();
    void btnSaveClick();
    void showTarget();

private:
    bool m_saved = false;
    bool m_atStart = false;
};
