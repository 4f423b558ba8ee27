/*
 * Keeps the template being edited and routes every edit through a QUndoStack of whole-template
 * snapshots. Each edit copies m_report, changes the copy, and pushes a SnapshotCommand only when
 * the copy differs. Pushing runs redo(), which calls restore() to install the copy and emit
 * changed(); undo installs the before snapshot the same way. All band and object indexes refer to
 * the current page, and lengths are rounded to thousandths of a millimetre on the way in.
 */
#include "printing/report/designerdocument.h"

#include <QSet>
#include <QUndoCommand>
#include <algorithm>
#include <cmath>

namespace Report {

namespace {

// Lengths as the file keeps them, so what the designer shows is what it saves.
double mm(double value)
{
    // Example: 12.34567 becomes 12.346.
    return std::round(value * 1000.0) / 1000.0;
}

// The merge id of keyboard moves. The scene's keyboard resizes use 2, and -1 means a step never
// merges.
const int kKeyMoveId = 1;

class SnapshotCommand : public QUndoCommand
{
public:
    SnapshotCommand(DesignerDocument* document, const Template& before, const Template& after, const QString& text,
                    int id, const QVector<ObjectRef>& refs)
        : QUndoCommand(text), m_document(document), m_before(before), m_after(after), m_id(id), m_refs(refs)
    {
    }

    int id() const override { return m_id; }

    // QUndoStack calls this only for a command with the same id, so the cast holds. Merging keeps
    // the first before snapshot and takes the newest after, so one undo reverts the whole run.
    // Moves of a different selection start a new step, but commands pushed by change() carry no
    // refs, so consecutive ones with the same id merge whatever they touched.
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const SnapshotCommand*>(other);
        if (next->m_refs != m_refs)
            return false;
        m_after = next->m_after;
        return true;
    }

    // Both directions install a full snapshot; nothing is replayed.
    void undo() override { m_document->restore(m_before); }
    void redo() override { m_document->restore(m_after); }

private:
    DesignerDocument* m_document;
    Template m_before;
    Template m_after;
    int m_id;
    QVector<ObjectRef> m_refs;
};

} // namespace

double Snap(double value, double grid)
{
    // Example: Snap(12.37, 0.5) rounds 24.74 to 25 and returns 12.5. A zero or negative grid
    // returns the value without any rounding.
    if (grid <= 0)
        return value;
    return mm(std::round(value / grid) * grid);
}

DesignerDocument::DesignerDocument(const Template& report, QObject* parent)
    : QObject(parent), m_report(report)
{
    // Guarantees a page, so page() and the page index 0 are valid from the start.
    if (m_report.pages.isEmpty())
        m_report.pages.append(Page());
}

DesignerDocument::~DesignerDocument()
{
    // The undo stack, destroyed after this body, clears itself and announces it: a
    // listener asking isModified() then would read a document that is gone.
    disconnect(&m_undo, nullptr, nullptr, nullptr);
}

void DesignerDocument::setPageIndex(int index)
{
    // Switching pages is not an edit: it adds no undo step and only emits changed().
    if (index < 0 || index >= m_report.pages.size() || index == m_page)
        return;
    m_page = index;
    Q_EMIT changed();
}

void DesignerDocument::restore(const Template& report)
{
    m_report = report;
    // Keeps the page index inside the restored page list.
    m_page = qBound(0, m_page, int(m_report.pages.size()) - 1);
    Q_EMIT changed();
}

const Band* DesignerDocument::band(int index) const
{
    const Page& p = page();
    return index >= 0 && index < p.bands.size() ? &p.bands.at(index) : nullptr;
}

const ReportObject* DesignerDocument::object(const ObjectRef& ref) const
{
    const Band* b = band(ref.band);
    return b && ref.object >= 0 && ref.object < b->objects.size() ? &b->objects.at(ref.object) : nullptr;
}

void DesignerDocument::change(const QString& what, const std::function<void(Template&)>& edit, int mergeId)
{
    // edit runs at once on the copy, so lambdas may capture locals by reference. An edit that
    // leaves the template equal pushes nothing, and so nothing is emitted.
    Template after = m_report;
    edit(after);
    if (after == m_report)
        return;
    m_undo.push(new SnapshotCommand(this, m_report, after, what, mergeId, {}));
}

void DesignerDocument::moveObjects(const QVector<ObjectRef>& refs, double dx, double dy, bool fromKeyboard)
{
    Template after = m_report;
    Page& p = after.pages[m_page];
    for (const ObjectRef& ref : refs) {
        // Refs outside the current page are skipped silently. Validity is checked against
        // m_report, whose bands match those of after, since nothing has been added or removed.
        if (!object(ref))
            continue;
        ReportObject& o = p.bands[ref.band].objects[ref.object];
        o.x = mm(o.x + dx);
        o.y = mm(o.y + dy);
    }
    if (after == m_report)
        return;
    // Mouse moves pass -1 and stay separate steps, while key moves pass kKeyMoveId so repeated
    // nudges of the same selection merge.
    m_undo.push(new SnapshotCommand(this, m_report, after, QStringLiteral("移动"), fromKeyboard ? kKeyMoveId : -1,
                                    refs));
}

void DesignerDocument::setGeometry(const ObjectRef& ref, double x, double y, double width, double height)
{
    if (!object(ref))
        return;
    change(QStringLiteral("调整大小"), [&](Template& t) {
        ReportObject& o = t.pages[m_page].bands[ref.band].objects[ref.object];
        o.x = mm(x);
        o.y = mm(y);
        o.width = mm(width);
        o.height = mm(height);
    });
}

void DesignerDocument::setObject(const ObjectRef& ref, const ReportObject& object, const QString& what)
{
    if (!this->object(ref))
        return;
    change(what, [&](Template& t) {
        ReportObject o = object;
        o.x = mm(o.x);
        o.y = mm(o.y);
        o.width = mm(o.width);
        o.height = mm(o.height);
        t.pages[m_page].bands[ref.band].objects[ref.object] = o;
    });
}

ObjectRef DesignerDocument::addObject(int bandIndex, ReportObject object)
{
    if (!band(bandIndex))
        return {};
    // A nameless object gets the first free name for its kind, such as Text3; any kind not listed
    // gets the Rect prefix.
    if (object.name.isEmpty())
        object.name = uniqueName(object.kind == ObjectKind::Text      ? QStringLiteral("Text")
                                 : object.kind == ObjectKind::Line    ? QStringLiteral("Line")
                                 : object.kind == ObjectKind::Picture ? QStringLiteral("Picture")
                                 : object.kind == ObjectKind::QRCode  ? QStringLiteral("QRCode")
                                                                      : QStringLiteral("Rect"));
    // The new object is appended, so its index is the band's object count before the change.
    const ObjectRef ref{bandIndex, int(page().bands.at(bandIndex).objects.size())};
    change(QStringLiteral("添加对象"), [&](Template& t) { t.pages[m_page].bands[bandIndex].objects.append(object); });
    return ref;
}

void DesignerDocument::deleteObjects(QVector<ObjectRef> refs)
{
    // From the back, so the indexes still to delete stay valid.
    std::sort(refs.begin(), refs.end(), [](const ObjectRef& a, const ObjectRef& b) {
        return a.band != b.band ? a.band > b.band : a.object > b.object;
    });
    // Validity is checked against the unchanged m_report, and the descending order keeps each
    // later ref pointing at the object it meant.
    change(QStringLiteral("删除对象"), [&](Template& t) {
        for (const ObjectRef& ref : refs)
            if (object(ref))
                t.pages[m_page].bands[ref.band].objects.removeAt(ref.object);
    });
}

void DesignerDocument::setBand(int index, const Band& b, const QString& what)
{
    if (!band(index))
        return;
    change(what, [&](Template& t) {
        // The whole band is replaced, its objects included; only the height is rounded.
        Band copy = b;
        copy.height = mm(copy.height);
        t.pages[m_page].bands[index] = copy;
    });
}

int DesignerDocument::addBand(BandKind kind)
{
    // Each kind appears at most once per page.
    if (page().band(kind))
        return -1;
    Band b;
    b.kind = kind;
    // The prefix is the kind name with its first letter upper-cased.
    b.name = uniqueName(BandKindName(kind).left(1).toUpper() + BandKindName(kind).mid(1));
    b.height = kind == BandKind::Detail || kind == BandKind::EmptyRow ? 6 : 15;
    if (kind == BandKind::Detail)
        b.dataset = QStringLiteral("frxDsDetail");
    // The band goes before the first band whose kind comes later in BandOrder, so the bands stay
    // in print order.
    int at = 0;
    const QVector<Band>& bands = page().bands;
    while (at < bands.size() && BandOrder(bands.at(at).kind) < BandOrder(kind))
        ++at;
    change(QStringLiteral("添加区域"), [&](Template& t) { t.pages[m_page].bands.insert(at, b); });
    return at;
}

void DesignerDocument::deleteBand(int index)
{
    if (!band(index))
        return;
    change(QStringLiteral("删除区域"), [&](Template& t) { t.pages[m_page].bands.removeAt(index); });
}

void DesignerDocument::setPage(const Page& p, const QString& what)
{
    change(what, [&](Template& t) {
        // Only the page's own properties change: its current bands are kept, whatever bands p
        // carries.
        Page copy = p;
        copy.bands = t.pages[m_page].bands;
        t.pages[m_page] = copy;
    });
}

QString DesignerDocument::uniqueName(const QString& prefix) const
{
    // The names of bands and objects on every page share one namespace. Numbers start at 1 and
    // gaps are reused, so with only Text2 in use the result is Text1.
    QSet<QString> used;
    for (const Page& p : m_report.pages)
        for (const Band& b : p.bands) {
            used.insert(b.name);
            for (const ReportObject& o : b.objects)
                used.insert(o.name);
        }
    for (int i = 1;; ++i) {
        const QString name = prefix + QString::number(i);
        if (!used.contains(name))
            return name;
    }
}

QVector<BandKind> DesignerDocument::missingBands() const
{
    QVector<BandKind> kinds;
    // The seven kinds are checked in this fixed order, which is also the order returned.
    for (BandKind kind : {BandKind::Title, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::Detail,
                          BandKind::EmptyRow, BandKind::DetailFooter, BandKind::PageFooter})
        if (!page().band(kind))
            kinds << kind;
    return kinds;
}

} // namespace Report
