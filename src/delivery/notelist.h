#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// The list of stored notes: newest first, limited to a display range of delivery
// dates. Dates show in Chinese notation whatever the machine's locale.
namespace NoteList {

// CustomNotes: from one chosen day to another, both included.
enum Range { AllNotes, TodayNotes, MonthNotes, AroundMonthNotes, CustomNotes, RangeCount };

QStringList RangeNames();

// The inclusive bounds, as stored date-time texts, of a range at the moment "now".
// False for "全部单据" (no bounds) and for a position outside the list.
bool RangeBounds(int range, const QDateTime& now, QString* lower, QString* upper);

// "2016-05-24 13:45:09" shows as "2016/5/24 13:45:09"; at midnight the time is left
// out ("2016/5/24"). ReadDisplayDate reads either form back exactly.
QString DisplayDate(const QString& stored);
QDateTime ReadDisplayDate(const QString& display);

// List columns 1 … 9 for every note of the range: number, date, total, customer,
// contact, telephone, address, remark, operator.
QVector<QStringList> LoadRows(int range, const QDateTime& now);

// The notes a list shows and their order, fixed when the list is loaded: a range of
// delivery dates and a list column (1 number, 2 date, 3 total, 4 customer; 0 newest
// first). Notes with the same value follow in the same direction by when they were
// stored.
struct Window {
    bool ranged = false;
    QString lower, upper;
    // LIKE patterns of the search box (NoteSearch); a note matching any of them is
    // listed. None: every note of the range.
    QStringList patterns;
    // The characters of each pattern's needle (NoteSearch::Signature), to pass over
    // notes that lack one of them before the substring test.
    QVector<QVector<int>> signatures;
    // Per pattern: its needle could match inside the mark leading every stored text, so it
    // is tested on the text after it (NoteSearch::MayMeetMark).
    QVector<bool> afterMark;
    // The typed text's needles themselves (NoteSearch::Needles), which the index of the
    // texts is asked for (NoteGrams).
    QStringList needles;
    // With a search, the notes found, in the window's order: read once per search (one
    // pass over the search texts), so the count and every page after it are reads by
    // key instead of further passes.
    bool found = false;
    QVector<qint64> ids;
    // The sum of the found notes' totals in fen, voided notes left out: read in the same
    // pass, so the list's 金额合计 costs no second pass on the window's thread.
    qint64 foundSumFen = 0;
    // Only the first notes found (ReadFirstFoundOn): more may follow, and neither the
    // count nor the sum is known yet.
    bool partial = false;
    int sortColumn = 0;
    bool descending = true;
};
Window MakeWindow(int range, const QDateTime& now, int sortColumn = 0, bool descending = true);

// What the list shows: a display range (with its own two days for CustomNotes) and
// what was typed into the search box, found in any part of the number, customer,
// contact, remark, total or a line's product ("1,234.5" finds a total of 1234.50).
struct Filter {
    int range = AllNotes;
    QDateTime now;
    QDate from, to;
    QString search;
};
Window MakeWindow(const Filter& filter, int sortColumn = 0, bool descending = true);
// Reads the notes a search window finds into window->ids, in its order (nothing to do
// without a search). False when the read failed (reported).
bool ReadFound(Window* window);
// The same on a connection of its own (a search off the window's thread); *error holds
// the database's message when it fails. `firstScreen`, when given, is called once with
// a partial window as soon as `firstRows` notes were read, if more may follow: the
// notes come in the window's order, so those are the start of the whole.
bool ReadFoundOn(QSqlDatabase db, Window* window, QString* error, int firstRows = 0,
                 const std::function<void(const Window& first)>& firstScreen = {});
// The first notes a search finds, read before the whole of them: the first `scan`
// notes of the window, in its order, each one's text looked up by key, and of those
// the first `wanted` that match. A common word fills a screen from the newest few
// hundred notes, so the list shows it at once while the whole set (its count and sum)
// is still being read. window->partial is set only when `wanted` were found, so what
// it holds is exactly the start of the whole result; otherwise the window is as before
// and the whole read is the only one worth showing. *matched, when given, is how many
// of the scanned notes matched (at most `wanted`).
bool ReadFirstFoundOn(QSqlDatabase db, Window* window, int scan, int wanted, QString* error, int* matched = nullptr);
// A search as the list runs it: the first screen (`rows` notes) goes to `firstScreen`
// as soon as it is known, from the newest notes when they hold it (ReadFirstFoundOn),
// else as the whole is read (ReadFoundOn); then the whole is in *window.
bool ReadFoundFirstScreenFirst(QSqlDatabase db, Window* window, int rows,
                               const std::function<void(const Window& first)>& firstScreen, QString* error);
// The inclusive bounds of the filter's dates; false when it has none.
bool FilterBounds(const Filter& filter, QString* lower, QString* upper);
// The note numbers the filter finds, newest first (the command line's --find-notes).
// `ok` (when given) is false when the notes could not be read to the end: a damaged
// database must not pass for "nothing found".
QStringList FindNotes(const Filter& filter, bool* ok = nullptr);
// The columns the list sorts by: those an index keeps in order, so a page anywhere in
// a million notes is read without sorting them.
bool IsSortableColumn(int listColumn);

// Notes in the window; false when the count could not be read (reported).
bool Count(const Window& window, int* count);
// List columns 1 … 9 of the notes at positions offset … offset + limit - 1. Only the
// sort key of the skipped notes is walked (an index), never their rows. False when the
// read failed (reported).
bool Page(const Window& window, int offset, int limit, QVector<QStringList>* rows);

// A page with where each row stands in the order, so the next or previous page is
// read from there without walking the index again (scrolling on).
struct PageRows {
    QVector<QStringList> rows;
    QVector<QVariant> keys; // the sort key of each row (its ID when newest first)
    QVector<QVariant> ids;
    QVector<bool> voided; // the note is voided (shown struck through)
    // Read without its marks (`withMarks` false): columns 10 and 11 are blank until the
    // caller reads them (ReadMarksOn) and fills them in.
    bool marksToCome = false;
};
// List columns 10 and 11 (已打印, 已收款) come with every page (notelistmarks.h).
constexpr int kListColumnCount = 11;
// `withMarks` false leaves 已打印 and 已收款 to the caller (PageRows::marksToCome): on a
// server they cost more than the rows, and a list on screen reads them off the
// window's thread.
bool Page(const Window& window, int offset, int limit, PageRows* page, bool withMarks = true);
// A row whose place in the window's order is known (from a page read before).
struct Anchor {
    int position = 0;
    QVariant key, id;
};
// As Page, but the row at `offset` is found from whichever is nearest: the first row,
// the last (`total` rows in the window), or one of `known`. Only the index entries
// between are walked, so a jump near a page read before, or near either end, costs
// what a page read by key costs.
bool PageNear(const Window& window, int offset, int limit, int total, const QVector<Anchor>& known, PageRows* page,
              bool withMarks = true);
// Rows whose place is known, read once for a long list so that a jump anywhere walks
// at most half of `every` entries (PageNear): the rows at positions every - 1,
// 2 * every - 1, … to the end, on a connection of its own (off the window's thread).
// Nothing for a search, whose notes are at hand already. *error holds the database's
// message when it fails.
bool ReadSignpostsOn(QSqlDatabase db, const Window& window, int every, QVector<Anchor>* out, QString* error);
// The notes right after, or right before, a row given by its key and ID.
bool PageAfter(const Window& window, const QVariant& key, const QVariant& id, int limit, PageRows* page,
               bool withMarks = true);
bool PageBefore(const Window& window, const QVariant& key, const QVariant& id, int limit, PageRows* page,
                bool withMarks = true);
// Every note number of the window, in its order.
QStringList Numbers(const Window& window);

// What a barcode scanner typed into the 查找 box, when it is a stored note's number
// exactly (blanks around it ignored, letter case not): that number as stored, else
// empty. The QR code on a printed note holds its number, so scanning the paper opens
// the note.
QString ScannedNoteNumber(const QString& typed);

// Reads the list in pieces, newest first, so the first screen shows at once and the
// rest follows without holding a cursor open between pieces. The range is fixed when
// the load starts.
class Loader
{
public:
    void start(int range, const QDateTime& now);
    // Notes in the range (the count caption), known from the start.
    int total() const { return m_total; }
    // The next piece of at most limit rows; empty once every note was read.
    QVector<QStringList> next(int limit);
    bool atEnd() const { return m_atEnd; }

private:
    bool m_ranged = false;
    QString m_lower, m_upper;
    qint64 m_lastId = 0;
    int m_total = 0;
    bool m_atEnd = true;
};

} // namespace NoteList
