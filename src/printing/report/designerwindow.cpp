/*
 * Opens a report template in an editing window, or a blank one-band template when there is no file
 * or it fails to load. The template is wrapped in a DesignerDocument, which holds the undo stack
 * and through which every edit goes. It is shown in a DesignerScene inside a DesignerView, with
 * the data fields on the left and, on the right, the property panel, a live preview and the
 * template check. Each document change refreshes the add-band menu and the properties, and
 * restarts a 300 ms timer that checks the template again and renders its first page. Scene
 * selection changes drive the property panel and the status bar, and closing with unsaved changes
 * offers to save.
 */
#include "printing/report/designerwindow.h"

#include "core/globalhelper.h"
#include "printing/report/designerscene.h"
#include "printing/report/fieldcaptions.h"
#include "printing/report/layout.h"
#include "printing/report/previewwindow.h"
#include "printing/report/propertypanel.h"
#include "printing/report/reportpainter.h"
#include "printing/report/reportxml.h"
#include "printing/report/texteditdialog.h"
#include "core/texttone.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Report {

namespace {

// Item data role that holds the expression inserted when an item is double-clicked; data-set
// headers and the variables group never set it, so double-clicking them does nothing.
const int kExpressionRole = Qt::UserRole + 1;

// One page holding a single Title band 20 mm high and no objects; used when there is no file or it
// could not be loaded.
Template blankTemplate()
{
    Template t;
    t.name = QStringLiteral("送货单");
    Page page;
    page.name = QStringLiteral("Page1");
    page.fontFamily = QStringLiteral("宋体");
    Band title;
    title.kind = BandKind::Title;
    title.name = QStringLiteral("ReportTitle");
    title.height = 20;
    page.bands.append(title);
    t.pages.append(page);
    return t;
}

// For example, data set frxDsMain and field DeliveryNO give [frxDsMain."DeliveryNO"], the same
// form as the default text of a new QR code.
QString fieldExpression(const QString& dataset, const QString& field)
{
    return QStringLiteral("[%1.\"%2\"]").arg(dataset, field);
}

} // namespace

// The document is created before the scene, view and property panel because each of them takes it.
// The signals are connected only after every widget exists. The closing calls fill the title,
// status bar and preview before any signal has fired.
DesignerWindow::DesignerWindow(const QString& file, const DataSets& data, Preparer preparer, QWidget* parent)
    : QDialog(parent, Qt::Window), m_file(file), m_data(data), m_preparer(std::move(preparer))
{
    setObjectName(QStringLiteral("frmDesigner"));
    // Inside the screen it opens on, down to 1366 x 768 with a task bar.
    QSize size(1280, 860);
    // Bounded to 94% of the primary screen's available area; for example, an available 1366 x 728
    // gives 1284 x 684, and with the 1280 x 860 default that becomes 1280 x 684.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.94);
    resize(size);

    Template report = blankTemplate();
    // A path to a file that does not exist yet is not an error: the blank template opens, and
    // m_file is kept so saving writes there.
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        QString error;
        // On failure the report is reset to the blank template rather than kept as the loader left
        // it.
        if (!LoadTemplateFile(file, &report, &error)) {
            GlobalHelper::ShowInfo(error + QStringLiteral("\n\n设计器将打开一个空白模板；保存后会替换这个文件。"));
            report = blankTemplate();
        }
    }
    // The default preparer lays out the template against this window's own data sets.
    if (!m_preparer)
        m_preparer = [this](const Template& t) { return Prepare(t, m_data); };

    m_document = new DesignerDocument(report, this);
    m_scene = new DesignerScene(m_document, this);
    m_view = new DesignerView(m_scene, this);
    m_view->setObjectName(QStringLiteral("gvPage"));
    m_properties = new PropertyPanel(m_document, this);

    // Tool bar.
    toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actSave = toolbar->addAction(QStringLiteral("保存(&S)"));
    actSave->setShortcut(QKeySequence::Save);
    toolbar->addSeparator();
    // Actions made by QUndoStack enable and disable themselves and update their text as the stack
    // changes.
    actUndo = m_document->undoStack()->createUndoAction(this, QStringLiteral("撤销"));
    actUndo->setShortcut(QKeySequence::Undo);
    actRedo = m_document->undoStack()->createRedoAction(this, QStringLiteral("重做"));
    actRedo->setShortcut(QKeySequence::Redo);
    toolbar->addAction(actUndo);
    toolbar->addAction(actRedo);
    toolbar->addSeparator();
    actText = toolbar->addAction(QStringLiteral("文本"));
    actLine = toolbar->addAction(QStringLiteral("线条"));
    actRect = toolbar->addAction(QStringLiteral("矩形"));
    actPicture = toolbar->addAction(QStringLiteral("图片"));
    actQRCode = toolbar->addAction(QStringLiteral("二维码"));
    actQRCode->setToolTip(QStringLiteral("二维码：内容可以是文字和字段，例如送货单号"));
    actDelete = toolbar->addAction(QStringLiteral("删除"));
    toolbar->addSeparator();
    // Lists only the band kinds the document still lacks; fillAddBandMenu refills it after every
    // document change.
    mnuAddBand = new QMenu(this);
    auto* btnAddBand = new QToolButton(toolbar);
    btnAddBand->setText(QStringLiteral("添加区域"));
    btnAddBand->setMenu(mnuAddBand);
    btnAddBand->setPopupMode(QToolButton::InstantPopup);
    toolbar->addWidget(btnAddBand);
    actDeleteBand = toolbar->addAction(QStringLiteral("删除区域"));
    toolbar->addSeparator();
    // Checked means the scene snaps to a 0.5 mm grid; unchecked sets the grid to 0.
    actSnap = toolbar->addAction(QStringLiteral("对齐网格"));
    actSnap->setCheckable(true);
    actSnap->setChecked(true);
    actSnap->setToolTip(QStringLiteral("移动和缩放时对齐 0.5 毫米网格（按住 Alt 临时取消）"));
    // Index 0 fits the page width; the other entries are percentages read from their text.
    cbZoom = new QComboBox(toolbar);
    cbZoom->addItems({QStringLiteral("适合宽度"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                      QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("300%")});
    cbZoom->setEditable(false);
    toolbar->addWidget(cbZoom);
    toolbar->addSeparator();
    actPreview = toolbar->addAction(QStringLiteral("预览"));
    fillAddBandMenu();

    // Fields on the left.
    tvFields = new QTreeWidget(this);
    tvFields->setObjectName(QStringLiteral("tvFields"));
    tvFields->setHeaderLabel(QStringLiteral("数据字段（双击插入）"));
    // One top item per data set, showing its caption, with one child per field that carries the
    // field's expression.
    for (const DataSet& set : m_data.all()) {
        // Chinese captions; the name the template refers to shows on hover.
        auto* top = new QTreeWidgetItem(tvFields, {DataSetCaption(set.name())});
        top->setToolTip(0, set.name());
        for (const QString& field : set.fields()) {
            auto* item = new QTreeWidgetItem(top, {FieldCaption(set.name(), field)});
            item->setToolTip(0, QStringLiteral("%1.\"%2\"").arg(set.name(), field));
            item->setData(0, kExpressionRole, fieldExpression(set.name(), field));
        }
    }
    // Each variable item shows its title followed by its expression, for example "页码 [Page#]".
    auto* variables = new QTreeWidgetItem(tvFields, {QStringLiteral("系统变量")});
    for (const auto& [title, expression] :
         {std::pair{QStringLiteral("页码"), QStringLiteral("[Page#]")},
          std::pair{QStringLiteral("总页数"), QStringLiteral("[TotalPages#]")},
          std::pair{QStringLiteral("行号"), QStringLiteral("[Line#]")},
          std::pair{QStringLiteral("打印日期"), QStringLiteral("[Date]")}}) {
        auto* item = new QTreeWidgetItem(variables, {QStringLiteral("%1 %2").arg(title, expression)});
        item->setData(0, kExpressionRole, expression);
    }
    tvFields->expandAll();

    // Properties, live preview and the template's check on the right.
    auto* propertiesScroll = new QScrollArea(this);
    propertiesScroll->setWidget(m_properties);
    propertiesScroll->setWidgetResizable(true);
    lblPreview = new QLabel(this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    lblPreview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblPreview->setMinimumHeight(120);
    lblProblems = new QLabel(this);
    lblProblems->setObjectName(QStringLiteral("lblProblems"));
    lblProblems->setWordWrap(true);
    auto* previewBox = new QWidget(this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(new QLabel(QStringLiteral("实时预览（当前送货单，第一页）："), previewBox));
    previewLayout->addWidget(lblPreview, 1);
    previewLayout->addWidget(lblProblems);
    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(propertiesScroll);
    right->addWidget(previewBox);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(tvFields);
    split->addWidget(m_view);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 720, 340});

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(toolbar);
    layout->addWidget(split, 1);
    layout->addWidget(lblStatus);

    // Single-shot and restarted on every change, so a burst of edits causes only one check and
    // layout, 300 ms after the last one.
    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(300);

    connect(actSave, &QAction::triggered, this, &DesignerWindow::save);
    connect(actText, &QAction::triggered, this, [this] { addObject(ObjectKind::Text); });
    connect(actLine, &QAction::triggered, this, [this] { addObject(ObjectKind::Line); });
    connect(actRect, &QAction::triggered, this, [this] { addObject(ObjectKind::Rect); });
    connect(actPicture, &QAction::triggered, this, [this] { addObject(ObjectKind::Picture); });
    connect(actQRCode, &QAction::triggered, this, [this] { addObject(ObjectKind::QRCode); });
    connect(actDelete, &QAction::triggered, this, &DesignerWindow::deleteSelection);
    connect(actDeleteBand, &QAction::triggered, this, &DesignerWindow::deleteSelectedBand);
    connect(actSnap, &QAction::toggled, this, [this](bool on) { m_scene->setGrid(on ? 0.5 : 0); });
    connect(actPreview, &QAction::triggered, this, &DesignerWindow::showPreviewWindow);
    // For example, "150%" loses its last character to give "150", and setZoom gets 150.0.
    connect(cbZoom, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            m_view->fitWidth();
        else
            m_view->setZoom(cbZoom->itemText(index).chopped(1).toDouble());
    });
    connect(tvFields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString expression = item->data(0, kExpressionRole).toString();
        if (!expression.isEmpty())
            insertField(expression);
    });
    connect(m_scene, &DesignerScene::selectionRefsChanged, this, &DesignerWindow::selectionChanged);
    // Routes by object kind: text and QR code open the text dialog, a picture opens the file
    // chooser, and any other kind does nothing.
    connect(m_scene, &DesignerScene::editRequested, this, [this](const ObjectRef& ref) {
        const ReportObject* o = m_document->object(ref);
        if (o && (o->kind == ObjectKind::Text || o->kind == ObjectKind::QRCode))
            editText(ref);
        else if (o && o->kind == ObjectKind::Picture)
            choosePicture(ref);
    });
    connect(m_view, &DesignerView::deleteRequested, this, &DesignerWindow::deleteSelection);
    // Enter edits only when exactly one object is selected; it goes through the scene's signal so
    // it is routed the same way as a double-click.
    connect(m_view, &DesignerView::editRequested, this, [this] {
        const QVector<ObjectRef> refs = m_scene->selectedObjects();
        if (refs.size() == 1)
            Q_EMIT m_scene->editRequested(refs.first());
    });
    connect(m_properties, &PropertyPanel::editTextRequested, this, &DesignerWindow::editText);
    connect(m_properties, &PropertyPanel::pictureRequested, this, &DesignerWindow::choosePicture);
    connect(m_document, &DesignerDocument::changed, this, &DesignerWindow::documentChanged);
    connect(m_document->undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    connect(m_previewTimer, &QTimer::timeout, this, &DesignerWindow::updatePreview);

    // Fills the title, status bar and preview for the loaded template before the first change
    // signal.
    updateTitle();
    selectionChanged();
    updatePreview();
}

DesignerWindow::~DesignerWindow()
{
    // The children are deleted after this body, the document before the scene: their
    // last signals (the selection emptied, the undo stack cleared) must not reach a
    // window that is half gone.
    m_previewTimer->stop();
    disconnect(m_scene, nullptr, this, nullptr);
    disconnect(m_document, nullptr, this, nullptr);
    disconnect(m_document->undoStack(), nullptr, this, nullptr);
}

void DesignerWindow::updateTitle()
{
    // The [*] placeholder shows the modified mark only while windowModified is true; for a file
    // a.b.tpl the name shown is "a.b".
    const QString name = m_file.isEmpty() ? QStringLiteral("新模板") : QFileInfo(m_file).completeBaseName();
    setWindowTitle(QStringLiteral("模板设计 - %1[*]").arg(name));
    setWindowModified(m_document->isModified());
}

// Rebuilds the menu from the kinds the document is missing, each action capturing its kind; an
// empty menu is disabled.
void DesignerWindow::fillAddBandMenu()
{
    mnuAddBand->clear();
    for (BandKind kind : m_document->missingBands()) {
        QAction* action = mnuAddBand->addAction(BandKindTitle(kind));
        connect(action, &QAction::triggered, this, [this, kind] { addBand(kind); });
    }
    mnuAddBand->setEnabled(!mnuAddBand->isEmpty());
}

// Runs on every document change; the preview is not redone here but deferred through the timer.
void DesignerWindow::documentChanged()
{
    setWindowModified(m_document->isModified());
    fillAddBandMenu();
    m_properties->refresh();
    m_previewTimer->start();
}

// Selected objects take precedence over a selected band, and a band over the page. The property
// panel shows the first selected object. The status bar shows the count when several objects are
// selected and the geometry in millimetres when there is one.
void DesignerWindow::selectionChanged()
{
    const QVector<ObjectRef> refs = m_scene->selectedObjects();
    const int band = m_scene->selectedBand();
    const Page& page = m_document->page();
    if (!refs.isEmpty()) {
        m_properties->showObject(refs.first());
        const ReportObject* o = m_document->object(refs.first());
        lblStatus->setText(refs.size() > 1
                               ? QStringLiteral("已选 %1 个对象").arg(refs.size())
                               : QStringLiteral("%1　左 %2　上 %3　宽 %4　高 %5（毫米）")
                                     .arg(o->name, FormatLength(o->x), FormatLength(o->y), FormatLength(o->width),
                                          FormatLength(o->height)));
    } else if (band >= 0) {
        m_properties->showBand(band);
        const Band* b = m_document->band(band);
        lblStatus->setText(QStringLiteral("%1 %2　高 %3 毫米　%4 个对象")
                               .arg(BandKindTitle(b->kind), b->name, FormatLength(b->height))
                               .arg(b->objects.size()));
    } else {
        m_properties->showPage();
        lblStatus->setText(QStringLiteral("页面 %1 × %2 毫米　可打印 %3 × %4 毫米")
                               .arg(FormatLength(page.width), FormatLength(page.height),
                                    FormatLength(page.printableWidth()), FormatLength(page.printableHeight())));
    }
    // Delete follows object selection, and delete-band follows band selection.
    actDelete->setEnabled(!refs.isEmpty());
    actDeleteBand->setEnabled(band >= 0);
}

// Returns false when the file dialog is cancelled or writing fails, which keeps reject() from
// closing the window.
bool DesignerWindow::save()
{
    if (m_file.isEmpty()) {
        const QString file = GlobalHelper::shell().saveFileName(this, QStringLiteral("保存模板"), QString(),
                                                                QStringLiteral("模板文件 (*.tpl)"));
        if (file.isEmpty())
            return false;
        // The extension is added when missing; for example, "report" is saved as "report.tpl".
        m_file = file.endsWith(QLatin1String(".tpl")) ? file : file + QStringLiteral(".tpl");
    }
    QString error;
    if (!SaveTemplateFile(m_file, m_document->report(), &error)) {
        GlobalHelper::ShowInfo(error);
        return false;
    }
    // Marking the document saved before updateTitle clears the modified mark from the title.
    m_document->markSaved();
    updateTitle();
    lblStatus->setText(QStringLiteral("已保存：%1").arg(QFileInfo(m_file).fileName()));
    return true;
}

// A new object goes at (1, 1) mm in the current band and is 30 mm wide; its height is 0 for a
// line, 5 for text and 10 for the other kinds.
void DesignerWindow::addObject(ObjectKind kind)
{
    const int band = m_scene->currentBand();
    if (band < 0) {
        GlobalHelper::ShowInfo(QStringLiteral("请先添加一个区域，再在区域中放置对象。"));
        return;
    }
    ReportObject o;
    o.kind = kind;
    o.x = 1;
    o.y = 1;
    o.width = 30;
    o.height = kind == ObjectKind::Line ? 0 : kind == ObjectKind::Text ? 5 : 10;
    if (kind == ObjectKind::Text)
        o.text = QStringLiteral("文本");
    if (kind == ObjectKind::QRCode) {
        // Square, and large enough that a handheld scanner reads it off plain paper.
        o.width = 20;
        o.height = 20;
        o.text = QStringLiteral("[frxDsMain.\"DeliveryNO\"]");
    }
    // The scene is rebuilt right away, before selecting, so the new ref is selected among the
    // fresh items.
    const ObjectRef ref = m_document->addObject(band, o);
    m_scene->rebuild();
    m_scene->selectObjects({ref});
    // A picture asks for its file at once; if that is cancelled, the object stays without picture
    // data.
    if (kind == ObjectKind::Picture)
        choosePicture(ref);
}

void DesignerWindow::deleteSelection()
{
    const QVector<ObjectRef> refs = m_scene->selectedObjects();
    if (refs.isEmpty())
        return;
    // The selection is cleared first: selectionChanged reads the first selected object from the
    // document, so the selection must not still name objects that are about to be removed.
    m_scene->clearSelection();
    m_document->deleteObjects(refs);
}

void DesignerWindow::addBand(BandKind kind)
{
    // A negative index means no band was added, and nothing else changes.
    const int index = m_document->addBand(kind);
    if (index < 0)
        return;
    m_scene->rebuild();
    m_scene->selectBand(index);
}

void DesignerWindow::deleteSelectedBand()
{
    // With no band selected, the lookup finds nothing and the user is asked to click a band's
    // title bar.
    const int band = m_scene->selectedBand();
    const Band* b = m_document->band(band);
    if (!b) {
        GlobalHelper::ShowInfo(QStringLiteral("请先单击区域的标题栏选中要删除的区域。"));
        return;
    }
    // The confirmation names the band and the number of objects that will go with it.
    if (!GlobalHelper::ShowConfirm(
            QStringLiteral("确定删除区域“%1”及其中的 %2 个对象吗？").arg(b->name).arg(b->objects.size())))
        return;
    // Cleared before deleting for the same reason as in deleteSelection.
    m_scene->clearSelection();
    m_document->deleteBand(band);
}

void DesignerWindow::editText(const ObjectRef& ref)
{
    const ReportObject* o = m_document->object(ref);
    // Only text and QR code objects have editable text; any other ref is ignored.
    if (!o || (o->kind != ObjectKind::Text && o->kind != ObjectKind::QRCode))
        return;
    TextEditDialog dialog(o->text, o->format, m_data, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The object is read again after the modal dialog closes, so the change starts from the
    // document's current state.
    ReportObject changed = *m_document->object(ref);
    changed.text = dialog.text();
    changed.format = dialog.format();
    // setObject records the change under an undo label.
    m_document->setObject(ref, changed, QStringLiteral("编辑文本"));
}

// Reads the whole chosen file. Both a failed open and data that setPictureData rejects show a
// message and leave the object unchanged.
void DesignerWindow::choosePicture(const ObjectRef& ref)
{
    const ReportObject* o = m_document->object(ref);
    if (!o || o->kind != ObjectKind::Picture)
        return;
    const QString file = GlobalHelper::shell().openFileName(this, QStringLiteral("选择图片"), QString(),
                                                            QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
    if (file.isEmpty())
        return;
    QFile in(file);
    ReportObject changed = *o;
    if (!in.open(QIODevice::ReadOnly) || !changed.setPictureData(in.readAll())) {
        GlobalHelper::ShowInfo(QStringLiteral("无法读取图片：%1").arg(file));
        return;
    }
    m_document->setObject(ref, changed, QStringLiteral("选择图片"));
}

// When exactly one text or QR code object is selected, the expression is appended to its text.
// Otherwise a new 40 x 5 mm text holding only the expression is placed at (1, 1) in the current
// band.
void DesignerWindow::insertField(const QString& expression)
{
    const QVector<ObjectRef> refs = m_scene->selectedObjects();
    const ReportObject* o = refs.size() == 1 ? m_document->object(refs.first()) : nullptr;
    if (o && (o->kind == ObjectKind::Text || o->kind == ObjectKind::QRCode)) {
        ReportObject changed = *o;
        changed.text += expression;
        m_document->setObject(refs.first(), changed, QStringLiteral("插入字段"));
        return;
    }
    const int band = m_scene->currentBand();
    if (band < 0) {
        GlobalHelper::ShowInfo(QStringLiteral("请先添加一个区域，再在区域中放置对象。"));
        return;
    }
    ReportObject text;
    text.kind = ObjectKind::Text;
    text.x = 1;
    text.y = 1;
    text.width = 40;
    text.height = 5;
    text.text = expression;
    const ObjectRef ref = m_document->addObject(band, text);
    m_scene->rebuild();
    m_scene->selectObjects({ref});
}

// Also called directly, so the pending timeout is stopped to avoid doing the work twice.
void DesignerWindow::updatePreview()
{
    m_previewTimer->stop();
    const QStringList errors = CheckTemplate(m_document->report(), m_data);
    // What printing refuses is not laid out here either: a hostile template (texts of
    // endless expressions, pages of a million metres) would hold the window for minutes.
    const PreparedReport prepared = errors.isEmpty() ? m_preparer(m_document->report()) : PreparedReport();
    // The problems list is the errors, then the placement warnings, then the growth notes labelled
    // with the file's base name.
    m_problems = errors + PlacementWarnings(m_document->report())
                 + GrowthNotes(prepared, QFileInfo(m_file).completeBaseName());
    if (m_problems.isEmpty()) {
        TextTone::SetTone(lblProblems, TextTone::Tone::Good);
        lblProblems->setText(QStringLiteral("模板检查：没有发现问题。"));
    } else {
        TextTone::SetTone(lblProblems, TextTone::Tone::Warning);
        lblProblems->setText(QStringLiteral("模板检查：\n") + m_problems.join(QLatin1Char('\n')));
    }
    // An empty preparation clears the preview; the error text appears only when the check failed.
    if (prepared.isEmpty()) {
        m_previewImage = QImage();
        lblPreview->clear();
        if (!errors.isEmpty())
            lblPreview->setText(QStringLiteral("模板有错误，无法预览。"));
        return;
    }
    const PreparedPage& page = prepared.pages.first();
    // The render resolution makes the page exactly fill the label width minus 8 px, but never less
    // than 200 px. For example, a 508 px label, pixel ratio 1 and a 210 mm page give 500 / 210 *
    // 25.4 ≈ 60.5 dpi, which is 500 px across.
    const int width = qMax(200, lblPreview->width() - 8);
    const qreal dpr = devicePixelRatioF();
    m_previewImage = RenderPage(page, width * dpr / page.size.width() * 25.4);
    // The device pixel ratio is set so the image is shown at its logical size on high-density
    // screens while keeping its extra pixels.
    m_previewImage.setDevicePixelRatio(dpr);
    lblPreview->setPixmap(QPixmap::fromImage(m_previewImage));
}

// The problems found by the last updatePreview, one per line.
QString DesignerWindow::problemsText() const
{
    return m_problems.join(QLatin1Char('\n'));
}

void DesignerWindow::showPreviewWindow()
{
    const QStringList errors = CheckTemplate(m_document->report(), m_data);
    if (!errors.isEmpty()) {
        // Only the first five errors are listed.
        GlobalHelper::ShowInfo(QStringLiteral("模板有错误，无法预览：\n%1").arg(errors.mid(0, 5).join(QLatin1Char('\n'))));
        return;
    }
    // Lays out the whole report, not just the first page; the preview window deletes itself when
    // closed and shows the title without the [*] placeholder.
    const PreparedReport prepared = m_preparer(m_document->report());
    auto* preview = new PreviewWindow(prepared, 1, windowTitle().remove(QStringLiteral("[*]")), this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
}

void DesignerWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on the first show only, deferred to the event loop so the view and the preview label
    // have their real sizes before the page is fitted and rendered.
    if (!m_fitted) {
        m_fitted = true;
        QTimer::singleShot(0, this, [this] {
            m_view->fitWidth();
            updatePreview();
        });
    }
}

void DesignerWindow::reject()
{
    // Closing with unsaved changes: "yes" saves and closes, but stays open if saving is cancelled
    // or fails; "no" discards the changes and closes.
    if (m_document->isModified()
        && GlobalHelper::ShowConfirm(QStringLiteral("模板已修改，是否保存？\n选“否”将放弃这些修改。")) && !save())
        return;
    QDialog::reject();
}

} // namespace Report
