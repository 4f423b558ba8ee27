#pragma once
#include "printing/report/designerdocument.h"

#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>

// The designer's drawing surface. Scene units are millimetres: the paper, its margins,
// the bands one under the other (each with a title bar above it) and their objects at
// their template positions inside the band.
namespace Report {

class DesignerScene;

class BandItem : public QGraphicsObject
{
    Q_OBJECT
public:
    BandItem(DesignerScene* scene, int index, const Band& band, double width);
    int index() const { return m_index; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool nearBottom(const QPointF& pos) const;
    DesignerScene* m_scene;
    int m_index;
    Band m_band;
    double m_width;
    double m_height;
    bool m_resizing = false;
};

class ObjectItem : public QGraphicsObject
{
    Q_OBJECT
public:
    // Handles: 0-7 clockwise from the top left corner; a line has 0 (start) and 4 (end).
    enum { NoHandle = -1 };

    ObjectItem(DesignerScene* scene, const ObjectRef& ref, const ReportObject& object, const Page& page);
    const ObjectRef& ref() const { return m_ref; }
    const ReportObject& object() const { return m_object; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int handleAt(const QPointF& pos) const;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QVector<QPointF> handlePoints() const;
    double handleSize() const;

    DesignerScene* m_scene;
    ObjectRef m_ref;
    ReportObject m_object; // at (0, 0); x and y live in the item's position
    int m_handle = NoHandle;
    QRectF m_startGeometry;
    QPointF m_pressPos;
};

class DesignerScene : public QGraphicsScene
{
    Q_OBJECT
public:
    static constexpr double kBandGap = 5; // mm above each band for its title bar

    DesignerScene(DesignerDocument* document, QObject* parent = nullptr);
    ~DesignerScene() override;

    DesignerDocument* document() const { return m_document; }
    double grid() const { return m_grid; }
    void setGrid(double mm) { m_grid = mm; }
    double pixelsPerMm() const { return m_pixelsPerMm; }
    void setPixelsPerMm(double value) { m_pixelsPerMm = value; }

    // Builds the items from the document, keeping the selection.
    void rebuild();
    QVector<ObjectRef> selectedObjects() const;
    int selectedBand() const;
    // Where new objects go: the selected band, else the band of the first selected
    // object, else the first band; -1 when the page has no band.
    int currentBand() const;
    void selectObjects(const QVector<ObjectRef>& refs);
    void selectBand(int band);
    ObjectItem* itemFor(const ObjectRef& ref) const;
    BandItem* bandItem(int band) const;
    // Scene position of a band's top left corner.
    QPointF bandOrigin(int band) const;

    // From the items, after a mouse gesture.
    void commitMove();
    void commitResize(const ObjectRef& ref, const QRectF& geometry);
    void commitBandHeight(int band, double height);
    void requestEdit(const ObjectRef& ref) { Q_EMIT editRequested(ref); }

Q_SIGNALS:
    void editRequested(const Report::ObjectRef& ref);
    void selectionRefsChanged();

private:
    void scheduleRebuild();

    DesignerDocument* m_document;
    QVector<BandItem*> m_bands;
    QVector<ObjectItem*> m_objects;
    QVector<double> m_bandTops;
    double m_grid = 0.5;
    double m_pixelsPerMm = 4;
    bool m_rebuildPending = false;
};

// The view: zoom (Ctrl + wheel), rubber-band selection, and the keys of the designer:
// Ctrl + arrows move the selection by 0.1 mm (with Shift 1 mm), Shift + arrows resize
// it, Delete removes it, Enter edits the selected text.
class DesignerView : public QGraphicsView
{
    Q_OBJECT
public:
    DesignerView(DesignerScene* scene, QWidget* parent = nullptr);
    void setZoom(double percent);
    double zoom() const { return m_zoom; }
    void fitWidth();

Q_SIGNALS:
    void deleteRequested();
    void editRequested();
    void zoomChanged(double percent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    DesignerScene* m_scene;
    double m_zoom = 100;
};

} // namespace Report
