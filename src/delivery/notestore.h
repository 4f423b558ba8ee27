#pragma once
#include "delivery/note.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Storing, reopening and deleting notes. A note is written whole or not at all: its
// header and lines, or a changed note's removal and rewriting, run in one transaction.
namespace NoteStore {

// The single statements; callers run them inside a transaction.
bool InsertNoteMain(const Note& note);
bool InsertNoteLines(const Note& note);
bool DeleteNote(const QString& deliveryNo);

// A new note, numbered and stored in one write transaction, so that copies of the
// program saving at once never store one number twice: the number the note carries is
// kept unless it is empty or taken meanwhile, when the next free number of the scheme
// is used instead; the running number advances in the same transaction. On success
// note->deliveryNo is the number stored under, and *warning says when the running
// number could not advance (the note is stored all the same).
bool SaveNewNote(Note* note, QString* error, QString* warning = nullptr);
// Replaces the stored note of that number by this one.
bool SaveOver(const QString& storedNo, const Note& note, QString* error);
// Only administrators change or delete stored notes: false with the message to show
// when the role may not.
bool MayEditNotes(const QString& power, QString* message);
bool MayDeleteNotes(const QString& power, QString* message);
// A printed note is evidence: only administrators delete one (others are refused with
// a message that names the printed notes and points to voiding).
bool MayDeletePrinted(const QStringList& numbers, const QString& power, QString* message);
// Deletes every note of the list in one go, for a user of that role (refused, with the
// message, for one who may not); each deletion is logged in the same transaction.
bool DeleteNotes(const QStringList& numbers, const QString& power, QString* error);
// Saves a note opened for change over its stored form: for administrators only, under a
// number, and never over another stored note (the number box may have been refreshed
// since the note was opened).
bool SaveOpenedNote(const QString& openedNo, const Note& note, const QString& power, QString* error);

// Voiding keeps a note with its number and lines, but it no longer counts: statistics,
// balances and statements leave it out, and it prints marked "作废". Whoever may
// delete notes may void them; only administrators restore them. The flag and the log
// row are written in one transaction. False with the Chinese reason.
bool MayVoidNotes(const QString& power, QString* message);
bool MayRestoreNotes(const QString& power, QString* message);
bool VoidNote(const QString& deliveryNo, const QString& power, QString* error);
bool RestoreNote(const QString& deliveryNo, const QString& power, QString* error);
bool IsVoided(const QString& deliveryNo);
// A voided note is not changed (nor saved over): it must be restored first.
QString VoidedNoEditMessage(const QString& deliveryNo);

// The stored note of that number with its lines in the order entered. False when there
// is none or the read failed (the data layer has reported that; *readFailed tells which).
bool LoadNote(const QString& deliveryNo, Note* note, bool* readFailed = nullptr);
// Cells 1 … 6 of the editor grid for each stored line, in the order entered: product,
// unit, quantity in its shortest form (5, 2.5), price, amount, remark.
QVector<QStringList> GridCells(const Note& note);
inline QVector<QStringList> LoadLines(const QString& deliveryNo)
{
    Note note;
    return LoadNote(deliveryNo, &note) ? GridCells(note) : QVector<QStringList>();
}

} // namespace NoteStore

// The history of every note (tb_NoteLog): made, changed, printed, exported, voided,
// restored, deleted; by whom and when. A printed note is evidence, so the log keeps
// its rows when the note itself is deleted. Writes go through the program's
// connection: inside a caller's transaction they commit or roll back with it.
namespace NoteLog {

inline const QString kCreated = QStringLiteral("新建");
inline const QString kChanged = QStringLiteral("修改");
inline const QString kPrinted = QStringLiteral("打印");
inline const QString kExported = QStringLiteral("导出");
inline const QString kVoided = QStringLiteral("作废");
inline const QString kRestored = QStringLiteral("恢复");
inline const QString kDeleted = QStringLiteral("删除");
// The detail of the second and every later print of the same note.
inline const QString kReprint = QStringLiteral("补打");
// The detail of a print the queue took but held (paused, printer failed): logged as
// sent, never counted as printed.
inline const QString kUnfinished = QStringLiteral("已送打印机（未完成）");

struct Entry {
    QString deliveryNo;
    QString action;
    QString detail;
    QString operatorName;
    QString when; // "yyyy-MM-dd HH:mm:ss"
};

// Who the log names: the signed-in user's name, or "命令行" for a command run without
// a window.
QString CurrentOperator();

// One row per number, all with the same action and detail, now, by the current
// operator. False when a write failed (the data layer has reported it).
bool Record(const QString& deliveryNo, const QString& action, const QString& detail = QString());
bool Record(const QStringList& numbers, const QString& action, const QString& detail = QString());

// A finished print of the note: "打印", with the detail "补打" when the note had been
// printed before (and `detail` after it, when given).
bool RecordPrint(const QString& deliveryNo, const QString& detail = QString());
// A finished export (PDF, pictures, sending): "导出" with what was written.
bool RecordExport(const QString& deliveryNo, const QString& detail);

// How often the note under this number was printed: the finished prints since it was
// last made or deleted, so a number used again starts afresh.
int PrintCount(const QString& deliveryNo);
// The notes among these that were printed.
QStringList PrintedAmong(const QStringList& numbers);

// Every row of the note's log, oldest first.
QVector<Entry> EntriesOf(const QString& deliveryNo);

} // namespace NoteLog
