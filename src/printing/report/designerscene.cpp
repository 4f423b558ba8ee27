/*
 * Shows the current page of a DesignerDocument as a Qt graphics scene measured in millimetres, and
 * turns mouse and keyboard gestures into document edits. After each changed() signal,
 * DesignerScene rebuilds its items from the document. It makes a BandItem per band, stacked down
 * the page with a caption bar in the gap above each, and an ObjectItem per object, parented to its
 * band so that object positions are band-relative. Items only preview drags; on release they call
 * commitMove, commitResize or commitBandHeight, which push undo steps and so lead to the next
 * rebuild. DesignerView sets the zoom, tells the scene the pixels per millimetre that handle and
 * grip sizes derive from, and handles the nudge, resize, Delete and Enter keys.
 */
#include "printing/report/designerscene.h"

#include "printing/report/reportpainter.h"

#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

namespace Report {

namespace {

const QColor kBandBar(0xdc, 0xe4, 0xee);
const QColor kBandBarSelected(0x9d, 0xb8, 0xd9);
const QColor kGuide(0xb0, 0xc4, 0xde);
const QColor kHandle(0x1f, 0x5f, 0xbf);

QPen cosmetic(const QColor& color, Qt::PenStyle style = Qt::SolidLine)
{
    // With width 0 and the cosmetic flag, the line stays one device pixel wide at every zoom.
    QPen pen(color, 0, style);
    pen.setCosmetic(true);
    return pen;
}

// Draws a short caption in scene millimetres with a font of `heightMm`.
void drawCaption(QPainter* painter, const QRectF& rect, const QString& text, double heightMm, bool bold = false)
{
    painter->save();
    const double k = 0.05; // 1 unit = 0.05 mm, fine enough for a crisp font size
    painter->scale(k, k);
    QFont font = QGuiApplication::font();
    // Pixel sizes are whole numbers, so the font is sized in 0.05 mm units: 2.6 mm becomes 52. The
    // rectangle is divided by k too, so the text lands where the caller asked.
    font.setPixelSize(qMax(1, int(heightMm / k)));
    font.setBold(bold);
    painter->setFont(font);
    painter->drawText(QRectF(rect.topLeft() / k, rect.size() / k), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

bool snapping()
{
    // Holding Alt turns snapping off for drags and resizes.
    return !(QGuiApplication::keyboardModifiers() & Qt::AltModifier);
}

QString bandCaption(const Band& band)
{
    QString text = QStringLiteral("%1：%2").arg(BandKindTitle(band.kind), band.name);
    if (band.kind == BandKind::Detail) {
        // Detail bands add their dataset and either the fixed rows per page or a note that the row
        // count adapts.
        text += QStringLiteral("　数据集 %1").arg(band.dataset.isEmpty() ? QStringLiteral("（无）") : band.dataset);
        text += band.rowsPerPage > 0 ? QStringLiteral("　每页 %1 行").arg(band.rowsPerPage) : QStringLiteral("　自适应行数");
    }
    return text;
}

} // namespace

// ---- BandItem ----------------------------------------------------------------------

BandItem::BandItem(DesignerScene* scene, int index, const Band& band, double width)
    : m_scene(scene), m_index(index), m_band(band), m_width(width), m_height(band.height)
{
    // Band items are selectable but not movable; only their height changes, through the bottom
    // grip.
    setFlags(ItemIsSelectable);
    setAcceptHoverEvents(true);
    setZValue(0);
}

QRectF BandItem::boundingRect() const
{
    // Band coordinates start at the band's top-left corner. The caption bar lies in the gap above,
    // at negative y, and one extra unit keeps the bottom guide inside the rectangle.
    return QRectF(0, -DesignerScene::kBandGap, m_width, m_height + DesignerScene::kBandGap + 1);
}

void BandItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF bar(0, -DesignerScene::kBandGap + 0.5, m_width, DesignerScene::kBandGap - 1);
    painter->fillRect(bar, isSelected() ? kBandBarSelected : kBandBar);
    painter->setPen(Qt::black);
    drawCaption(painter, bar.adjusted(1, 0, -1, 0), bandCaption(m_band), 2.6, isSelected());
    painter->setPen(cosmetic(kGuide, Qt::DashLine));
    painter->drawLine(QPointF(0, m_height), QPointF(m_width, m_height));
    painter->drawLine(QPointF(0, 0), QPointF(0, m_height));
    painter->drawLine(QPointF(m_width, 0), QPointF(m_width, m_height));
}

bool BandItem::nearBottom(const QPointF& pos) const
{
    // The grip reaches 4 screen pixels either side of the bottom edge, converted to millimetres,
    // so at 4 px/mm it is ±1 mm. Points in the caption bar, at negative y, never count.
    return pos.y() >= 0 && std::abs(pos.y() - m_height) <= 4 / m_scene->pixelsPerMm();
}

void BandItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(nearBottom(event->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    QGraphicsObject::hoverMoveEvent(event);
}

void BandItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && nearBottom(event->pos())) {
        // Accepting makes this item the mouse grabber, so the following moves and the release
        // arrive here.
        m_resizing = true;
        event->accept();
        return;
    }
    QGraphicsObject::mousePressEvent(event);
}

void BandItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_resizing) {
        // The height is previewed on the item only, and the document is not touched until release.
        // prepareGeometryChange must come before boundingRect changes.
        prepareGeometryChange();
        m_height = qMax(0.0, snapping() ? Snap(event->pos().y(), m_scene->grid()) : event->pos().y());
        update();
        return;
    }
    QGraphicsObject::mouseMoveEvent(event);
}

void BandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_resizing) {
        m_resizing = false;
        // The new height goes through the document as one undo step. The rebuild it leads to is
        // deferred, so this item still exists when the handler returns.
        m_scene->commitBandHeight(m_index, m_height);
        return;
    }
    QGraphicsObject::mouseReleaseEvent(event);
}

// ---- ObjectItem --------------------------------------------------------------------

ObjectItem::ObjectItem(DesignerScene* scene, const ObjectRef& ref, const ReportObject& object, const Page& page)
    : m_scene(scene), m_ref(ref), m_object(object)
{
    // An object with no font of its own is displayed in the page's font family and size.
    if (m_object.fontFamily.isEmpty())
        m_object.fontFamily = page.fontFamily;
    if (m_object.fontSize <= 0)
        m_object.fontSize = page.fontSize;
    // Fields show by their name alone, so a narrow cell still says what it prints.
    static const QRegularExpression field(QStringLiteral("\\[<?\\s*[A-Za-z_]\\w*\\s*\\.\\s*\"([^\"]+)\"\\s*>?\\]"));
    // Only this display copy is rewritten: [frxDsMain."Qty"] or [<frxDsMain."Qty">] shows as
    // [Qty], while the document keeps the full text.
    if (m_object.kind == ObjectKind::Text)
        m_object.text.replace(field, QStringLiteral("[\\1]"));
    // The item sits at the object's position in band coordinates, and the copy's own x and y are
    // zeroed so painting and hit tests work in item-local coordinates. The flags are set after
    // setPos, so this first position does not pass through the snapping in itemChange.
    setPos(object.x, object.y);
    m_object.x = 0;
    m_object.y = 0;
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setZValue(1);
}

double ObjectItem::handleSize() const
{
    // Six screen pixels expressed in millimetres, so handles keep their size on screen at any
    // zoom.
    return 6 / m_scene->pixelsPerMm();
}

QVector<QPointF> ObjectItem::handlePoints() const
{
    const double w = m_object.width, h = m_object.height;
    // Handles run clockwise from the top-left: 0 top-left, 1 top middle, 2 top-right, 3 right
    // middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left middle. A line uses only 0
    // and 4, its two ends; the empty points keep those indexes in place.
    if (m_object.kind == ObjectKind::Line)
        return {QPointF(0, 0), QPointF(), QPointF(), QPointF(), QPointF(w, h)};
    return {QPointF(0, 0), QPointF(w / 2, 0), QPointF(w, 0), QPointF(w, h / 2),
            QPointF(w, h), QPointF(w / 2, h), QPointF(0, h), QPointF(0, h / 2)};
}

QRectF ObjectItem::boundingRect() const
{
    const double m = handleSize();
    // A line's width and height may be negative, so the box is normalized, then padded by a handle
    // size so that handles drawn over the edge are repainted.
    return QRectF(0, 0, m_object.width, m_object.height).normalized().adjusted(-m, -m, m, m);
}

QPainterPath ObjectItem::shape() const
{
    QPainterPath path;
    if (m_object.kind == ObjectKind::Line) {
        path.moveTo(0, 0);
        path.lineTo(m_object.width, m_object.height);
        QPainterPathStroker stroker;
        // A line has no area, so its hit shape is a stroke at least 1 mm, or two handle sizes,
        // wide.
        stroker.setWidth(qMax(1.0, 2 * handleSize()));
        return stroker.createStroke(path);
    }
    path.addRect(QRectF(0, 0, m_object.width, m_object.height).normalized());
    // While the item is selected, the handle squares are part of its shape, so a press on a handle
    // outside the box still reaches this item.
    if (isSelected())
        for (const QPointF& p : handlePoints())
            path.addRect(QRectF(p - QPointF(handleSize(), handleSize()), QSizeF(2 * handleSize(), 2 * handleSize())));
    return path;
}

void ObjectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // m11 is the scene-to-device scale in pixels per millimetre. PaintObject gets a painter scaled
    // back to device pixels, along with that scale.
    const double s = painter->worldTransform().m11();
    if (s > 0) {
        painter->save();
        painter->scale(1 / s, 1 / s);
        PaintObject(*painter, m_object, s);
        painter->restore();
    }
    const QRectF box = QRectF(0, 0, m_object.width, m_object.height).normalized();
    // A picture object with no image shows a cross and its name, so the empty box can be found.
    if (m_object.kind == ObjectKind::Picture && m_object.picture.isNull()) {
        painter->setPen(cosmetic(Qt::gray));
        painter->drawLine(box.topLeft(), box.bottomRight());
        painter->drawLine(box.topRight(), box.bottomLeft());
        drawCaption(painter, box.adjusted(0.5, 0, 0, 0), m_object.name, qMin(2.5, box.height()));
    }
    // An object whose frame.all() is false gets a faint dotted outline, so its box is visible
    // while designing.
    if (m_object.kind != ObjectKind::Line && !m_object.frame.all()) {
        painter->setPen(cosmetic(QColor(0xc8, 0xc8, 0xc8), Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(box);
    }
    if (isSelected()) {
        painter->setPen(cosmetic(kHandle, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        if (m_object.kind != ObjectKind::Line)
            painter->drawRect(box);
        painter->setPen(cosmetic(kHandle));
        painter->setBrush(Qt::white);
        // Squares are drawn at half the hit size, since handleAt accepts a point up to a full
        // handle size away.
        const double h = handleSize() / 2;
        const QVector<QPointF> points = handlePoints();
        for (int i = 0; i < points.size(); ++i)
            if (m_object.kind != ObjectKind::Line || i == 0 || i == 4)
                painter->drawRect(QRectF(points.at(i) - QPointF(h, h), QSizeF(2 * h, 2 * h)));
    }
}

int ObjectItem::handleAt(const QPointF& pos) const
{
    // Handles exist only on a selected item; on an unselected one, every press goes to the default
    // select and move.
    if (!isSelected())
        return NoHandle;
    const QVector<QPointF> points = handlePoints();
    for (int i = 0; i < points.size(); ++i) {
        if (m_object.kind == ObjectKind::Line && i != 0 && i != 4)
            continue;
        const QPointF d = pos - points.at(i);
        if (std::abs(d.x()) <= handleSize() && std::abs(d.y()) <= handleSize())
            return i;
    }
    return NoHandle;
}

QVariant ObjectItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Snaps ordinary drags to the grid in band coordinates. During a handle resize m_handle is
    // set, and mouseMoveEvent snaps the edges itself.
    if (change == ItemPositionChange && m_handle == NoHandle && snapping() && scene()) {
        const QPointF p = value.toPointF();
        return QPointF(Snap(p.x(), m_scene->grid()), Snap(p.y(), m_scene->grid()));
    }
    return QGraphicsObject::itemChange(change, value);
}

void ObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    // Indexed by handle number, in the clockwise order of handlePoints: corners get diagonal
    // cursors and middles straight ones.
    static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    const int handle = handleAt(event->pos());
    setCursor(handle == NoHandle ? Qt::SizeAllCursor
                                 : (m_object.kind == ObjectKind::Line ? Qt::CrossCursor : shapes[handle]));
    QGraphicsObject::hoverMoveEvent(event);
}

void ObjectItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int handle = handleAt(event->pos());
        if (handle != NoHandle) {
            m_handle = handle;
            // The start geometry is in band coordinates and the press point in scene coordinates.
            // The drag uses only the scene delta, which is the same in both because neither item
            // carries a scale.
            m_startGeometry = QRectF(pos().x(), pos().y(), m_object.width, m_object.height);
            m_pressPos = event->scenePos();
            event->accept();
            return;
        }
    }
    QGraphicsObject::mousePressEvent(event);
}

void ObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_handle == NoHandle) {
        QGraphicsObject::mouseMoveEvent(event);
        return;
    }
    const QPointF d = event->scenePos() - m_pressPos;
    const double grid = snapping() ? m_scene->grid() : 0;
    double left = m_startGeometry.x(), top = m_startGeometry.y();
    double right = left + m_startGeometry.width(), bottom = top + m_startGeometry.height();
    const bool line = m_object.kind == ObjectKind::Line;
    const int h = m_handle;
    // Line ends move freely and may cross each other, leaving a negative width or height.
    if (line) {
        // A line's handles are its two ends.
        if (h == 0) {
            left = Snap(left + d.x(), grid);
            top = Snap(top + d.y(), grid);
        } else {
            right = Snap(right + d.x(), grid);
            bottom = Snap(bottom + d.y(), grid);
        }
    } else {
        // Each handle moves the edges it touches, and an edge may not come within 0.5 mm of the
        // opposite one. Example: dragging handle 7 right by 30 mm on a 20 mm wide box leaves left
        // at right - 0.5.
        if (h == 0 || h == 6 || h == 7)
            left = qMin(Snap(left + d.x(), grid), right - 0.5);
        if (h == 2 || h == 3 || h == 4)
            right = qMax(Snap(right + d.x(), grid), left + 0.5);
        if (h == 0 || h == 1 || h == 2)
            top = qMin(Snap(top + d.y(), grid), bottom - 0.5);
        if (h == 4 || h == 5 || h == 6)
            bottom = qMax(Snap(bottom + d.y(), grid), top + 0.5);
    }
    // Preview only, as with bands; the document changes on release.
    prepareGeometryChange();
    m_object.width = right - left;
    m_object.height = bottom - top;
    setPos(left, top);
    update();
}

void ObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_handle != NoHandle) {
        m_handle = NoHandle;
        // One undo step for the resize; setGeometry rounds the values.
        m_scene->commitResize(m_ref, QRectF(pos().x(), pos().y(), m_object.width, m_object.height));
        return;
    }
    QGraphicsObject::mouseReleaseEvent(event);
    // Every selected item moved along with this one, so commitMove gathers all of them into a
    // single step.
    m_scene->commitMove();
}

void ObjectItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The double-clicked object is passed on through requestEdit, and the base handler is not
        // called.
        m_scene->requestEdit(m_ref);
        return;
    }
    QGraphicsObject::mouseDoubleClickEvent(event);
}

// ---- DesignerScene -----------------------------------------------------------------

DesignerScene::DesignerScene(DesignerDocument* document, QObject* parent)
    : QGraphicsScene(parent), m_document(document)
{
    setBackgroundBrush(QColor(0x9a, 0x9a, 0x9a));
    // Items are rebuilt after the event that changed the document has finished.
    connect(m_document, &DesignerDocument::changed, this, &DesignerScene::scheduleRebuild);
    // Selection changes are relayed as selectionRefsChanged, the same signal rebuild emits once at
    // its end.
    connect(this, &QGraphicsScene::selectionChanged, this, &DesignerScene::selectionRefsChanged);
    // Built at once, so the scene has items before the first changed().
    rebuild();
}

DesignerScene::~DesignerScene()
{
    // QGraphicsScene's destructor deletes the items and announces the emptied selection;
    // by then this part is gone and m_objects points at deleted items: nobody listens.
    disconnect(this, &QGraphicsScene::selectionChanged, nullptr, nullptr);
    m_bands.clear();
    m_objects.clear();
}

void DesignerScene::scheduleRebuild()
{
    // Many changes within one event give a single rebuild.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // rebuild() may have run directly in between and cleared the flag; in that case the queued
        // call does nothing.
        if (m_rebuildPending)
            rebuild();
    });
}

void DesignerScene::rebuild()
{
    m_rebuildPending = false;
    // The selection is kept as refs, that is band and object indexes, and reapplied to the new
    // items.
    const QVector<ObjectRef> selected = selectedObjects();
    const int band = selectedBand();
    // Blocks this scene's signals while items are deleted and reselected, so listeners get one
    // selectionRefsChanged at the end instead of a burst.
    const QSignalBlocker block(this);
    clear();
    m_bands.clear();
    m_objects.clear();
    m_bandTops.clear();

    const Page& page = m_document->page();
    // Each band top is the running total plus one kBandGap for its caption bar. With bands 15 and
    // 6 high, the tops are marginTop + gap and marginTop + 2 × gap + 15.
    double y = page.marginTop;
    for (const Band& b : page.bands) {
        y += kBandGap;
        m_bandTops << y;
        y += b.height;
    }
    // The paper grows to hold all the bands when they exceed the page height.
    const double height = qMax(page.height, y + page.marginBottom);
    auto* paper = addRect(QRectF(0, 0, page.width, height), QPen(Qt::NoPen), Qt::white);
    // Z-order: paper -2, margin frame and paper end -1, bands 0, objects 1.
    paper->setZValue(-2);
    auto* margins = addRect(QRectF(page.marginLeft, page.marginTop, page.printableWidth(), page.printableHeight()),
                            cosmetic(QColor(0xe0, 0xe0, 0xe0), Qt::DashLine));
    margins->setZValue(-1);
    if (height > page.height) {
        // Bands taller than the paper: show where the paper ends.
        auto* end = addLine(QLineF(0, page.height, page.width, page.height), cosmetic(Qt::red, Qt::DashLine));
        end->setZValue(-1);
    }
    for (int i = 0; i < page.bands.size(); ++i) {
        auto* item = new BandItem(this, i, page.bands.at(i), page.printableWidth());
        item->setPos(page.marginLeft, m_bandTops.at(i));
        addItem(item);
        m_bands << item;
        const QVector<ReportObject>& objects = page.bands.at(i).objects;
        for (int j = 0; j < objects.size(); ++j) {
            auto* object = new ObjectItem(this, ObjectRef{i, j}, objects.at(j), page);
            // Parenting makes object positions band-relative, and the band carries its objects
            // with it.
            object->setParentItem(item);
            m_objects << object;
        }
    }
    // The scene rect leaves 8 mm of grey on each side of the paper.
    setSceneRect(QRectF(-8, -8, page.width + 16, height + 16));
    for (const ObjectRef& ref : selected)
        if (ObjectItem* item = itemFor(ref))
            item->setSelected(true);
    if (BandItem* item = bandItem(band))
        item->setSelected(true);
    Q_EMIT selectionRefsChanged();
}

QVector<ObjectRef> DesignerScene::selectedObjects() const
{
    QVector<ObjectRef> refs;
    // The order follows m_objects: band by band, and within a band, objects in document order.
    for (ObjectItem* item : m_objects)
        if (item->isSelected())
            refs << item->ref();
    return refs;
}

int DesignerScene::selectedBand() const
{
    for (BandItem* item : m_bands)
        if (item->isSelected())
            return item->index();
    return -1;
}

int DesignerScene::currentBand() const
{
    // The selected band comes first, then the band of the first selected object, then the first
    // band; -1 only when the page has no bands.
    const int band = selectedBand();
    if (band >= 0)
        return band;
    const QVector<ObjectRef> refs = selectedObjects();
    if (!refs.isEmpty())
        return refs.first().band;
    return m_bands.isEmpty() ? -1 : 0;
}

void DesignerScene::selectObjects(const QVector<ObjectRef>& refs)
{
    clearSelection();
    for (const ObjectRef& ref : refs)
        if (ObjectItem* item = itemFor(ref))
            item->setSelected(true);
}

void DesignerScene::selectBand(int band)
{
    clearSelection();
    if (BandItem* item = bandItem(band))
        item->setSelected(true);
}

ObjectItem* DesignerScene::itemFor(const ObjectRef& ref) const
{
    for (ObjectItem* item : m_objects)
        if (item->ref() == ref)
            return item;
    return nullptr;
}

BandItem* DesignerScene::bandItem(int band) const
{
    return band >= 0 && band < m_bands.size() ? m_bands.at(band) : nullptr;
}

QPointF DesignerScene::bandOrigin(int band) const
{
    const Page& page = m_document->page();
    // The scene point where band-local coordinates start; a null point for a band that does not
    // exist.
    return band >= 0 && band < m_bandTops.size() ? QPointF(page.marginLeft, m_bandTops.at(band)) : QPointF();
}

void DesignerScene::commitMove()
{
    QVector<QPair<ObjectRef, QPointF>> moved;
    for (ObjectItem* item : m_objects) {
        const ReportObject* o = m_document->object(item->ref());
        // Only selected items whose position differs from the document by more than 1e-6 mm count,
        // so a click without a move adds no step.
        if (item->isSelected() && o && (std::abs(o->x - item->pos().x()) > 1e-6 || std::abs(o->y - item->pos().y()) > 1e-6))
            moved.append({item->ref(), item->pos()});
    }
    if (moved.isEmpty())
        return;
    const int page = m_document->pageIndex();
    // All moved objects go into one step. Mouse moves use the default merge id, so they never
    // merge.
    m_document->change(QStringLiteral("移动"), [&](Template& t) {
        for (const auto& [ref, pos] : moved) {
            ReportObject& o = t.pages[page].bands[ref.band].objects[ref.object];
            // Snapping to 0.001 rounds the same way as the document's own length rounding.
            o.x = Snap(pos.x(), 0.001);
            o.y = Snap(pos.y(), 0.001);
        }
    });
}

void DesignerScene::commitResize(const ObjectRef& ref, const QRectF& geometry)
{
    m_document->setGeometry(ref, geometry.x(), geometry.y(), geometry.width(), geometry.height());
}

void DesignerScene::commitBandHeight(int band, double height)
{
    const Band* b = m_document->band(band);
    if (!b)
        return;
    Band changed = *b;
    changed.height = height;
    m_document->setBand(band, changed, QStringLiteral("调整区域高度"));
    scheduleRebuild(); // also when nothing changed, to drop the dragged outline
}

// ---- DesignerView ------------------------------------------------------------------

DesignerView::DesignerView(DesignerScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent), m_scene(scene)
{
    // Dragging on empty paper draws a rubber band that selects every item whose shape it touches.
    setDragMode(QGraphicsView::RubberBandDrag);
    setRubberBandSelectionMode(Qt::IntersectsItemShape);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setRenderHint(QPainter::TextAntialiasing, true);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Strong focus lets the view receive the arrow, Delete and Enter keys handled in
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // Sets the first transform and tells the scene its pixel scale.
    setZoom(100);
}

void DesignerView::setZoom(double percent)
{
    m_zoom = qBound(25.0, percent, 800.0);
    // Pixels per millimetre are the logical DPI / 25.4, scaled by the zoom; at 96 dpi and 100 %
    // this is about 3.78.
    const double ppm = logicalDpiX() / 25.4 * m_zoom / 100.0;
    setTransform(QTransform::fromScale(ppm, ppm));
    // The scene sizes handles and grips from this value, so it must follow every zoom change.
    m_scene->setPixelsPerMm(ppm);
    Q_EMIT zoomChanged(m_zoom);
}

void DesignerView::fitWidth()
{
    const double width = m_scene->sceneRect().width();
    // Example: a 226 mm scene rect (210 mm of paper plus 16) with 800 px of room at 96 dpi gives
    // 800 / 226 / 3.78 × 100, about 93.7 %.
    const int room = viewport()->width() - 4;
    if (width > 0 && room > 0)
        setZoom(room / width / (logicalDpiX() / 25.4) * 100.0);
}

void DesignerView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const QVector<ObjectRef> refs = m_scene->selectedObjects();
    if (arrow && !refs.isEmpty() && (mods & (Qt::ControlModifier | Qt::ShiftModifier))) {
        // Ctrl moves and Shift alone resizes, and the 1 mm step applies only with both held, so
        // Shift resizes always step 0.1 mm. Example: Ctrl+Left moves the selection 0.1 mm left,
        // Ctrl+Shift+Left moves it 1 mm.
        const double step = (mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier) ? 1.0 : 0.1;
        const double dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
        const double dy = key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0;
        DesignerDocument* document = m_scene->document();
        if (mods & Qt::ControlModifier) {
            // Key moves merge while the same objects are being nudged.
            document->moveObjects(refs, dx, dy, true);
        } else {
            const int page = document->pageIndex();
            // Merge id 2 joins consecutive keyboard resizes into one undo step.
            document->change(
                QStringLiteral("调整大小"),
                [&](Template& t) {
                    for (const ObjectRef& ref : refs) {
                        ReportObject& o = t.pages[page].bands[ref.band].objects[ref.object];
                        // Boxes keep at least 0.5 mm, while a line's width and height may reach
                        // zero or go negative, which moves its end.
                        o.width = o.kind == ObjectKind::Line ? Snap(o.width + dx, 0.001) : qMax(0.5, Snap(o.width + dx, 0.001));
                        o.height = o.kind == ObjectKind::Line ? Snap(o.height + dy, 0.001) : qMax(0.5, Snap(o.height + dy, 0.001));
                    }
                },
                2);
        }
        event->accept();
        return;
    }
    // Delete and Enter only emit signals; the view changes nothing itself.
    if (key == Qt::Key_Delete && !refs.isEmpty()) {
        Q_EMIT deleteRequested();
        event->accept();
        return;
    }
    // Enter asks for an editor only when exactly one object is selected.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && refs.size() == 1) {
        Q_EMIT editRequested();
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void DesignerView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Each notch scales the zoom by 1.1 or its inverse, so one notch in and one out cancel
        // unless setZoom clamped the value to 25–800 %.
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

} // namespace Report
