#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// An index of the search texts (NoteSearch) by their characters and pairs of
// neighbouring characters, so that a search over all notes reads the few notes that hold
// every pair of what was typed instead of every text. Chinese is written without blanks
// and users type one or two characters as often as more: single characters and pairs are
// what such text is indexed by (word or three-character indexes miss those).
//
// The index only narrows: every note it offers is still tested against the typed text
// (NoteSearch's substring test), so an entry left behind by a note since changed or
// deleted costs a look, never a wrong result; only a missing entry would be wrong.
//
// On a server the index is the server's own (a GIN index over pb_note_grams(SearchText),
// kept by PostgreSQL whoever writes). The embedded file keeps it in an FTS5 table,
// tb_NoteGram, whose rows are the texts' keys and whose words are the grams written as
// ASCII words: whoever writes a search text writes its grams in the same transaction.
// pb_gram_mark records up to which key every text is known to be indexed; texts beyond
// it (written by a build without the index) are looked through as before, and indexed at
// the next open.
namespace NoteGrams {

inline const QString kTable = QStringLiteral("tb_NoteGram");

// The index words of a text: each character ("u" and its code point in hex) and each
// pair of neighbouring characters (both code points in hex, "x" between), each once.
QString Words(const QString& text);

// The full-text query that offers every text holding any of the needles: per needle its
// pairs (its character when it is one character long), all of them required.
QString Query(const QStringList& needles);

// How the database in hand narrows a search.
enum class Mode { Scan, EmbeddedIndex, ServerIndex };
Mode ModeOf(QSqlDatabase db);

// Whether the index alone answers a needle: it holds a word for the whole of it (one
// character, a pair, three ASCII characters), which no text's lead can hold.
bool Answers(const QString& needle);

// A condition on tb_DeliveryMain.ID holding for the notes whose text holds one of
// `needles`, for a mode other than Scan: what the index offers, tested by `tests`
// (NoteSearch's substring tests on tb_NoteSearch, with `testParams`) where the index
// alone does not answer. In the embedded file each offered note's text is tested by its
// key as the notes are read in order, so the first of them come before the last is
// tested. Appends its parameters to `params`.
QString Found(Mode mode, const QStringList& needles, const QString& tests, const QVariantList& testParams,
              QVariantList* params);

// Indexes one written text (embedded file, when it has the index): its key is the
// newest note of that number, as NoteSearch::WriteFor stores it.
bool WriteFor(QSqlDatabase db, const QString& deliveryNo, const QString& text, QString* error = nullptr);

// Where the embedded file is opened: makes the index where SQLite has FTS5 and indexes
// the texts beyond the mark (all of them, the first time; then nothing, or the notes an
// older build wrote). Says a first filling in `notes`.
bool CatchUp(QSqlDatabase db, QStringList* notes, QString* error);

// Drops the whole index and makes it again from the texts (an explicit repair).
bool Rebuild(QSqlDatabase db, QString* error);

// The server's gram functions and index (run by the set-up as owner); `users`: the roles
// that write and search notes.
QStringList ServerStatements(const QString& users);

} // namespace NoteGrams
