#pragma once
#include "core/listtablemodel.h"
#include "delivery/notelist.h"
#include "delivery/notelistmarks.h"

#include <QHash>
#include <QList>

#include <functional>

// The note list as the grid sees it: every note of the range counts as a row from the
// start (the scrollbar spans them all, the caption is exact), but only the pages in
// view are read, a hundred notes at a time, and only the last few are kept. Memory
// stays the same at a hundred or a million notes; a page anywhere is one short read.
// A title click orders by that column in the database (number, date, total, customer).
class NoteListModel : public ListTableModel
{
    Q_OBJECT
public:
    static constexpr int kPageRows = 100;
    static constexpr int kKeptPages = 12;
    // True on every cell of a voided note's row.
    static constexpr int VoidedRole = Qt::UserRole + 1;

    explicit NoteListModel(QObject* parent = nullptr);

    // Counts the notes of the range and forgets every page read; the order stays.
    void load(int range, const QDateTime& now);
    // The same for a range with its own days and a search.
    void load(const NoteList::Filter& filter);
    const NoteList::Filter& filter() const { return m_filter; }
    // Shows what a search read elsewhere (NoteList::ReadFoundOn) for that filter.
    void loadFound(const NoteList::Filter& filter, const NoteList::Window& found);
    // The whole of a search whose first notes (a partial window) are shown: the rows
    // shown stay where they are (and the selection with them), the rest are added
    // after them. When the first notes are not the start of the whole (notes changed
    // meanwhile), the list is shown anew.
    void completeFound(const NoteList::Window& whole);
    bool isPartial() const { return m_window.partial; }
    const NoteList::Window& window() const { return m_window; }
    // The totals of every listed note (all pages, voided ones left out), in fen; -1
    // when they could not be read, kSumPending while they are read elsewhere.
    qint64 sumOfTotals() const { return m_sumFen; }
    static constexpr qint64 kSumPending = -2;
    // Without a search the sum is a read of every note of the range: a list on screen
    // has it read off the window's thread (DeliveryList) and handed in with setSum.
    void setSumReadElsewhere(bool elsewhere) { m_sumElsewhere = elsewhere; }
    // Moves with every load, so a sum read for an earlier load is recognised.
    int loadSerial() const { return m_loadSerial; }
    void setSum(int loadSerial, qint64 fen);

    // A jump far into a long list walks the index from the nearest row whose place is
    // known. The list asks for signposts (NoteList::ReadSignpostsOn) off the window's
    // thread after each load and each change of order, and hands them in here; until
    // they land a jump walks from the nearest end or page read. `shapeSerial` moves with
    // every load and order, so signposts read for an earlier one are recognised.
    static constexpr int kSignpostEvery = 2000;
    static constexpr int kSignpostsFrom = 20000; // rows; below, a walk costs a few ms
    bool wantsSignposts() const;
    int shapeSerial() const { return m_shapeSerial; }
    void setSignposts(int shapeSerial, const QVector<NoteList::Anchor>& signposts);
    bool hasSignposts() const { return !m_signposts.isEmpty(); }

    // A list on screen reads each page's 已打印 and 已收款 off the window's thread: with a
    // reader set, a page is read without them (blank at first) and the reader is asked
    // for them; they are handed in with setMarks. On a server they cost more than the
    // rows themselves. Without a reader (the command line, exports) they come with the page.
    using MarksReader = std::function<void(int shapeSerial, int pageIndex, const QVector<QVariant>& ids)>;
    void setMarksReader(MarksReader reader) { m_marksReader = std::move(reader); }
    // Taken only for the load and order they were read for, into the page as it is now.
    void setMarks(int shapeSerial, int pageIndex, const QVector<QVariant>& ids, const QVector<bool>& printed,
                  const QVector<NoteList::Paid>& paid);
    // Pages kept whose marks were asked for and have not come.
    int pagesAwaitingMarks() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QString cell(int row, int column) const override;
    // A voided note's row is struck through and greyed.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool isVoided(int row) const;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Every note number of the list, in its order ("删除所有收据").
    QStringList allNumbers() const { return NoteList::Numbers(m_window); }
    int keptPages() const { return int(m_pages.size()); }
    // A read failed: what was shown stays, the rest shows empty, and the failure was
    // reported once (the data layer's message) until the next load.
    bool readFailed() const { return m_failed; }

Q_SIGNALS:
    // The rows were put in another order (a title click); the view keeps its place.
    void orderChanged();
    // Loaded or put in another order (`reordered`: a title click, not a new load), long
    // enough for signposts to pay.
    void signpostsWanted(bool reordered);

private:
    const NoteList::PageRows* page(int index) const;
    void readSum();
    void newShape();

    NoteList::Filter m_filter;
    NoteList::Window m_window;
    int m_total = 0;
    qint64 m_sumFen = 0;
    bool m_sumElsewhere = false;
    int m_loadSerial = 0;
    int m_shapeSerial = 0;
    MarksReader m_marksReader;
    QVector<NoteList::Anchor> m_signposts;
    mutable QHash<int, NoteList::PageRows> m_pages;
    mutable QList<int> m_recent; // most recently used last
    mutable bool m_failed = false;
};
