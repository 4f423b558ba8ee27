/*
 * Builds the criteria group box both statistics windows share: four check boxes that each enable
 * their own controls, two refreshable name lists, the display style list, and the export and
 * statistic buttons, laid out in a three-row grid. Each toggle enables its controls and writes its
 * switch key through StatSettings. A style change writes the style key, enables export only for
 * the figures style and emits showStyleChanged. LoadConditions restores the panel from the stored
 * keys, and criteria() then reads the controls into a StatCriteria.
 */
#include "stats/statcriteriapanel.h"

#include "core/clock.h"
#include "core/combohelper.h"
#include "stats/statsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

namespace {

// Every date edit shows the same yyyy/MM/dd format and a calendar popup.
QDateEdit* makeDateEdit(QWidget* parent, const char* name)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edit->setCalendarPopup(true);
    edit->setMinimumWidth(120);
    return edit;
}

QToolButton* makeRefresh(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(QStyle::SP_BrowserReload));
    button->setToolTip(QStringLiteral("刷新"));
    button->setAutoRaise(true);
    return button;
}

// The name lists cannot be typed into, so criteria() only ever gets a listed name or nothing.
QComboBox* makeNameList(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    combo->setMinimumWidth(180);
    combo->setMaxVisibleItems(20);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

} // namespace

StatCriteriaPanel::StatCriteriaPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("统计条件"), parent)
{
    setObjectName(QStringLiteral("gbCondition"));

    // The date boxes stand between "送货日期:" and "至" and after it, as on the printed form.
    chkDeliveryDate = new QCheckBox(QStringLiteral("送货日期:"), this);
    chkDeliveryDate->setObjectName(QStringLiteral("chkDeliveryDate"));
    // The object names are kept exactly as given, since they match the members of the same names.
    deBegein = makeDateEdit(this, "deBegein");
    lblTo = new QLabel(QStringLiteral("至"), this);
    deEnd = makeDateEdit(this, "deEnd");

    chkDeliveryNO = new QCheckBox(QStringLiteral("送货单号:"), this);
    chkDeliveryNO->setObjectName(QStringLiteral("chkDeliveryNO"));
    edtDeliveryNO = new QLineEdit(this);
    edtDeliveryNO->setObjectName(QStringLiteral("edtDeliveryNO"));

    chkCustomerName = new QCheckBox(QStringLiteral("客户名称:"), this);
    chkCustomerName->setObjectName(QStringLiteral("chkCustomerName"));
    cbCustomerName = makeNameList(this, "cbCustomerName");
    imgRefreshCustomerName = makeRefresh(this, "imgRefreshCustomerName");

    chkCreateRealName = new QCheckBox(QStringLiteral("制单人员:"), this);
    chkCreateRealName->setObjectName(QStringLiteral("chkCreateRealName"));
    cbCreateRealName = makeNameList(this, "cbCreateRealName");
    imgRefreshCreateRealName = makeRefresh(this, "imgRefreshCreateRealName");

    lblShowStyle = new QLabel(QStringLiteral("显示方式:"), this);
    cbShowStyle = new QComboBox(this);
    cbShowStyle->setObjectName(QStringLiteral("cbShowStyle"));
    // Each item's index is the style value that is stored, compared with StatSettings::Figures and
    // passed on in showStyleChanged, so the order of the items carries meaning.
    cbShowStyle->addItems({QStringLiteral("数值显示"), QStringLiteral("条型图表"), QStringLiteral("饼型图表"),
                           QStringLiteral("折线图表"), QStringLiteral("区域图表"), QStringLiteral("点型图表")});

    btnExportExcel = new QPushButton(QStringLiteral("导出Excel"), this);
    btnExportExcel->setObjectName(QStringLiteral("btnExportExcel"));
    btnStat = new QPushButton(QStringLiteral("统计"), this);
    btnStat->setObjectName(QStringLiteral("btnStat"));
    QFont bold = btnStat->font();
    bold.setBold(true);
    btnStat->setFont(bold);
    btnStat->setDefault(true);
    for (QPushButton* b : {btnExportExcel, btnStat})
        b->setMinimumSize(96, 30);

    auto* dates = new QHBoxLayout;
    dates->addWidget(deBegein);
    dates->addWidget(lblTo);
    dates->addWidget(deEnd);
    dates->addStretch();
    auto* customer = new QHBoxLayout;
    customer->addWidget(cbCustomerName, 1);
    customer->addWidget(imgRefreshCustomerName);
    auto* maker = new QHBoxLayout;
    maker->addWidget(cbCreateRealName, 1);
    maker->addWidget(imgRefreshCreateRealName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExportExcel);
    buttons->addWidget(btnStat);

    // Row 0 holds the date and number criteria, row 1 the two name lists, and row 2 the style and
    // the buttons. Columns 1 and 3 take up any extra width.
    auto* grid = new QGridLayout(this);
    grid->addWidget(chkDeliveryDate, 0, 0);
    grid->addLayout(dates, 0, 1);
    grid->addWidget(chkDeliveryNO, 0, 2);
    grid->addWidget(edtDeliveryNO, 0, 3);
    grid->addWidget(chkCustomerName, 1, 0);
    grid->addLayout(customer, 1, 1);
    grid->addWidget(chkCreateRealName, 1, 2);
    grid->addLayout(maker, 1, 3);
    grid->addWidget(lblShowStyle, 2, 0, Qt::AlignRight);
    grid->addWidget(cbShowStyle, 2, 1, Qt::AlignLeft);
    grid->addLayout(buttons, 2, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Tab order runs row by row, left to right, as the grid reads.
    setTabOrder(chkDeliveryDate, deBegein);
    setTabOrder(deBegein, deEnd);
    setTabOrder(deEnd, chkDeliveryNO);
    setTabOrder(chkDeliveryNO, edtDeliveryNO);
    setTabOrder(edtDeliveryNO, chkCustomerName);
    setTabOrder(chkCustomerName, cbCustomerName);
    setTabOrder(cbCustomerName, imgRefreshCustomerName);
    setTabOrder(imgRefreshCustomerName, chkCreateRealName);
    setTabOrder(chkCreateRealName, cbCreateRealName);
    setTabOrder(cbCreateRealName, imgRefreshCreateRealName);
    setTabOrder(imgRefreshCreateRealName, cbShowStyle);
    setTabOrder(cbShowStyle, btnExportExcel);
    setTabOrder(btnExportExcel, btnStat);

    // These follow toggled rather than clicked, so a setChecked from loadSwitch runs the same
    // handlers as a click.
    connect(chkDeliveryDate, &QCheckBox::toggled, this, &StatCriteriaPanel::chkDeliveryDateClick);
    connect(chkDeliveryNO, &QCheckBox::toggled, this, &StatCriteriaPanel::chkDeliveryNOClick);
    connect(chkCustomerName, &QCheckBox::toggled, this, &StatCriteriaPanel::chkCustomerNameClick);
    connect(chkCreateRealName, &QCheckBox::toggled, this, &StatCriteriaPanel::chkCreateRealNameClick);
    connect(imgRefreshCustomerName, &QToolButton::clicked, this, &StatCriteriaPanel::imgRefreshCustomerNameClick);
    connect(imgRefreshCreateRealName, &QToolButton::clicked, this,
            &StatCriteriaPanel::imgRefreshCreateRealNameClick);
    // currentIndexChanged also fires on programmatic changes; SelectStoredShowStyle blocks it for
    // that reason.
    connect(cbShowStyle, &QComboBox::currentIndexChanged, this, &StatCriteriaPanel::cbShowStyleChange);
}

void StatCriteriaPanel::chkDeliveryDateClick(bool checked)
{
    deBegein->setEnabled(checked);
    deEnd->setEnabled(checked);
    // The key is written on every toggle, including the ones loadSwitch causes while loading.
    StatSettings::SetSwitch(StatSettings::kDeliveryDate, checked);
}

void StatCriteriaPanel::chkDeliveryNOClick(bool checked)
{
    edtDeliveryNO->setEnabled(checked);
    StatSettings::SetSwitch(StatSettings::kDeliveryNO, checked);
}

void StatCriteriaPanel::chkCustomerNameClick(bool checked)
{
    cbCustomerName->setEnabled(checked);
    StatSettings::SetSwitch(StatSettings::kCustomerName, checked);
}

void StatCriteriaPanel::chkCreateRealNameClick(bool checked)
{
    cbCreateRealName->setEnabled(checked);
    StatSettings::SetSwitch(StatSettings::kCreateRealName, checked);
}

// Refreshing reads the list again from the bind helper.
void StatCriteriaPanel::imgRefreshCustomerNameClick() { MyHelper::BindCustomerComboBox(cbCustomerName); }

void StatCriteriaPanel::imgRefreshCreateRealNameClick() { MyHelper::BindUserComboBox(cbCreateRealName); }

void StatCriteriaPanel::cbShowStyleChange(int index)
{
    StatSettings::SetShowStyle(index);
    // Only the figures style, index 0, can be exported to Excel.
    btnExportExcel->setEnabled(index == StatSettings::Figures);
    Q_EMIT showStyleChanged(index);
}

void StatCriteriaPanel::SelectStoredShowStyle()
{
    // Blocked, so restoring the style neither writes the key back, nor changes the export button,
    // nor emits showStyleChanged.
    const QSignalBlocker blocker(cbShowStyle);
    cbShowStyle->setCurrentIndex(StatSettings::ShowStyle());
}

// A box not matched among the first three is handled as chkCreateRealName.
void StatCriteriaPanel::loadSwitch(QCheckBox* box, const QString& key)
{
    const bool on = StatSettings::Switch(key);
    if (box->isChecked() == on) {
        // No toggle comes from an unchanged box: enable its controls and write the key
        // back here, as ticking it from the stored value would.
        if (box == chkDeliveryDate)
            chkDeliveryDateClick(on);
        else if (box == chkDeliveryNO)
            chkDeliveryNOClick(on);
        else if (box == chkCustomerName)
            chkCustomerNameClick(on);
        else
            chkCreateRealNameClick(on);
    } else {
        // A change of state emits toggled, and its handler enables the controls and writes the
        // key.
        box->setChecked(on);
    }
}

void StatCriteriaPanel::LoadConditions()
{
    SelectStoredShowStyle();
    // The range is reset on every load, from the first of the current month to today by
    // Clock::Now.
    const QDate today = Clock::Now().date();
    deBegein->setDate(QDate(today.year(), today.month(), 1));
    deEnd->setDate(today);
    loadSwitch(chkDeliveryDate, StatSettings::kDeliveryDate);
    loadSwitch(chkDeliveryNO, StatSettings::kDeliveryNO);
    loadSwitch(chkCustomerName, StatSettings::kCustomerName);
    // Each list is bound after its switch is loaded, so the handler has already set whether the
    // list is enabled.
    MyHelper::BindCustomerComboBox(cbCustomerName);
    loadSwitch(chkCreateRealName, StatSettings::kCreateRealName);
    MyHelper::BindUserComboBox(cbCreateRealName);
}

StatCriteria StatCriteriaPanel::criteria() const
{
    StatCriteria c;
    c.useDate = chkDeliveryDate->isChecked();
    c.begin = deBegein->date();
    c.end = deEnd->date();
    c.useNumber = chkDeliveryNO->isChecked();
    c.number = edtDeliveryNO->text();
    c.useCustomer = chkCustomerName->isChecked();
    // An index of -1 means nothing is chosen; the empty name then sets no limit, as limitsCustomer
    // requires a non-empty name.
    c.customer = cbCustomerName->currentIndex() >= 0 ? cbCustomerName->currentText() : QString();
    c.useMaker = chkCreateRealName->isChecked();
    c.maker = cbCreateRealName->currentIndex() >= 0 ? cbCreateRealName->currentText() : QString();
    return c;
}

// With no item selected (index -1), this reads as style 0, the figures style.
int StatCriteriaPanel::showStyle() const { return qMax(0, cbShowStyle->currentIndex()); }
