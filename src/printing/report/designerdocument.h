#pragma once
#include "printing/report/reportmodel.h"

#include <QObject>
#include <QUndoStack>
#include <QVector>
#include <functional>

// The template being designed, with undo and redo. Every change goes through here as a
// before/after snapshot of the whole template (templates are small), so undo always
// gives back exactly what was there. The designer's scene and panels only read it and
// ask for changes.
namespace Report {

struct ObjectRef {
    int band = -1;
    int object = -1;
    bool isValid() const { return band >= 0 && object >= 0; }
    bool operator==(const ObjectRef& o) const { return band == o.band && object == o.object; }
};

class DesignerDocument : public QObject
{
    Q_OBJECT
public:
    explicit DesignerDocument(const Template& report, QObject* parent = nullptr);
    ~DesignerDocument() override;

    const Template& report() const { return m_report; }
    const Page& page() const { return m_report.pages.at(m_page); }
    int pageIndex() const { return m_page; }
    void setPageIndex(int index);
    QUndoStack* undoStack() { return &m_undo; }
    bool isModified() const { return !m_undo.isClean(); }
    void markSaved() { m_undo.setClean(); }

    const Band* band(int index) const;
    const ReportObject* object(const ObjectRef& ref) const;

    // Each call is one step on the undo stack. Key moves of the same objects in a row
    // merge into one step.
    void moveObjects(const QVector<ObjectRef>& refs, double dx, double dy, bool fromKeyboard = false);
    void setGeometry(const ObjectRef& ref, double x, double y, double width, double height);
    void setObject(const ObjectRef& ref, const ReportObject& object, const QString& what);
    ObjectRef addObject(int band, ReportObject object);
    void deleteObjects(QVector<ObjectRef> refs);
    void setBand(int index, const Band& band, const QString& what);
    // Adds a band of a kind the page lacks, in print order; returns its index or -1.
    int addBand(BandKind kind);
    void deleteBand(int index);
    void setPage(const Page& page, const QString& what);
    // A change described by a function, for edits that touch several things.
    void change(const QString& what, const std::function<void(Template&)>& edit, int mergeId = -1);

    // A name no object of the template has yet: prefix + the first free number.
    QString uniqueName(const QString& prefix) const;
    // Band kinds the page does not have yet, in print order.
    QVector<BandKind> missingBands() const;

    // Called by the undo commands.
    void restore(const Template& report);

Q_SIGNALS:
    void changed();

private:
    Template m_report;
    int m_page = 0;
    QUndoStack m_undo;
};

// Rounds to the nearest multiple of the grid (a grid of 0 leaves the value).
double Snap(double value, double grid);

} // namespace Report
