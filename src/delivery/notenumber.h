#pragma once
#include <QDate>
#include <QString>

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
