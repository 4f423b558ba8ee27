#pragma once
#include "delivery/note.h"
#include "core/secondarywindow.h"

class HintLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "送货单号": the number scheme (custom prefix, date part, running number of the next
// note) with a preview of the resulting number.
class TfrmDeliveryNO : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmDeliveryNO(QWidget* parent = nullptr);

    QLabel* lbl1 = nullptr;
    QCheckBox* chkNOPreCustom = nullptr;
    QLineEdit* edtNOPreCustom = nullptr;
    QCheckBox* chkNOPreDate = nullptr;
    QLineEdit* edtNOPreDate = nullptr;
    QLabel* lbl2 = nullptr;
    QLineEdit* edtBeginNum = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* lblPreview = nullptr;
    HintLabel* lblMsg = nullptr;
    QPushButton* btnSave = nullptr;

Q_SIGNALS:
    // The scheme was saved: the main window fetches its next number again.
    void schemeSaved();

public Q_SLOTS:
    void chkNOPreCustomClick();
    void btnSaveClick();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool edtBeginNumKeyPress(QKeyEvent* event);
    MyHelper::NumberScheme schemeOnScreen() const;
};
