#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "数据库连接": which database this workstation works on — the embedded file of the
// Data folder, or a PostgreSQL server shared by several workstations. Writes Config.ini;
// the choice takes effect at the next start.
class TfrmDatabaseConnection : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDatabaseConnection(QWidget* parent = nullptr);

    QComboBox* cbKind = nullptr;
    QLineEdit* edtServer = nullptr;
    QLineEdit* edtDatabase = nullptr;
    QLineEdit* edtUser = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* btnTest = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;

    // Fills the boxes from Config.ini.
    void FormShow();
    // True once the settings were saved (the program must start again).
    bool saved() const { return m_saved; }
    // Shown before the program has started: saving connects at once, no restart.
    void setAtStart(bool atStart) { m_atStart = atStart; }

public Q_SLOTS:
    void cbKindChange();
    void btnTestClick();
    void btnSaveClick();

private:
    bool m_saved = false;
    bool m_atStart = false;
};
