#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVector>

// A delivery note in the one form the editor, --new-note, the store, printing and
// sending pass around. Figures are exact: money in fen, quantities in hundredths (they
// are stored and printed with two decimals), so nothing is re-read from text on the way.
// Field names follow the stored columns.
struct NoteLine {
    qint64 id = 0;     // the stored row's key; 0 before it is stored
    int index = 0;     // 1, 2, 3 … over the note's lines
    QString product, unit, remark;
    qint64 num = 0;      // quantity in hundredths (2.5 → 250)
    qint64 price = 0;    // fen
    qint64 subTotal = 0; // fen: Money::LineAmount of the quantity and price as typed
};

struct Note {
    qint64 id = 0; // the stored row's key; 0 before it is stored
    QString deliveryNo;
    QDateTime deliveryDate;
    QString customerName, customerRealName, customerPhone, customerAddress;
    qint64 totalMoney = 0;  // fen: the sum of the line amounts
    QString totalMoneyBig;  // the total in capitals
    QString remark;
    QString createRealName;
    bool voided = false;
    QVector<NoteLine> lines;

    // "yyyy-MM-dd HH:mm:ss", as stored; a stored text the program cannot read is kept
    // as it was.
    QString dateText() const;
    QString storedDateText; // only for a stored date that is not in the stored form
};

// What was typed or sent, before it is checked: every text as entered.
struct DraftLine {
    int row = 0; // 1 … 50, as the editor numbers its lines (messages name it)
    QString product, unit, quantity, price, remark;
    // The amount the editor shows for the line; null where no amount is shown (a note
    // from a file): the amount is then computed.
    QString shownAmount;
};

struct NoteDraft {
    QString deliveryNo;
    QDate deliveryDate;
    QTime deliveryTime;
    QString customerName, customerRealName, customerPhone, customerAddress;
    QString remark;
    QString createRealName;
    // The total the editor shows; null where none is shown (computed).
    QString totalMoney;
    QVector<DraftLine> lines;
};

namespace Notes {

// Checks the draft and makes the note: each line's amount is the quantity and price
// each rounded to two decimals and multiplied (Money::LineAmount), the total their sum,
// the capitals the total's. Refuses a total of zero or beyond the largest amount, lines
// whose quantity or price is not a number or would be stored as 0, and — where the
// editor shows figures — a shown amount or total that is not the computed one (the
// paper shows what was on screen). All bad lines are named in one message; *message
// then holds the text to show. Lines without an amount (a product alone) are not part
// of the note, unless they have a quantity and a price whose amount cannot be computed.
bool CollectNote(const NoteDraft& draft, Note* note, QString* message);

// The quantity as the grid shows a stored one: the shortest exact form (5, 2.5, 0.13).
QString QuantityText(qint64 hundredths);

// The total in capitals as the editor shows it while the total is being typed:
// "超出金额上限" beyond the largest amount or for a total that is no number.
QString CapitalsOfTotalText(const QString& totalText);

} // namespace Notes
