#pragma once
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QFrame;

// The first window of every run: a borderless full-screen window with the sign-in box
// in its centre. Accepted only when a valid account signed in.
class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);

    QLabel* imgBackground = nullptr;
    QFrame* spnlLoginUI = nullptr;
    QLabel* imgLoginUI = nullptr;
    QLabel* sLabel1 = nullptr;
    QLabel* sLabel2 = nullptr;
    QComboBox* cbUserName = nullptr;
    QLabel* sLabel3 = nullptr;
    QLineEdit* edtPWD = nullptr;
    QLabel* imgLogin = nullptr;
    QLabel* imgExit = nullptr;
    QLabel* lblConnection = nullptr;
    // What the link 数据库连接… opens (on a server only; the window lives elsewhere).
    void setConnectionSettingsAction(std::function<void()> open);
    // Set when signing in stopped on a damaged database file: what the user is told.
    QString damageFound() const { return m_damageFound; }

public Q_SLOTS:
    void actLoginExecute();
    void imgExitClick();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    bool handleKey(int key);
    std::function<void()> m_openConnectionSettings;
    QString m_damageFound;
    bool m_drawn = false;
};

// Shows the sign-in window modally; true only after a successful sign-in. When the start's
// check of a large database file found damage by the time of signing in, false with
// *damageFound set to what the user is told.
bool ShowLoginForm(std::function<void()> openConnectionSettings = {}, QString* damageFound = nullptr);
