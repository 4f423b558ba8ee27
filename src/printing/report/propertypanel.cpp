/*
 * Builds one form of editors for whatever the designer has selected, and writes the user's edits
 * back into the DesignerDocument. The constructor creates every row once, puts each field into a
 * visibility group, and connects each editor to applyObject, applyBand or applyPage. showObject,
 * showBand and showPage copy document values into the editors with m_updating raised, then switch
 * groups on or off so only the rows for that target show. Each apply method copies the current
 * document value, overlays the editor values and passes the whole copy to setObject, setBand or
 * setPage with a label text. m_showing, m_ref and m_band record which target the shared editors
 * belong to, and refresh reads that target again.
 */
#include "printing/report/propertypanel.h"

#include "printing/printerpapers.h"

#include "printing/report/texteditdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace Report {

namespace {
// Families offered in both font combos; the combos are editable, so a family not listed can still
// be typed.
QStringList fontChoices()
{
    return {QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("楷体"), QStringLiteral("黑体"),
            QStringLiteral("Arial"), QStringLiteral("@新宋体")};
}

// Line breaks of a text, as the one-line box shows them.
const QChar kBreak(0x21B5);
// Replaces CRLF pairs first and then lone LF, so a CRLF shows as one kBreak mark rather than two;
// applyObject turns marks back into CRLF only when the user changed the text.
QString oneLine(const QString& text)
{
    return QString(text).replace(QLatin1String("\r\n"), kBreak).replace(QLatin1Char('\n'), kBreak);
}

QString objectTitle(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text: return QStringLiteral("文本");
    case ObjectKind::Picture: return QStringLiteral("图片");
    case ObjectKind::Line: return QStringLiteral("线条");
    case ObjectKind::Rect: return QStringLiteral("矩形");
    case ObjectKind::QRCode: return QStringLiteral("二维码");
    }
    return QString();
}
} // namespace

// Every widget is created here once; later calls only change values and row visibility. It ends by
// showing the page, which matches the initial m_showing.
PropertyPanel::PropertyPanel(DesignerDocument* document, QWidget* parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("pnlProperties"));
    m_form = new QFormLayout(this);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    lblTitle = new QLabel(this);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    m_form->addRow(lblTitle);

    // Object
    edtName = new QLineEdit(this);
    // The default range, -1000 to 2000, allows negative sizes, which a line running left or up
    // needs.
    edtX = lengthBox();
    edtY = lengthBox();
    edtWidth = lengthBox();
    edtHeight = lengthBox();
    addRow(QStringLiteral("名称"), edtName, &m_objectRows);
    addRow(QStringLiteral("左 (mm)"), edtX, &m_objectRows);
    addRow(QStringLiteral("上 (mm)"), edtY, &m_objectRows);
    addRow(QStringLiteral("宽 (mm)"), edtWidth, &m_objectRows);
    addRow(QStringLiteral("高 (mm)"), edtHeight, &m_objectRows);

    // The text box and its dialog button share one row widget, so hiding that row in m_contentRows
    // hides both.
    auto* textRow = new QWidget(this);
    auto* textLayout = new QHBoxLayout(textRow);
    textLayout->setContentsMargins(0, 0, 0, 0);
    edtText = new QLineEdit(textRow);
    btnEditText = new QPushButton(QStringLiteral("…"), textRow);
    btnEditText->setFixedWidth(28);
    btnEditText->setToolTip(QStringLiteral("编辑文本和字段"));
    textLayout->addWidget(edtText, 1);
    textLayout->addWidget(btnEditText);
    cbFont = fontBox();
    edtFontSize = new QDoubleSpinBox(this);
    edtFontSize->setRange(0, 200);
    edtFontSize->setDecimals(1);
    edtFontSize->setSingleStep(0.5);
    // At 0, the range minimum, the box shows this text instead of a number; applyObject stores the
    // 0 as it is.
    edtFontSize->setSpecialValueText(QStringLiteral("（页面默认）"));
    // Without keyboard tracking, valueChanged fires once when typing is confirmed rather than per
    // keystroke, so typing 12.5 makes one setObject call instead of one each for 1, 12 and 12.5.
    edtFontSize->setKeyboardTracking(false);
    auto* styleRow = new QWidget(this);
    auto* styleLayout = new QHBoxLayout(styleRow);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    chkBold = new QCheckBox(QStringLiteral("粗体"), styleRow);
    chkItalic = new QCheckBox(QStringLiteral("斜体"), styleRow);
    chkUnderline = new QCheckBox(QStringLiteral("下划线"), styleRow);
    styleLayout->addWidget(chkBold);
    styleLayout->addWidget(chkItalic);
    styleLayout->addWidget(chkUnderline);
    cbAlign = new QComboBox(this);
    // Item order must follow the HAlign and VAlign enumerators: showObject uses the enum value as
    // the index and applyObject casts the index back.
    cbAlign->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    cbVAlign = new QComboBox(this);
    cbVAlign->addItems({QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    chkWrap = new QCheckBox(QStringLiteral("自动换行（超出部分裁掉）"), this);
    cbRotation = new QComboBox(this);
    // The rotation is stored as the number this text parses to; applyObject reads it back with
    // toInt.
    cbRotation->addItems({QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
    cbFormat = new QComboBox(this);
    cbFormat->setEditable(true);
    cbFormat->addItems(DisplayFormatChoices());
    addRow(QStringLiteral("文本"), textRow, &m_contentRows);
    addRow(QStringLiteral("字体"), cbFont, &m_textRows);
    addRow(QStringLiteral("字号"), edtFontSize, &m_textRows);
    addRow(QStringLiteral("字形"), styleRow, &m_textRows);
    addRow(QStringLiteral("水平对齐"), cbAlign, &m_textRows);
    addRow(QStringLiteral("垂直对齐"), cbVAlign, &m_textRows);
    addRow(QString(), chkWrap, &m_textRows);
    addRow(QStringLiteral("旋转"), cbRotation, &m_textRows);
    addRow(QStringLiteral("显示格式"), cbFormat, &m_textRows);

    auto* frameRow = new QWidget(this);
    auto* frameLayout = new QHBoxLayout(frameRow);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    chkFrameLeft = new QCheckBox(QStringLiteral("左"), frameRow);
    chkFrameTop = new QCheckBox(QStringLiteral("上"), frameRow);
    chkFrameRight = new QCheckBox(QStringLiteral("右"), frameRow);
    chkFrameBottom = new QCheckBox(QStringLiteral("下"), frameRow);
    for (QCheckBox* box : {chkFrameLeft, chkFrameTop, chkFrameRight, chkFrameBottom})
        frameLayout->addWidget(box);
    addRow(QStringLiteral("边框"), frameRow, &m_frameRows);
    edtLineWidth = lengthBox(0.05, 10);
    edtLineWidth->setSingleStep(0.05);
    addRow(QStringLiteral("线宽 (mm)"), edtLineWidth, &m_lineRows);

    chkKeepAspect = new QCheckBox(QStringLiteral("保持图片比例"), this);
    auto* pictureRow = new QWidget(this);
    auto* pictureLayout = new QHBoxLayout(pictureRow);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    btnPicture = new QPushButton(QStringLiteral("选择图片…"), pictureRow);
    btnClearPicture = new QPushButton(QStringLiteral("清除"), pictureRow);
    pictureLayout->addWidget(btnPicture);
    pictureLayout->addWidget(btnClearPicture);
    addRow(QString(), chkKeepAspect, &m_pictureRows);
    addRow(QStringLiteral("图片"), pictureRow, &m_pictureRows);

    // Band
    edtBandHeight = lengthBox(0, 1000);
    addRow(QStringLiteral("区域高度 (mm)"), edtBandHeight, &m_bandRows);
    cbDataset = new QComboBox(this);
    cbDataset->setEditable(true);
    cbDataset->addItems({QStringLiteral("frxDsDetail"), QStringLiteral("frxDsMain"), QStringLiteral("frxDsSetting")});
    edtRowsPerPage = new QSpinBox(this);
    edtRowsPerPage->setRange(0, 500);
    // 0 shows as this text and is stored as 0 in rowsPerPage.
    edtRowsPerPage->setSpecialValueText(QStringLiteral("自适应（按实际行数）"));
    edtRowsPerPage->setKeyboardTracking(false);
    addRow(QStringLiteral("数据集"), cbDataset, &m_detailRows);
    addRow(QStringLiteral("每页固定行数"), edtRowsPerPage, &m_detailRows);

    // Page
    edtPaperWidth = lengthBox(10, 2000);
    edtPaperHeight = lengthBox(10, 2000);
    edtMarginLeft = lengthBox(0, 500);
    edtMarginTop = lengthBox(0, 500);
    edtMarginRight = lengthBox(0, 500);
    edtMarginBottom = lengthBox(0, 500);
    cbOrientation = new QComboBox(this);
    cbOrientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    cbPageFont = fontBox();
    edtPageFontSize = new QDoubleSpinBox(this);
    edtPageFontSize->setRange(1, 200);
    edtPageFontSize->setDecimals(1);
    edtPageFontSize->setSingleStep(0.5);
    edtPageFontSize->setKeyboardTracking(false);
    // Common papers in one pick: continuous forms, A4, A5, printers' custom paper.
    cbPaperPreset = new QComboBox(this);
    cbPaperPreset->setObjectName(QStringLiteral("cbPaperPreset"));
    // Item 0 is a prompt with no item data; each preset item carries its QSizeF as data, which the
    // activated handler reads.
    cbPaperPreset->addItem(QStringLiteral("（选择常用纸张）"));
    for (const Printing::PaperPreset& preset : Printing::PaperPresets())
        cbPaperPreset->addItem(preset.name, preset.size);
    addRow(QStringLiteral("常用纸张"), cbPaperPreset, &m_pageRows);
    addRow(QStringLiteral("纸张宽 (mm)"), edtPaperWidth, &m_pageRows);
    addRow(QStringLiteral("纸张高 (mm)"), edtPaperHeight, &m_pageRows);
    addRow(QStringLiteral("左边距 (mm)"), edtMarginLeft, &m_pageRows);
    addRow(QStringLiteral("上边距 (mm)"), edtMarginTop, &m_pageRows);
    addRow(QStringLiteral("右边距 (mm)"), edtMarginRight, &m_pageRows);
    addRow(QStringLiteral("下边距 (mm)"), edtMarginBottom, &m_pageRows);
    addRow(QStringLiteral("方向"), cbOrientation, &m_pageRows);
    addRow(QStringLiteral("默认字体"), cbPageFont, &m_pageRows);
    addRow(QStringLiteral("默认字号"), edtPageFontSize, &m_pageRows);

    // Every editor applies its value as it is confirmed.
    connect(edtName, &QLineEdit::editingFinished, this, &PropertyPanel::applyObject);
    // valueChanged also fires for a setValue made in code, which is why the show methods raise
    // m_updating while they fill these boxes.
    for (QDoubleSpinBox* box : {edtX, edtY, edtWidth, edtHeight, edtFontSize, edtLineWidth})
        connect(box, &QDoubleSpinBox::valueChanged, this, &PropertyPanel::applyObject);
    connect(edtText, &QLineEdit::editingFinished, this, &PropertyPanel::applyObject);
    // activated fires only on a user's choice, not on setCurrentIndex, and clicked only on a
    // user's click, not on setChecked.
    for (QComboBox* box : {cbAlign, cbVAlign, cbRotation})
        connect(box, &QComboBox::activated, this, &PropertyPanel::applyObject);
    for (QComboBox* box : {cbFont, cbFormat}) {
        connect(box, &QComboBox::activated, this, &PropertyPanel::applyObject);
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, &PropertyPanel::applyObject);
    }
    for (QCheckBox* box : {chkBold, chkItalic, chkUnderline, chkWrap, chkFrameLeft, chkFrameTop, chkFrameRight,
                           chkFrameBottom, chkKeepAspect})
        connect(box, &QCheckBox::clicked, this, &PropertyPanel::applyObject);
    // The panel leaves the text dialog and the picture choice to the receiver of these signals,
    // passing the object it shows.
    connect(btnEditText, &QPushButton::clicked, this, [this] { Q_EMIT editTextRequested(m_ref); });
    connect(btnPicture, &QPushButton::clicked, this, [this] { Q_EMIT pictureRequested(m_ref); });
    // The raw bytes and the decoded image are cleared together on a copy, and the copy is written
    // back under its own label; a missing object does nothing.
    connect(btnClearPicture, &QPushButton::clicked, this, [this] {
        const ReportObject* o = m_document->object(m_ref);
        if (!o)
            return;
        ReportObject changed = *o;
        changed.pictureData.clear();
        changed.picture = QImage();
        m_document->setObject(m_ref, changed, QStringLiteral("清除图片"));
    });
    connect(edtBandHeight, &QDoubleSpinBox::valueChanged, this, &PropertyPanel::applyBand);
    connect(edtRowsPerPage, &QSpinBox::valueChanged, this, &PropertyPanel::applyBand);
    connect(cbDataset, &QComboBox::activated, this, &PropertyPanel::applyBand);
    connect(cbDataset->lineEdit(), &QLineEdit::editingFinished, this, &PropertyPanel::applyBand);
    for (QDoubleSpinBox* box : {edtPaperWidth, edtPaperHeight, edtMarginLeft, edtMarginTop, edtMarginRight,
                                edtMarginBottom, edtPageFontSize})
        connect(box, &QDoubleSpinBox::valueChanged, this, &PropertyPanel::applyPage);
    connect(cbOrientation, &QComboBox::activated, this, &PropertyPanel::applyPage);
    // Applies a preset as one change: the width and height boxes are filled with m_updating raised
    // so their signals apply nothing, the combo returns to its prompt so the same preset can be
    // picked again, and applyPage then writes both sides at once. Picking the prompt gives an
    // invalid size and returns early.
    connect(cbPaperPreset, &QComboBox::activated, this, [this](int index) {
        const QSizeF size = cbPaperPreset->itemData(index).toSizeF();
        if (!size.isValid())
            return;
        m_updating = true;
        edtPaperWidth->setValue(size.width());
        edtPaperHeight->setValue(size.height());
        m_updating = false;
        cbPaperPreset->setCurrentIndex(0);
        applyPage();
    });
    connect(cbPageFont, &QComboBox::activated, this, &PropertyPanel::applyPage);
    connect(cbPageFont->lineEdit(), &QLineEdit::editingFinished, this, &PropertyPanel::applyPage);

    showPage();
}

// Length editor with three decimals, 0.5 steps and updates only on confirm; the default range
// comes from the declaration in the header.
QDoubleSpinBox* PropertyPanel::lengthBox(double minimum, double maximum)
{
    auto* box = new QDoubleSpinBox(this);
    box->setRange(minimum, maximum);
    box->setDecimals(3); // as the file keeps lengths
    box->setSingleStep(0.5);
    box->setKeyboardTracking(false);
    return box;
}

QComboBox* PropertyPanel::fontBox()
{
    auto* box = new QComboBox(this);
    box->setEditable(true);
    box->addItems(fontChoices());
    return box;
}

// Records the field in a group so setRows can later hide or show the whole row, label included,
// through the field widget alone.
void PropertyPanel::addRow(const QString& label, QWidget* field, QVector<QWidget*>* group)
{
    m_form->addRow(label, field);
    group->append(field);
}

// setRowVisible keeps each row in the layout, so switching groups never changes the row order
// built in the constructor.
void PropertyPanel::setRows(const QVector<QWidget*>& rows, bool visible)
{
    for (QWidget* w : rows)
        m_form->setRowVisible(w, visible);
}

// Fills every object editor from the document, including those the kind then hides, and picks the
// visible groups. A reference that no longer resolves falls back to the page view.
void PropertyPanel::showObject(const ObjectRef& ref)
{
    const ReportObject* o = m_document->object(ref);
    if (!o) {
        showPage();
        return;
    }
    m_showing = Showing::Object;
    m_ref = ref;
    // While this is raised each apply method returns at once, so filling the boxes does not write
    // the old values back as a new change.
    m_updating = true;
    lblTitle->setText(QStringLiteral("%1 %2").arg(objectTitle(o->kind), o->name));
    edtName->setText(o->name);
    edtX->setValue(o->x);
    edtY->setValue(o->y);
    edtWidth->setValue(o->width);
    edtHeight->setValue(o->height);
    edtText->setText(oneLine(o->text));
    edtText->setCursorPosition(0);
    cbFont->setCurrentText(o->fontFamily);
    edtFontSize->setValue(o->fontSize);
    chkBold->setChecked(o->bold);
    chkItalic->setChecked(o->italic);
    chkUnderline->setChecked(o->underline);
    cbAlign->setCurrentIndex(int(o->hAlign));
    cbVAlign->setCurrentIndex(int(o->vAlign));
    chkWrap->setChecked(o->wordWrap);
    cbRotation->setCurrentText(QString::number(o->rotation));
    cbFormat->setCurrentText(o->format);
    chkFrameLeft->setChecked(o->frame.left);
    chkFrameTop->setChecked(o->frame.top);
    chkFrameRight->setChecked(o->frame.right);
    chkFrameBottom->setChecked(o->frame.bottom);
    edtLineWidth->setValue(o->lineWidth);
    chkKeepAspect->setChecked(o->keepAspect);
    m_updating = false;

    // The kind decides visibility: the text box for Text and QRCode, the font and layout rows only
    // for Text, the frame for Text and Picture, the picture rows only for Picture; position, size
    // and line width show for every kind.
    setRows(m_bandRows, false);
    setRows(m_detailRows, false);
    setRows(m_pageRows, false);
    setRows(m_objectRows, true);
    setRows(m_contentRows, o->kind == ObjectKind::Text || o->kind == ObjectKind::QRCode);
    setRows(m_textRows, o->kind == ObjectKind::Text);
    setRows(m_frameRows, o->kind == ObjectKind::Text || o->kind == ObjectKind::Picture);
    setRows(m_lineRows, true);
    setRows(m_pictureRows, o->kind == ObjectKind::Picture);
}

// An index the document does not resolve falls back to the page view. Only the name, height and,
// for a detail band, the dataset and rows per page are filled.
void PropertyPanel::showBand(int band)
{
    const Band* b = m_document->band(band);
    if (!b) {
        showPage();
        return;
    }
    m_showing = Showing::Band;
    m_band = band;
    m_updating = true;
    lblTitle->setText(QStringLiteral("%1 %2").arg(BandKindTitle(b->kind), b->name));
    edtName->setText(b->name);
    edtBandHeight->setValue(b->height);
    cbDataset->setCurrentText(b->dataset);
    edtRowsPerPage->setValue(b->rowsPerPage);
    m_updating = false;
    setRows(m_objectRows, false);
    // The name row belongs to m_objectRows, but bands have names too, so it is switched back on
    // after the object group is hidden.
    m_form->setRowVisible(edtName, true);
    setRows(m_contentRows, false);
    setRows(m_textRows, false);
    setRows(m_frameRows, false);
    setRows(m_lineRows, false);
    setRows(m_pictureRows, false);
    setRows(m_pageRows, false);
    setRows(m_bandRows, true);
    setRows(m_detailRows, b->kind == BandKind::Detail);
}

// Also the fallback when an object or band lookup fails. Portrait maps to item 0 and any other
// orientation to item 1.
void PropertyPanel::showPage()
{
    m_showing = Showing::Page;
    const Page& p = m_document->page();
    m_updating = true;
    lblTitle->setText(QStringLiteral("页面"));
    edtPaperWidth->setValue(p.width);
    edtPaperHeight->setValue(p.height);
    edtMarginLeft->setValue(p.marginLeft);
    edtMarginTop->setValue(p.marginTop);
    edtMarginRight->setValue(p.marginRight);
    edtMarginBottom->setValue(p.marginBottom);
    cbOrientation->setCurrentIndex(p.orientation == Orientation::Portrait ? 0 : 1);
    cbPageFont->setCurrentText(p.fontFamily);
    edtPageFontSize->setValue(p.fontSize);
    m_updating = false;
    setRows(m_objectRows, false);
    setRows(m_contentRows, false);
    setRows(m_textRows, false);
    setRows(m_frameRows, false);
    setRows(m_lineRows, false);
    setRows(m_pictureRows, false);
    setRows(m_bandRows, false);
    setRows(m_detailRows, false);
    setRows(m_pageRows, true);
}

// Reads the current target from the document again; if it has been removed, showObject or showBand
// falls back to the page.
void PropertyPanel::refresh()
{
    switch (m_showing) {
    case Showing::Object: showObject(m_ref); break;
    case Showing::Band: showBand(m_band); break;
    case Showing::Page: showPage(); break;
    }
}

// Handler for every object editor, including edtName, which bands share; while a band is shown the
// call goes on to applyBand.
void PropertyPanel::applyObject()
{
    if (m_updating)
        return;
    if (m_showing == Showing::Band) {
        applyBand();
        return;
    }
    const ReportObject* current = m_document->object(m_ref);
    if (m_showing != Showing::Object || !current)
        return;
    // Starting from a copy keeps fields no editor covers, such as colour, fill, picture and extra.
    ReportObject o = *current;
    // A blank or all-space name is ignored and the old name kept; names are stored trimmed.
    o.name = edtName->text().trimmed().isEmpty() ? o.name : edtName->text().trimmed();
    o.x = edtX->value();
    o.y = edtY->value();
    o.width = edtWidth->value();
    o.height = edtHeight->value();
    o.lineWidth = edtLineWidth->value();
    // The text is replaced only when the box differs from what showObject put there, so an
    // untouched text with lone LF breaks keeps them instead of being rewritten with CRLF.
    if ((o.kind == ObjectKind::Text || o.kind == ObjectKind::QRCode) && edtText->text() != oneLine(current->text))
        o.text = QString(edtText->text()).replace(kBreak, QLatin1String("\r\n"));
    // Editors hidden for a kind are not read back, so the stale text editors cannot overwrite a
    // Picture's fields.
    if (o.kind == ObjectKind::Text) {
        o.fontFamily = cbFont->currentText().trimmed();
        o.fontSize = edtFontSize->value();
        o.bold = chkBold->isChecked();
        o.italic = chkItalic->isChecked();
        o.underline = chkUnderline->isChecked();
        o.hAlign = HAlign(cbAlign->currentIndex());
        o.vAlign = VAlign(cbVAlign->currentIndex());
        o.wordWrap = chkWrap->isChecked();
        o.rotation = cbRotation->currentText().toInt();
        o.format = cbFormat->currentText().trimmed();
    }
    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Picture)
        o.frame = Frame{chkFrameLeft->isChecked(), chkFrameTop->isChecked(), chkFrameRight->isChecked(),
                        chkFrameBottom->isChecked()};
    if (o.kind == ObjectKind::Picture)
        o.keepAspect = chkKeepAspect->isChecked();
    m_document->setObject(m_ref, o, QStringLiteral("修改属性"));
}

// Also reached from applyObject when the shared name box is confirmed. Returns while filling,
// while another target is shown, or when the band index no longer resolves.
void PropertyPanel::applyBand()
{
    const Band* current = m_document->band(m_band);
    if (m_updating || m_showing != Showing::Band || !current)
        return;
    Band b = *current;
    if (!edtName->text().trimmed().isEmpty())
        b.name = edtName->text().trimmed();
    b.height = edtBandHeight->value();
    // The dataset and rows per page are written only for detail bands, the only kind whose rows
    // show them.
    if (b.kind == BandKind::Detail) {
        b.dataset = cbDataset->currentText().trimmed();
        b.rowsPerPage = edtRowsPerPage->value();
    }
    m_document->setBand(m_band, b, QStringLiteral("修改区域"));
}

// Copies the document's page, overlays every page editor and writes it back; the name and bands
// come unchanged from the copy.
void PropertyPanel::applyPage()
{
    if (m_updating || m_showing != Showing::Page)
        return;
    Page p = m_document->page();
    p.width = edtPaperWidth->value();
    p.height = edtPaperHeight->value();
    p.marginLeft = edtMarginLeft->value();
    p.marginTop = edtMarginTop->value();
    p.marginRight = edtMarginRight->value();
    p.marginBottom = edtMarginBottom->value();
    // Only the orientation field is set here; width and height come from their own boxes.
    p.orientation = cbOrientation->currentIndex() == 0 ? Orientation::Portrait : Orientation::Landscape;
    // A blank font entry keeps the previous default family.
    if (!cbPageFont->currentText().trimmed().isEmpty())
        p.fontFamily = cbPageFont->currentText().trimmed();
    p.fontSize = edtPageFontSize->value();
    m_document->setPage(p, QStringLiteral("修改页面"));
}

} // namespace Report
