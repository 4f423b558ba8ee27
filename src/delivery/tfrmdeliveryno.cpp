/*
 * Builds the 送货单号 window, with two optional prefixes (custom text and a read-only date part) and a
 * digits-only start number, and previews the resulting number. Every checkbox click and every text
 * change runs chkNOPreCustomClick, which enables the prefix edits and rebuilds the preview from
 * schemeOnScreen. FormShow loads the saved scheme and today's date part into the controls, and
 * btnSaveClick stores the on-screen scheme and emits schemeSaved. The start number is held to
 * digits twice: by a validator for pasted text and by an event filter for keys.
 */
#include "delivery/tfrmdeliveryno.h"

#include "core/clock.h"
#include "core/hintlabel.h"
#include "delivery/note.h"
#include "core/texttone.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
}

TfrmDeliveryNO::TfrmDeliveryNO(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmDeliveryNO"));
    setWindowTitle(QStringLiteral("送货单号"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);

    lbl1 = new QLabel(QStringLiteral("注意: 送货单号不允许出现重复！"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    TextTone::SetTone(lbl1, TextTone::Tone::Warning);
    chkNOPreCustom = new QCheckBox(QStringLiteral("自定义前缀:"), this);
    chkNOPreCustom->setObjectName(QStringLiteral("chkNOPreCustom"));
    edtNOPreCustom = new QLineEdit(QStringLiteral("A"), this);
    edtNOPreCustom->setObjectName(QStringLiteral("edtNOPreCustom"));
    chkNOPreDate = new QCheckBox(QStringLiteral("加日期前缀:"), this);
    chkNOPreDate->setObjectName(QStringLiteral("chkNOPreDate"));
    edtNOPreDate = new QLineEdit(QStringLiteral("A"), this);
    edtNOPreDate->setObjectName(QStringLiteral("edtNOPreDate"));
    // The date part is set from the clock in FormShow, never typed.
    edtNOPreDate->setReadOnly(true);
    lbl2 = new QLabel(QStringLiteral("自定义起始数:"), this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    edtBeginNum = new QLineEdit(QStringLiteral("0000001"), this);
    edtBeginNum->setObjectName(QStringLiteral("edtBeginNum"));
    // Pasted text is held to digits as typed text is.
    edtBeginNum->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtBeginNum));
    // The filter sees key presses before the edit does, so eventFilter can drop non-digit keys.
    edtBeginNum->installEventFilter(this);
    lbl3 = new QLabel(QStringLiteral("最终编号预览:"), this);
    lbl3->setObjectName(QStringLiteral("lbl3"));
    lblPreview = new QLabel(QStringLiteral("A0000001"), this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    QFont bold = lblPreview->font();
    bold.setBold(true);
    lblPreview->setFont(bold);
    lblMsg = new HintLabel(this);
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));

    auto* grid = new QGridLayout;
    grid->addWidget(chkNOPreCustom, 0, 0);
    grid->addWidget(edtNOPreCustom, 0, 1);
    grid->addWidget(chkNOPreDate, 1, 0);
    grid->addWidget(edtNOPreDate, 1, 1);
    grid->addWidget(lbl2, 2, 0, Qt::AlignRight);
    grid->addWidget(edtBeginNum, 2, 1);
    grid->addWidget(lbl3, 3, 0, Qt::AlignRight);
    grid->addWidget(lblPreview, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(lbl1);
    layout->addLayout(grid);
    layout->addWidget(lblMsg);
    layout->addWidget(btnSave, 0, Qt::AlignRight);
    // The size is fixed, in line with the fixed-size dialog hint set above.
    setFixedSize(340, 260);

    // All five inputs lead to the same slot; clicked fires on user clicks only, not on setChecked.
    connect(chkNOPreCustom, &QCheckBox::clicked, this, &TfrmDeliveryNO::chkNOPreCustomClick);
    connect(chkNOPreDate, &QCheckBox::clicked, this, &TfrmDeliveryNO::chkNOPreCustomClick);
    connect(edtNOPreCustom, &QLineEdit::textChanged, this, &TfrmDeliveryNO::chkNOPreCustomClick);
    connect(edtNOPreDate, &QLineEdit::textChanged, this, &TfrmDeliveryNO::chkNOPreCustomClick);
    connect(edtBeginNum, &QLineEdit::textChanged, this, &TfrmDeliveryNO::chkNOPreCustomClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmDeliveryNO::btnSaveClick);
    // Run once so that the enabled states and the preview match the controls before any signal
    // arrives.
    chkNOPreCustomClick();
}

void TfrmDeliveryNO::FormShow()
{
    // The date part is set first, since each setText below that changes a text refreshes the
    // preview, and the preview reads this edit.
    edtNOPreDate->setText(MyHelper::NoteNumber::DatePart(Clock::Now().date()));
    const MyHelper::NumberScheme scheme = MyHelper::LoadNumberScheme();
    edtNOPreCustom->setText(scheme.custom);
    chkNOPreCustom->setChecked(scheme.customOn);
    chkNOPreDate->setChecked(scheme.dateOn);
    edtBeginNum->setText(scheme.beginNum);
    // Needed because setChecked sends no clicked signal, and a setText that leaves the text as it
    // was sends no textChanged.
    chkNOPreCustomClick();
}

MyHelper::NumberScheme TfrmDeliveryNO::schemeOnScreen() const
{
    MyHelper::NumberScheme scheme;
    scheme.customOn = chkNOPreCustom->isChecked();
    scheme.custom = edtNOPreCustom->text();
    scheme.dateOn = chkNOPreDate->isChecked();
    scheme.beginNum = edtBeginNum->text();
    return scheme;
}

void TfrmDeliveryNO::chkNOPreCustomClick()
{
    // Unchecking only disables an edit; its text still goes into the scheme, next to the flag that
    // is off.
    edtNOPreCustom->setEnabled(chkNOPreCustom->isChecked());
    edtNOPreDate->setEnabled(chkNOPreDate->isChecked());
    // The date text is passed from the edit, separately from the scheme.
    lblPreview->setText(MyHelper::PreviewNumber(schemeOnScreen(), edtNOPreDate->text()));
}

void TfrmDeliveryNO::btnSaveClick()
{
    MyHelper::SaveNumberScheme(schemeOnScreen());
    // The signal follows the save, so a listener that fetches the next number reads the scheme
    // just stored.
    Q_EMIT schemeSaved();
    lblMsg->showMessage(QStringLiteral("保存成功！"));
}

bool TfrmDeliveryNO::edtBeginNumKeyPress(QKeyEvent* event)
{
    // Digits and Backspace only; keys that type nothing (arrows, Delete) pass.
    const QString text = event->text();
    // Returning false lets the key through: keys with empty text (arrows, Home), Backspace and
    // Delete.
    if (text.isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return false;
    const QChar c = text.at(0);
    // Control characters such as Tab, Enter or Ctrl+letter combinations have codes under 0x20 and
    // pass as well.
    if (c.unicode() < 0x20)
        return false;
    // True swallows the key: any other printable character that is not '0' to '9', such as "a",
    // "-" or a full-width digit.
    return !(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool TfrmDeliveryNO::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the start-number edit are filtered here; every other event goes to the
    // base window's filter.
    if (watched == edtBeginNum && event->type() == QEvent::KeyPress)
        return edtBeginNumKeyPress(static_cast<QKeyEvent*>(event));
    return SecondaryWindow::eventFilter(watched, event);
}
