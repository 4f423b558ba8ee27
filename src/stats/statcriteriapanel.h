#pragma once
#include "stats/statcriteria.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// "统计条件": the criteria panel both statistics windows share, with its controls and
// the configuration keys behind its switches and display style.
class StatCriteriaPanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit StatCriteriaPanel(QWidget* parent = nullptr);

    // The display style from StatShowStyle, the dates from the first of the current month
    // to today, the four switches from their keys, both name lists read again with
    // nothing selected. The export button keeps its state.
    void LoadConditions();
    // Selects the stored display style without running cbShowStyleChange.
    void SelectStoredShowStyle();

    StatCriteria criteria() const;
    int showStyle() const;

    QCheckBox* chkDeliveryDate = nullptr;
    QDateEdit* deBegein = nullptr;
    QLabel* lblTo = nullptr;
    QDateEdit* deEnd = nullptr;
    QCheckBox* chkDeliveryNO = nullptr;
    QLineEdit* edtDeliveryNO = nullptr;
    QCheckBox* chkCustomerName = nullptr;
    QComboBox* cbCustomerName = nullptr;
    QToolButton* imgRefreshCustomerName = nullptr;
    QCheckBox* chkCreateRealName = nullptr;
    QComboBox* cbCreateRealName = nullptr;
    QToolButton* imgRefreshCreateRealName = nullptr;
    QLabel* lblShowStyle = nullptr;
    QComboBox* cbShowStyle = nullptr;
    QPushButton* btnExportExcel = nullptr;
    QPushButton* btnStat = nullptr;

public Q_SLOTS:
    void chkDeliveryDateClick(bool checked);
    void chkDeliveryNOClick(bool checked);
    void chkCustomerNameClick(bool checked);
    void chkCreateRealNameClick(bool checked);
    void imgRefreshCustomerNameClick();
    void imgRefreshCreateRealNameClick();
    void cbShowStyleChange(int index);

Q_SIGNALS:
    // The user chose another display style (after the key is written).
    void showStyleChanged(int style);

private:
    void loadSwitch(QCheckBox* box, const QString& key);
};
