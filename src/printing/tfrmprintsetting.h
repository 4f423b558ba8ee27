#pragma once
#include "core/secondarywindow.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class HintCountdown;
class QTimer;
class QToolButton;

// "打印设置": the page content every printed note shares (logo, title, bottom remark, in
// tb_PrintSetting) and the copy settings (orientation, sets, copies and their labels,
// in Config.ini). The controls are filled once, when the window is created.
class TfrmPrintSetting : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmPrintSetting(QWidget* parent = nullptr);

    QTabWidget* pcSetting = nullptr;
    // "基本信息"
    QLabel* imgLogo = nullptr;
    QLineEdit* edtLogo = nullptr;
    QToolButton* imgSelectLogo = nullptr;
    QLineEdit* edtRecepitTitle = nullptr;
    QPlainTextEdit* mmBottomRemark = nullptr;
    QPushButton* btnSaveBase = nullptr;
    // "多联打印"
    QRadioButton* rbtnPortrait = nullptr;
    QRadioButton* rbtnLandscape = nullptr;
    QLineEdit* edtPrintCopies = nullptr;
    QCheckBox* chkLian1 = nullptr;
    QLineEdit* edtLian1 = nullptr;
    QCheckBox* chkLian2 = nullptr;
    QLineEdit* edtLian2 = nullptr;
    QCheckBox* chkLian3 = nullptr;
    QLineEdit* edtLian3 = nullptr;
    // Per copy: "不打印单价和金额" (Config.ini NoPriceCopies).
    QCheckBox* chkNoPrice1 = nullptr;
    QCheckBox* chkNoPrice2 = nullptr;
    QCheckBox* chkNoPrice3 = nullptr;
    QDoubleSpinBox* edtMinFontSize = nullptr; // "最小字号"
    QComboBox* cbCapitalStyle = nullptr;      // "金额大写样式": 逐位 / 财务
    QCheckBox* chkPrintQRCode = nullptr;      // "打印二维码" (Config.ini PrintQRCode)
    QPushButton* btnSaveLian = nullptr;
    // "打印机校准"
    QComboBox* cbPrinter = nullptr;
    QDoubleSpinBox* edtOffsetX = nullptr;
    QDoubleSpinBox* edtOffsetY = nullptr;
    QDoubleSpinBox* edtScale = nullptr;
    QComboBox* cbCalibrationPaper = nullptr;
    QPushButton* btnPrintCalibration = nullptr;
    QPushButton* btnSavePrinter = nullptr;
    // "模板打印机": the printer each template was last printed on (Config.ini of this
    // workstation), preselected when it prints again; read afresh at every showing.
    QTableWidget* sgTemplatePrinter = nullptr;
    QPushButton* btnSaveTemplatePrinter = nullptr;
    QTimer* tmrAutoHideMsg = nullptr;

    // The last logo path loaded from the database or chosen with the picker.
    const QString& currentLogoPath() const { return m_logoPath; }
    int tag() const;

public Q_SLOTS:
    void imgSelectLogoClick();
    void btnSaveBaseClick();
    void btnSaveLianClick();
    void chkLian2Click();
    void chkLian3Click();
    void tmrAutoHideMsgTimer();
    void loadPrinterAdjustment(const QString& printerName);
    void btnSavePrinterClick();
    void btnPrintCalibrationClick();
    // The standard papers and those of the printer only.
    void loadCalibrationPapers(const QString& printerName);
    void LoadTemplatePrinters();
    void btnSaveTemplatePrinterClick();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadSettings();
    void showLogo(const QString& path);
    void showSaved(bool ok);

    QString m_logoPath;
    HintCountdown* m_countdown = nullptr;
};
