#pragma once
#include <QSqlDatabase>
#include <array>
#include <QString>
#include <QStringList>

// What the note list's search box looks through: one short text per note in
// tb_NoteSearch (number, customer, contact, phone, address, remark, total, and the
// products and remarks of its lines), written with the note. A search reads only these texts, never the lines, so
// it scans a few megabytes however many lines the notes have, and a signature of the
// characters each text holds passes over most notes before any substring test. Both
// the stored texts and what the user types are folded the same way here, so both
// engines find the same notes with a plain substring test.
namespace NoteSearch {

inline const QString kTable = QStringLiteral("tb_NoteSearch");

// Full-width letters, digits and signs as their ASCII forms, the ideographic blank as a
// blank, letters in lower case; nothing else (superscripts and circled digits stay).
QString Fold(const QString& text);

// What of a note its text holds.
struct NoteTexts {
    QString deliveryNo, customerName, customerRealName, customerPhone, customerAddress, remark;
    QString totalMoney; // its two-decimal text ("1234.50")
    QStringList products, lineRemarks;
};

// The stored text of a note. It starts with a mark of what texts hold in this build:
// texts without it (an earlier build's, without phones, addresses and line remarks)
// are made again once by FillMissing.
QString Compose(const NoteTexts& note);

// The substrings a typed search stands for (folded, blanks around removed): the text
// itself and, for an amount written with thousands separators ("1,234.5"), the same
// without them. Empty when nothing was typed.
QStringList Needles(const QString& typed);

// A needle as a LIKE pattern that matches it anywhere, with % and _ taken literally
// (escape character '\').
QString ContainsPattern(const QString& needle);

// A stored text starts with a mark of its build and a field break. A needle that could
// match inside that lead (a "3") is tested on the text from SearchableFrom() on (the
// 1-based position for substr), so the mark never finds a note; any other needle cannot
// meet it and is tested on the whole text, which costs no copy.
bool MayMeetMark(const QString& needle);
int SearchableFrom();

// Which characters a text holds, as 256 bits in eight 32-bit words (Sig0 … Sig7 of
// tb_NoteSearch). A note can contain a needle only where the needle's bits are all set
// in the note's: a test of a few integers that spares most notes the substring test.
constexpr int kSignatureWords = 8;
std::array<qint32, kSignatureWords> Signature(const QString& folded);

// Writes the text of the note stored last under that number (the caller's transaction).
bool WriteFor(QSqlDatabase db, const QString& deliveryNo, const QString& text, QString* error = nullptr);

// Gives every stored note that has none its text and drops texts of notes that are
// gone: notes another program wrote, a copy from a file; texts of an older build are
// made again. Reads every note: an explicit repair (and the one-time fill below), never
// part of an open. Records in tb_Setting that the texts are whole (`filled`: how many
// were written).
bool Repair(QSqlDatabase db, QString* error, qint64* filled = nullptr);

// Where a database is made or upgraded: the texts are filled once (Repair) when
// tb_Setting does not yet record this build's texts as whole, and the step is said in
// `notes`. Otherwise one read of that mark: every later note gets its text where it is
// saved, so an open never walks the notes.
bool FillOnce(QSqlDatabase db, QStringList* notes, QString* error);

// The name of that mark in tb_Setting.
inline const QString kFilledMark = QStringLiteral("SearchTextsFilled");

} // namespace NoteSearch
