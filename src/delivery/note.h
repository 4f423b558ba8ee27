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

// Note numbers: custom prefix + optional date part "yyMMdd" + running number, with no
// separators. The scheme (see ReadNumberSetting) is read afresh every time; the running
// number stored is that of the next note to be saved.
namespace MyHelper {

// The three keys of the scheme (DeliveryNOPreCustom, DeliveryNOPreDate,
// DeliveryNOBeginNum): in Config.ini on one PC, in the database's tb_Setting on a
// server, so that every workstation draws from one counter.
QString ReadNumberSetting(const QString& key);
bool WriteNumberSetting(const QString& key, const QString& value);
// Inside a write transaction: holds the counter until commit (a row lock on a server).
bool LockNumberCounter();

// The scheme as the 送货单号 window shows and saves it.
struct NumberScheme {
    bool customOn = false;
    QString custom;     // the prefix box
    bool dateOn = false;
    QString beginNum;   // the running number of the next note
};
// The stored scheme: the prefix is ticked exactly when one is stored.
NumberScheme LoadNumberScheme();
// Stores the prefix (trimmed, or empty when not ticked), the date flag ("-1" or "0")
// and the trimmed running number, as typed: nothing is refused.
bool SaveNumberScheme(const NumberScheme& scheme);
// What the window previews: the ticked parts, trimmed, and the running number.
QString PreviewNumber(const NumberScheme& scheme, const QString& datePart);

// The number the next new note gets. Empty when the running number is unusable; the
// overload then gives the reason (a Chinese message naming the 送货单号 window).
QString GetNextDeliveryNO();
bool GetNextDeliveryNO(QString* number, QString* error);

// The stored running number, as written.
QString GetDeliveryNOBeginNum();

// Adds one to the running number, keeping its width (0999 → 1000, 0000009 → 0000010).
bool AdvanceDeliveryNO(QString* error = nullptr);

// Is a note with this number stored (letter case ignored)?
bool DeliveryNOExists(const QString& number);

// Points the running number at the first number, from the next one on, that no
// stored note carries, and gives that number. Used when the number a note was to be
// saved under has been taken meanwhile.
bool FindFreeDeliveryNO(QString* number, QString* error);

namespace NoteNumber {
// The pieces of the scheme, free of the configuration file.
QString DatePart(const QDate& date);                    // "yyMMdd"
bool DatePrefixOn(const QString& storedFlag);           // "-1", "1", "True" … on; anything else off
// The running number plus one at the same width or wider; false when it is empty,
// not all digits, or past the 64-bit range.
bool Advance(const QString& running, QString* next);
bool IsRunningNumber(const QString& running);
QString Compose(const QString& prefix, bool withDate, const QDate& date, const QString& running);
// The message shown when the running number cannot be used.
QString BadRunningNumberMessage(const QString& running);
}

} // namespace MyHelper
