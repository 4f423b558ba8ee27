/*
 * Builds the print settings window as four tabs: the page content shared by printed notes, the
 * multi-copy options, per-printer calibration, and the printer remembered for each template. Each
 * tab has its own save button, which writes only that tab's controls through the Printing
 * functions. The constructor loads every tab once all widgets exist, and FormShow reloads the
 * template-printer table at each showing. Save results appear in the caption with the time until
 * the HintCountdown's rest signal restores kCaption. An event filter makes the first-copy box
 * read-only and turns a click on the logo preview into the picker.
 */
#include "printing/tfrmprintsetting.h"

#include <QDoubleSpinBox>

#include <QComboBox>

#include "printing/report/reportprinter.h"

#include "printing/printerpapers.h"

#include "core/hintcountdown.h"

#include "core/clock.h"
#include "core/datafolder.h"
#include "core/searchfilehelper.h"
#include "core/globalhelper.h"
#include "printing/printjob.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QHeaderView>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The plain caption, set at creation and put back by the countdown after a save message.
const QString kCaption = QStringLiteral("打印设置");
}

TfrmPrintSetting::TfrmPrintSetting(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmPrintSetting"));
    setWindowTitle(kCaption);
    // A fixed single border: system menu, minimise and close only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    pcSetting = new QTabWidget(this);
    pcSetting->setObjectName(QStringLiteral("pcSetting"));

    // "基本信息"
    auto* tsBase = new QWidget(pcSetting);
    // Labels sit in column 0 and controls in column 1; the remark label and editor span both
    // columns.
    auto* base = new QGridLayout(tsBase);
    auto* lblLogoPreview = new QLabel(QStringLiteral("LOGO\n预览图:"), tsBase);
    lblLogoPreview->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    imgLogo = new QLabel(tsBase);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    // The preview is a fixed 190 × 70 box, and scaled contents stretch any logo to fill it,
    // whatever its proportions.
    imgLogo->setFixedSize(190, 70);
    imgLogo->setScaledContents(true);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    imgLogo->setCursor(Qt::PointingHandCursor);
    // Clicks on the preview are handled in eventFilter, which opens the picker on release.
    imgLogo->installEventFilter(this);
    edtLogo = new QLineEdit(tsBase);
    edtLogo->setObjectName(QStringLiteral("edtLogo"));
    imgSelectLogo = new QToolButton(tsBase);
    imgSelectLogo->setObjectName(QStringLiteral("imgSelectLogo"));
    imgSelectLogo->setFixedSize(24, 24);
    imgSelectLogo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    imgSelectLogo->setToolTip(QStringLiteral("选择图片"));
    imgSelectLogo->setAutoRaise(true);
    // Default title, replaced by LoadSettings only when the page content loads.
    edtRecepitTitle = new QLineEdit(QStringLiteral("收 款 收 据"), tsBase);
    edtRecepitTitle->setObjectName(QStringLiteral("edtRecepitTitle"));
    mmBottomRemark = new QPlainTextEdit(tsBase);
    mmBottomRemark->setObjectName(QStringLiteral("mmBottomRemark"));
    mmBottomRemark->setPlainText(QStringLiteral(" "));
    // With no wrapping, the editor shows the remark's lines exactly as they will be saved, and
    // long lines scroll sideways instead.
    mmBottomRemark->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmBottomRemark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmBottomRemark->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus out of the editor instead of inserting a tab character.
    mmBottomRemark->setTabChangesFocus(true);
    btnSaveBase = new QPushButton(QStringLiteral("保存"), tsBase);
    btnSaveBase->setObjectName(QStringLiteral("btnSaveBase"));
    btnSaveBase->setDefault(true);

    auto* logoRow = new QHBoxLayout;
    logoRow->addWidget(edtLogo, 1);
    logoRow->addWidget(imgSelectLogo);
    auto* lblRemark = new QLabel(QStringLiteral("下方备注: 如地址、电话等显示于收据最下方 "), tsBase);
    base->addWidget(lblLogoPreview, 0, 0);
    base->addWidget(imgLogo, 0, 1, Qt::AlignLeft);
    base->addWidget(new QLabel(QStringLiteral("LOGO:"), tsBase), 1, 0, Qt::AlignRight);
    base->addLayout(logoRow, 1, 1);
    base->addWidget(new QLabel(QStringLiteral("收据标题:"), tsBase), 2, 0, Qt::AlignRight);
    base->addWidget(edtRecepitTitle, 2, 1);
    base->addWidget(lblRemark, 3, 0, 1, 2);
    base->addWidget(mmBottomRemark, 4, 0, 1, 2);
    base->addWidget(btnSaveBase, 5, 1, Qt::AlignRight);
    // The remark row takes all spare height, so the editor grows with the window.
    base->setRowStretch(4, 1);
    pcSetting->addTab(tsBase, QStringLiteral("基本信息"));

    // "多联打印"
    auto* tsLian = new QWidget(pcSetting);
    auto* lian = new QGridLayout(tsLian);
    rbtnPortrait = new QRadioButton(QStringLiteral("纵向"), tsLian);
    rbtnPortrait->setObjectName(QStringLiteral("rbtnPortrait"));
    rbtnLandscape = new QRadioButton(QStringLiteral("横向"), tsLian);
    rbtnLandscape->setObjectName(QStringLiteral("rbtnLandscape"));
    rbtnPortrait->setChecked(true);
    // The group makes the two orientation buttons exclusive; LoadSettings still sets both, so
    // neither order nor a stale state matters.
    auto* orientation = new QButtonGroup(tsLian);
    orientation->addButton(rbtnPortrait);
    orientation->addButton(rbtnLandscape);
    auto* orientationRow = new QHBoxLayout;
    orientationRow->addWidget(rbtnPortrait);
    orientationRow->addWidget(rbtnLandscape);
    orientationRow->addStretch(1);
    edtPrintCopies = new QLineEdit(QStringLiteral("1"), tsLian);
    edtPrintCopies->setObjectName(QStringLiteral("edtPrintCopies"));
    edtPrintCopies->installEventFilter(this);
    // Digits only, checked on the text rather than on keys: Delete, Backspace, the arrows,
    // Ctrl+A and the clipboard keep working, and a paste with other characters is refused.
    edtPrintCopies->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtPrintCopies));
    chkLian1 = new QCheckBox(QStringLiteral("第一联标签:"), tsLian);
    chkLian1->setObjectName(QStringLiteral("chkLian1"));
    chkLian1->setChecked(true);
    // Read-only: the first copy is always printed.
    chkLian1->installEventFilter(this);
    // Without focus the box can't be reached by keyboard, and eventFilter swallows its mouse and
    // key events, so it stays checked.
    chkLian1->setFocusPolicy(Qt::NoFocus);
    chkLian1->setToolTip(QStringLiteral("第一联是必须的"));
    edtLian1 = new QLineEdit(tsLian);
    edtLian1->setObjectName(QStringLiteral("edtLian1"));
    edtLian1->setToolTip(QStringLiteral("第一联是必须的"));
    chkLian2 = new QCheckBox(QStringLiteral("第二联标签:"), tsLian);
    chkLian2->setObjectName(QStringLiteral("chkLian2"));
    edtLian2 = new QLineEdit(tsLian);
    edtLian2->setObjectName(QStringLiteral("edtLian2"));
    chkLian3 = new QCheckBox(QStringLiteral("第三联标签:"), tsLian);
    chkLian3->setObjectName(QStringLiteral("chkLian3"));
    edtLian3 = new QLineEdit(tsLian);
    edtLian3->setObjectName(QStringLiteral("edtLian3"));
    btnSaveLian = new QPushButton(QStringLiteral("保存"), tsLian);
    btnSaveLian->setObjectName(QStringLiteral("btnSaveLian"));
    btnSaveLian->setDefault(true);
    lian->addWidget(new QLabel(QStringLiteral("默认纸张方向:"), tsLian), 0, 0, Qt::AlignRight);
    lian->addLayout(orientationRow, 0, 1);
    lian->addWidget(new QLabel(QStringLiteral("默认打印份数:"), tsLian), 1, 0, Qt::AlignRight);
    lian->addWidget(edtPrintCopies, 1, 1);
    lian->addWidget(chkLian1, 2, 0);
    lian->addWidget(edtLian1, 2, 1);
    lian->addWidget(chkLian2, 3, 0);
    lian->addWidget(edtLian2, 3, 1);
    lian->addWidget(chkLian3, 4, 0);
    lian->addWidget(edtLian3, 4, 1);
    // An array of pointers to the member fields lets one loop create and store all three boxes;
    // box i goes in row 2 + i, beside copy i + 1's label.
    QCheckBox** noPrice[3] = {&chkNoPrice1, &chkNoPrice2, &chkNoPrice3};
    for (int i = 0; i < 3; ++i) {
        *noPrice[i] = new QCheckBox(QStringLiteral("不打印单价和金额"), tsLian);
        (*noPrice[i])->setObjectName(QStringLiteral("chkNoPrice%1").arg(i + 1));
        (*noPrice[i])->setToolTip(QStringLiteral("此联的单价、金额、合计和大写金额留空（表格照印），给仓库或司机"));
        lian->addWidget(*noPrice[i], 2 + i, 2);
    }
    edtMinFontSize = new QDoubleSpinBox(tsLian);
    edtMinFontSize->setObjectName(QStringLiteral("edtMinFontSize"));
    // The limits come from the Printing constants; one decimal with steps of 0.5 points.
    edtMinFontSize->setRange(Printing::kMinFontSizeLow, Printing::kMinFontSizeHigh);
    edtMinFontSize->setDecimals(1);
    edtMinFontSize->setSingleStep(0.5);
    edtMinFontSize->setSuffix(QStringLiteral(" 磅"));
    edtMinFontSize->setToolTip(QStringLiteral("文字缩小到此字号仍放不下时改为换行并加高，不再缩小（针式打印机建议不小于 7 磅）"));
    cbCapitalStyle = new QComboBox(tsLian);
    cbCapitalStyle->setObjectName(QStringLiteral("cbCapitalStyle"));
    // The item order matters: index 1 is read back as financialCapitals, and any other index as
    // the digit-by-digit style.
    cbCapitalStyle->addItem(QStringLiteral("逐位（肆佰零拾零元零角零分）"));
    cbCapitalStyle->addItem(QStringLiteral("财务（肆佰元整）"));
    lian->addWidget(new QLabel(QStringLiteral("最小字号:"), tsLian), 5, 0, Qt::AlignRight);
    lian->addWidget(edtMinFontSize, 5, 1, Qt::AlignLeft);
    lian->addWidget(new QLabel(QStringLiteral("金额大写样式:"), tsLian), 6, 0, Qt::AlignRight);
    lian->addWidget(cbCapitalStyle, 6, 1, Qt::AlignLeft);
    chkPrintQRCode = new QCheckBox(QStringLiteral("打印二维码"), tsLian);
    chkPrintQRCode->setObjectName(QStringLiteral("chkPrintQRCode"));
    chkPrintQRCode->setToolTip(QStringLiteral("在标准模板右上角印出送货单号的二维码；用扫码枪扫入送货单列表的查找框即可打开该单"));
    lian->addWidget(chkPrintQRCode, 7, 1, Qt::AlignLeft);
    // Row 8 takes the spare height, which pushes the save button in row 9 to the bottom.
    lian->setRowStretch(8, 1);
    lian->addWidget(btnSaveLian, 9, 1, Qt::AlignRight);
    pcSetting->addTab(tsLian, QStringLiteral("多联打印"));

    // "打印机校准": offsets and scale per printer, for pre-printed and continuous forms.
    auto* tsPrinter = new QWidget(pcSetting);
    tsPrinter->setObjectName(QStringLiteral("tsPrinter"));
    auto* printerGrid = new QGridLayout(tsPrinter);
    cbPrinter = new QComboBox(tsPrinter);
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    // Editable, so a printer that is not installed can be typed in; its name is trimmed wherever
    // it is loaded or saved.
    cbPrinter->setEditable(true);
    cbPrinter->addItems(Printing::PrinterNames());
    // Both offset boxes share a symmetric range of ±kMaxPrinterOffset millimetres, one decimal and
    // 0.1 steps.
    auto offsetBox = [tsPrinter](const char* name) {
        auto* box = new QDoubleSpinBox(tsPrinter);
        box->setObjectName(QLatin1String(name));
        box->setRange(-Printing::kMaxPrinterOffset, Printing::kMaxPrinterOffset);
        box->setDecimals(1);
        box->setSingleStep(0.1);
        box->setSuffix(QStringLiteral(" 毫米"));
        return box;
    };
    edtOffsetX = offsetBox("edtOffsetX");
    edtOffsetY = offsetBox("edtOffsetY");
    edtScale = new QDoubleSpinBox(tsPrinter);
    edtScale->setObjectName(QStringLiteral("edtScale"));
    edtScale->setRange(Printing::kMinPrinterScale, Printing::kMaxPrinterScale);
    edtScale->setDecimals(1);
    edtScale->setSingleStep(0.1);
    edtScale->setSuffix(QStringLiteral(" %"));
    // The starting value of 100 % is replaced at once by loadPrinterAdjustment below.
    edtScale->setValue(100);
    cbCalibrationPaper = new QComboBox(tsPrinter);
    cbCalibrationPaper->setObjectName(QStringLiteral("cbCalibrationPaper"));
    btnPrintCalibration = new QPushButton(QStringLiteral("打印校准页"), tsPrinter);
    btnPrintCalibration->setObjectName(QStringLiteral("btnPrintCalibration"));
    btnSavePrinter = new QPushButton(QStringLiteral("保存"), tsPrinter);
    btnSavePrinter->setObjectName(QStringLiteral("btnSavePrinter"));
    btnSavePrinter->setDefault(true);
    auto* printerHint = new QLabel(QStringLiteral("打印校准页后，用尺子量十字中心到纸边的距离，与标注相比，差值填入偏移"
                                                  "（向右、向下为正）。只用于纸张打印，不影响 PDF 和图片。"),
                                   tsPrinter);
    printerHint->setWordWrap(true);
    printerGrid->addWidget(new QLabel(QStringLiteral("打印机:"), tsPrinter), 0, 0, Qt::AlignRight);
    printerGrid->addWidget(cbPrinter, 0, 1);
    printerGrid->addWidget(new QLabel(QStringLiteral("水平偏移:"), tsPrinter), 1, 0, Qt::AlignRight);
    printerGrid->addWidget(edtOffsetX, 1, 1);
    printerGrid->addWidget(new QLabel(QStringLiteral("垂直偏移:"), tsPrinter), 2, 0, Qt::AlignRight);
    printerGrid->addWidget(edtOffsetY, 2, 1);
    printerGrid->addWidget(new QLabel(QStringLiteral("缩放:"), tsPrinter), 3, 0, Qt::AlignRight);
    printerGrid->addWidget(edtScale, 3, 1);
    printerGrid->addWidget(new QLabel(QStringLiteral("校准页纸张:"), tsPrinter), 4, 0, Qt::AlignRight);
    printerGrid->addWidget(cbCalibrationPaper, 4, 1);
    printerGrid->addWidget(printerHint, 5, 0, 1, 2);
    printerGrid->setRowStretch(6, 1);
    auto* printerButtons = new QHBoxLayout;
    printerButtons->addStretch(1);
    printerButtons->addWidget(btnPrintCalibration);
    printerButtons->addWidget(btnSavePrinter);
    printerGrid->addLayout(printerButtons, 7, 0, 1, 2);
    pcSetting->addTab(tsPrinter, QStringLiteral("打印机校准"));
    // Every text change, including each keystroke in the editable box, reloads the stored
    // adjustment and the paper list for that name, so values not yet saved are overwritten.
    connect(cbPrinter, &QComboBox::currentTextChanged, this, &TfrmPrintSetting::loadPrinterAdjustment);
    connect(cbPrinter, &QComboBox::currentTextChanged, this, &TfrmPrintSetting::loadCalibrationPapers);
    connect(btnSavePrinter, &QPushButton::clicked, this, &TfrmPrintSetting::btnSavePrinterClick);
    connect(btnPrintCalibration, &QPushButton::clicked, this, &TfrmPrintSetting::btnPrintCalibrationClick);
    // The connections fire only on a change, so the printer shown at start is loaded explicitly.
    loadPrinterAdjustment(cbPrinter->currentText());
    loadCalibrationPapers(cbPrinter->currentText());

    // "模板打印机"
    auto* tsTemplatePrinter = new QWidget(pcSetting);
    tsTemplatePrinter->setObjectName(QStringLiteral("tsTemplatePrinter"));
    auto* templatePrinters = new QVBoxLayout(tsTemplatePrinter);
    auto* templatePrinterHint = new QLabel(QStringLiteral("每个模板记住上次打印所用的打印机，下次打印时预先选中（只对本机有效）。"),
                                           tsTemplatePrinter);
    templatePrinterHint->setWordWrap(true);
    // Starts with no rows; LoadTemplatePrinters fills one row per template, with a combo box as
    // the second cell.
    sgTemplatePrinter = new QTableWidget(0, 2, tsTemplatePrinter);
    sgTemplatePrinter->setObjectName(QStringLiteral("sgTemplatePrinter"));
    sgTemplatePrinter->setHorizontalHeaderLabels({QStringLiteral("打印模板"), QStringLiteral("打印机")});
    sgTemplatePrinter->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    sgTemplatePrinter->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    sgTemplatePrinter->verticalHeader()->setVisible(false);
    sgTemplatePrinter->setSelectionMode(QAbstractItemView::NoSelection);
    btnSaveTemplatePrinter = new QPushButton(QStringLiteral("保存"), tsTemplatePrinter);
    btnSaveTemplatePrinter->setObjectName(QStringLiteral("btnSaveTemplatePrinter"));
    templatePrinters->addWidget(templatePrinterHint);
    templatePrinters->addWidget(sgTemplatePrinter, 1);
    templatePrinters->addWidget(btnSaveTemplatePrinter, 0, Qt::AlignRight);
    pcSetting->addTab(tsTemplatePrinter, QStringLiteral("模板打印机"));
    connect(btnSaveTemplatePrinter, &QPushButton::clicked, this, &TfrmPrintSetting::btnSaveTemplatePrinterClick);
    // Fills the table at creation; FormShow fills it again each time the window is shown.
    LoadTemplatePrinters();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcSetting);

    m_countdown = new HintCountdown(this);
    m_countdown->tmrAutoHideMsg->stop(); // runs once the window is filled
    // The alias lets the save handlers restart the countdown's own timer.
    tmrAutoHideMsg = m_countdown->tmrAutoHideMsg;
    // The hint of this window is in its caption.
    connect(m_countdown, &HintCountdown::rest, this, [this] { setWindowTitle(kCaption); });

    connect(imgSelectLogo, &QToolButton::clicked, this, &TfrmPrintSetting::imgSelectLogoClick);
    connect(btnSaveBase, &QPushButton::clicked, this, &TfrmPrintSetting::btnSaveBaseClick);
    connect(btnSaveLian, &QPushButton::clicked, this, &TfrmPrintSetting::btnSaveLianClick);
    // toggled also fires when LoadSettings changes the box, which keeps the label edit enabled in
    // step.
    connect(chkLian2, &QCheckBox::toggled, this, &TfrmPrintSetting::chkLian2Click);
    connect(chkLian3, &QCheckBox::toggled, this, &TfrmPrintSetting::chkLian3Click);
    // Enter in a one-line box saves its page, as the page's default button.
    for (QLineEdit* edit : {edtLogo, edtRecepitTitle})
        connect(edit, &QLineEdit::returnPressed, btnSaveBase, &QPushButton::click);
    for (QLineEdit* edit : {edtPrintCopies, edtLian1, edtLian2, edtLian3})
        connect(edit, &QLineEdit::returnPressed, btnSaveLian, &QPushButton::click);

    // Loading comes after every widget and connection exists. The timer starts afterwards, and the
    // size is fixed last so it fits the filled controls, at least 460 × 360.
    LoadSettings();
    tmrAutoHideMsg->start();
    setFixedSize(sizeHint().expandedTo(QSize(460, 360)));
}

// Copy settings are always applied; the page content is applied only when it loads, otherwise the
// constructor's texts stay.
void TfrmPrintSetting::LoadSettings()
{
    const Printing::CopySettings copies = Printing::LoadCopySettings();
    edtPrintCopies->setText(copies.printCopies);
    rbtnPortrait->setChecked(copies.isPortrait);
    rbtnLandscape->setChecked(!copies.isPortrait);
    chkLian2->setChecked(copies.isLian2);
    chkLian3->setChecked(copies.isLian3);
    edtLian1->setText(copies.lian1);
    edtLian2->setText(copies.lian2);
    edtLian3->setText(copies.lian3);
    // setChecked emits toggled only on a real change, so a box loaded unchecked would leave its
    // edit enabled; the state is therefore set directly.
    edtLian2->setEnabled(chkLian2->isChecked());
    edtLian3->setEnabled(chkLian3->isChecked());
    // noPriceCopies holds copy numbers 1 to 3; for example {1, 3} checks the first and third
    // boxes.
    chkNoPrice1->setChecked(copies.noPriceCopies.contains(1));
    chkNoPrice2->setChecked(copies.noPriceCopies.contains(2));
    chkNoPrice3->setChecked(copies.noPriceCopies.contains(3));
    edtMinFontSize->setValue(copies.minFontSize);
    cbCapitalStyle->setCurrentIndex(copies.financialCapitals ? 1 : 0);
    chkPrintQRCode->setChecked(copies.printQRCode);

    Printing::PageContent content;
    if (!Printing::LoadPageContent(&content))
        return; // the design texts stay
    // The stored path is kept even when showLogo refuses to display it.
    m_logoPath = content.logo;
    showLogo(m_logoPath);
    edtLogo->setText(content.logo);
    edtRecepitTitle->setText(content.deliveryTitle);
    mmBottomRemark->clear();
    mmBottomRemark->setPlainText(content.bottomRemark);
}

void TfrmPrintSetting::showLogo(const QString& path)
{
    // A path that names no picture leaves the previous one in the preview.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !Printing::LogoRefusal(path).isEmpty())
        return;
    // A file that QPixmap cannot decode gives a null pixmap and is skipped like the other cases.
    const QPixmap picture(path);
    if (!picture.isNull())
        imgLogo->setPixmap(picture);
}

void TfrmPrintSetting::imgSelectLogoClick()
{
    const QString chosen = GlobalHelper::shell().openFileName(this, QStringLiteral("选择 Logo 图片"), QString(),
                                                              QStringLiteral("jpg (*.jpg);;png (*.png);;bmp (*.bmp)"));
    // The path is stored through a bound parameter, so it is kept exactly as chosen.
    if (!chosen.isEmpty()) {
        // A refused file shows its reason and leaves m_logoPath unchanged.
        const QString refusal = Printing::LogoRefusal(chosen);
        if (!refusal.isEmpty()) {
            GlobalHelper::shell().showError(refusal);
            return;
        }
        m_logoPath = chosen;
    }
    // Even when nothing new is chosen, a non-blank stored path is written back into the edit,
    // replacing whatever was typed there.
    if (!Printing::TrimText(m_logoPath).isEmpty()) {
        edtLogo->setText(m_logoPath);
        showLogo(m_logoPath);
    }
}

void TfrmPrintSetting::showSaved(bool ok)
{
    // The result stays in the caption, followed by the time as HH:mm:ss, until the countdown
    // restores kCaption.
    setWindowTitle(QStringLiteral("打印设置 提示: %1 %2")
                       .arg(ok ? QStringLiteral("保存成功") : QStringLiteral("保存失败"),
                            Clock::Now().toString(QStringLiteral("HH:mm:ss"))));
}

void TfrmPrintSetting::btnSaveBaseClick()
{
    // A countdown that is already running is left alone, not restarted.
    if (!tmrAutoHideMsg->isActive())
        tmrAutoHideMsg->start();
    Printing::PageContent content;
    content.logo = Printing::TrimText(edtLogo->text());
    // The trimmed path is checked again here because the edit can be typed into, bypassing the
    // picker's check.
    const QString refusal = Printing::LogoRefusal(content.logo);
    if (!refusal.isEmpty()) {
        GlobalHelper::shell().showError(refusal);
        return;
    }
    content.deliveryTitle = Printing::TrimText(edtRecepitTitle->text());
    QString remark = mmBottomRemark->toPlainText();
    // The editor's line breaks are \n; they are stored as \r\n, for example "A\nB" becomes
    // "A\r\nB", and trimming follows the conversion.
    remark.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    content.bottomRemark = Printing::TrimText(remark);
    showSaved(Printing::SavePageContent(content));
}

void TfrmPrintSetting::btnSaveLianClick()
{
    // Starts from a fresh CopySettings and fills every saved field from the controls, so nothing
    // of the previously loaded settings carries over.
    Printing::CopySettings copies;
    copies.isPortrait = rbtnPortrait->isChecked();
    // Stored as text; the validator lets through only digits, but it may be empty.
    copies.printCopies = edtPrintCopies->text();
    copies.isLian2 = chkLian2->isChecked();
    copies.isLian3 = chkLian3->isChecked();
    copies.lian1 = edtLian1->text();
    copies.lian2 = edtLian2->text();
    copies.lian3 = edtLian3->text();
    copies.minFontSize = edtMinFontSize->value();
    // For example, with the second and third boxes checked, noPriceCopies becomes {2, 3}.
    QCheckBox* const noPrice[3] = {chkNoPrice1, chkNoPrice2, chkNoPrice3};
    for (int i = 0; i < 3; ++i)
        if (noPrice[i]->isChecked())
            copies.noPriceCopies << i + 1;
    copies.financialCapitals = cbCapitalStyle->currentIndex() == 1;
    copies.printQRCode = chkPrintQRCode->isChecked();
    Printing::SaveCopySettings(copies);
    showSaved(true);
}

void TfrmPrintSetting::chkLian2Click()
{
    edtLian2->setEnabled(chkLian2->isChecked());
}

void TfrmPrintSetting::chkLian3Click()
{
    edtLian3->setEnabled(chkLian3->isChecked());
}

// Forwards to the countdown that owns the timer.
void TfrmPrintSetting::tmrAutoHideMsgTimer() { m_countdown->tmrAutoHideMsgTimer(); }

int TfrmPrintSetting::tag() const { return m_countdown->tag(); }

bool TfrmPrintSetting::eventFilter(QObject* watched, QEvent* event)
{
    // Presses, releases and key events are swallowed so the check state can't change; paint and
    // other events pass on, so the box still draws.
    if (watched == chkLian1) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            break;
        }
    }
    // Acting on release, and returning true, keeps the label from handling the click itself.
    if (watched == imgLogo && event->type() == QEvent::MouseButtonRelease) {
        imgSelectLogoClick();
        return true;
    }
    // Every other object and event, the copies edit included, goes to the base class.
    return SecondaryWindow::eventFilter(watched, event);
}

void TfrmPrintSetting::loadPrinterAdjustment(const QString& printerName)
{
    // Trimming makes " X " and "X" share one stored adjustment; QDoubleSpinBox::setValue clamps
    // stored values to each box's range.
    const Printing::PrinterAdjustment a = Printing::LoadPrinterAdjustment(printerName.trimmed());
    edtOffsetX->setValue(a.offsetX);
    edtOffsetY->setValue(a.offsetY);
    edtScale->setValue(a.scale);
}

void TfrmPrintSetting::btnSavePrinterClick()
{
    if (!tmrAutoHideMsg->isActive())
        tmrAutoHideMsg->start();
    Printing::PrinterAdjustment a;
    a.offsetX = edtOffsetX->value();
    a.offsetY = edtOffsetY->value();
    a.scale = edtScale->value();
    QString error;
    // Saved under the trimmed name; on failure the error is shown and the caption reports the
    // failure.
    if (!Printing::SavePrinterAdjustment(cbPrinter->currentText().trimmed(), a, &error)) {
        GlobalHelper::ShowInfo(error);
        showSaved(false);
        return;
    }
    showSaved(true);
}

void TfrmPrintSetting::loadCalibrationPapers(const QString& printerName)
{
    // The current paper size is kept so that, after the list is rebuilt for another printer, the
    // same size is selected again when it is offered.
    const QSizeF chosen = cbCalibrationPaper->currentData().toSizeF();
    cbCalibrationPaper->clear();
    for (const Printing::PaperPreset& preset : Printing::PaperPresetsOf(printerName.trimmed()))
        cbCalibrationPaper->addItem(preset.name, preset.size);
    // No match, including the first fill when the box was empty, leaves the first preset current.
    const int again = cbCalibrationPaper->findData(chosen);
    if (again >= 0)
        cbCalibrationPaper->setCurrentIndex(again);
}

void TfrmPrintSetting::btnPrintCalibrationClick()
{
    const QString printer = cbPrinter->currentText().trimmed();
    const QSizeF paper = cbCalibrationPaper->currentData().toSizeF();
    // The page names the printer it lands on and shows that printer's settings,
    // whichever the dialog ends on; it opens on the one chosen here.
    auto pageFor = [paper](const QString& target) {
        Report::PreparedReport pages;
        // With no paper listed, the empty data converts to an invalid size, and 210 × 297 is used
        // instead.
        pages.pages << Printing::CalibrationPage(paper.isValid() ? paper : QSizeF(210, 297), target,
                                                 Printing::LoadPrinterAdjustment(target));
        return pages;
    };
    // The page is built once for the printer named here; prepareFor lets the dialog rebuild it for
    // the printer it ends on.
    const Report::PreparedReport report = pageFor(printer);
    Report::PrintJob job;
    job.title = QStringLiteral("打印机校准页");
    job.printerName = printer;
    job.prepareFor = pageFor;
    const Report::PrintOutcome outcome = Report::PrintWithDialog(this, report, job);
    // Only Failed and Unfinished show the outcome's error; any other result shows nothing.
    if (outcome.result == Report::PrintOutcome::Result::Failed || outcome.result == Report::PrintOutcome::Result::Unfinished)
        GlobalHelper::ShowInfo(outcome.error);
}

void TfrmPrintSetting::FormShow()
{
    // Printing changes the remembered printers while the window is hidden.
    LoadTemplatePrinters();
}

void TfrmPrintSetting::LoadTemplatePrinters()
{
    const QStringList templates =
        SearchFileHelper::SearchFiles(DataPaths::TemplateFolder(), true, QStringLiteral(".tpl"));
    const QStringList printers = Printing::PrinterNames();
    // Dropping to zero rows first removes the old items and combo boxes before the new row count
    // is set.
    sgTemplatePrinter->setRowCount(0);
    sgTemplatePrinter->setRowCount(int(templates.size()));
    for (int row = 0; row < templates.size(); ++row) {
        auto* name = new QTableWidgetItem(templates.at(row));
        // Only enabled, so the template name can't be edited or selected.
        name->setFlags(Qt::ItemIsEnabled);
        sgTemplatePrinter->setItem(row, 0, name);
        auto* printer = new QComboBox(sgTemplatePrinter);
        // Empty data stands for the default printer and is saved as an empty name.
        printer->addItem(QStringLiteral("（默认打印机）"), QString());
        for (const QString& p : printers)
            printer->addItem(p, p);
        const QString remembered = Printing::RememberedPrinter(templates.at(row));
        // A remembered printer that is no longer installed gets its own entry, marked in its
        // label, so it stays selected and isn't lost on save.
        if (!remembered.isEmpty() && printer->findData(remembered) < 0)
            printer->addItem(QStringLiteral("%1（未安装）").arg(remembered), remembered);
        // An empty remembered name matches the default entry; qMax turns a failed lookup (−1) into
        // that entry.
        printer->setCurrentIndex(qMax(0, printer->findData(remembered)));
        sgTemplatePrinter->setCellWidget(row, 1, printer);
    }
}

void TfrmPrintSetting::btnSaveTemplatePrinterClick()
{
    if (!tmrAutoHideMsg->isActive())
        tmrAutoHideMsg->start();
    bool ok = true;
    // Only rows whose choice differs from the remembered printer are written.
    for (int row = 0; row < sgTemplatePrinter->rowCount(); ++row) {
        const auto* printer = qobject_cast<QComboBox*>(sgTemplatePrinter->cellWidget(row, 1));
        const QString templateName = sgTemplatePrinter->item(row, 0)->text();
        // A row without a combo box counts as the default printer.
        const QString chosen = printer ? printer->currentData().toString() : QString();
        if (chosen != Printing::RememberedPrinter(templateName))
            ok = Printing::RememberPrinter(templateName, chosen) && ok;
    }
    showSaved(ok);
}
