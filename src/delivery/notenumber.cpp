/*
 * Builds delivery note numbers from the three stored scheme settings and moves the stored running
 * number forward. Every call rereads the settings through Storage, so a change made on another
 * workstation counts at once. GetNextDeliveryNO only reads, while AdvanceDeliveryNO and
 * FindFreeDeliveryNO write the running number back. The note store's SaveNewNote calls
 * LockNumberCounter first inside its transaction, then checks, searches and advances under that
 * lock. The pure helpers in NoteNumber do the validation and the arithmetic.
 */
#include "delivery/notenumber.h"

#include "core/storage.h"
#include "core/adohelper.h"
#include "core/clock.h"
#include "core/dbengine.h"
#include "core/inihelper.h"

#include <QSqlQuery>

#include <limits>

namespace {
const QString kMain = QStringLiteral("Main");
const QString kPreCustom = QStringLiteral("DeliveryNOPreCustom");
const QString kPreDate = QStringLiteral("DeliveryNOPreDate");
const QString kBeginNum = QStringLiteral("DeliveryNOBeginNum");

// Searching past this many taken numbers means the scheme is pointed at a region
// that is full; the operator has to choose another start.
constexpr int kSearchLimit = 1000000;
}

namespace MyHelper {

namespace NoteNumber {

QString DatePart(const QDate& date) { return date.toString(QStringLiteral("yyMMdd")); }

bool DatePrefixOn(const QString& storedFlag)
{
    // A flag that does not parse as a boolean counts as off, the same as an explicit false.
    bool ok = false;
    const bool on = IniHelper::ParseBoolText(storedFlag, &ok);
    return ok && on;
}

bool IsRunningNumber(const QString& running)
{
    if (running.isEmpty())
        return false;
    // Only ASCII 0–9 pass; a sign, a space or a full-width digit makes the running number
    // unusable.
    for (QChar c : running)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    // The digit check allows any length; this rejects values past the 64-bit range, such as twenty
    // nines.
    running.toLongLong(&ok);
    return ok;
}

bool Advance(const QString& running, QString* next)
{
    if (!IsRunningNumber(running))
        return false;
    const qint64 value = running.toLongLong();
    // At the 64-bit maximum, adding one would overflow, so the number cannot advance.
    if (value == std::numeric_limits<qint64>::max())
        return false;
    *next = QStringLiteral("%1").arg(value + 1, int(running.size()), 10, QLatin1Char('0'));
    return true;
}

QString Compose(const QString& prefix, bool withDate, const QDate& date, const QString& running)
{
    return prefix + (withDate ? DatePart(date) : QString()) + running;
}

QString BadRunningNumberMessage(const QString& running)
{
    QString why;
    if (running.isEmpty())
        why = QStringLiteral("起始数为空");
    else if (IsRunningNumber(running))
        why = QStringLiteral("起始数“%1”已到最大值").arg(running);
    else
        why = QStringLiteral("起始数“%1”不是数字").arg(running);
    // The causes are checked in this order: empty, numeric but at the maximum (the only way a
    // valid number fails to advance), or not digits.
    return QStringLiteral("无法生成送货单号：") + why + QStringLiteral("。\r\r")
           + QStringLiteral("请在“送货单号”窗口（基础资料 → 送货单号）中设置自定义起始数（只能是数字）。");
}

} // namespace NoteNumber

QString ReadNumberSetting(const QString& key) { return Storage::ReadNumberSetting(key); }

bool WriteNumberSetting(const QString& key, const QString& value) { return Storage::WriteNumberSetting(key, value); }

NumberScheme LoadNumberScheme()
{
    NumberScheme scheme;
    scheme.custom = ReadNumberSetting(kPreCustom);
    // The prefix is on exactly when the stored text is non-empty; SaveNumberScheme stores empty
    // text when the box is unticked.
    scheme.customOn = !scheme.custom.isEmpty();
    scheme.dateOn = NoteNumber::DatePrefixOn(ReadNumberSetting(kPreDate));
    scheme.beginNum = ReadNumberSetting(kBeginNum);
    return scheme;
}

bool SaveNumberScheme(const NumberScheme& scheme)
{
    const bool custom = WriteNumberSetting(kPreCustom, scheme.customOn ? scheme.custom.trimmed() : QString());
    // The date flag is written as -1 or 0, and DatePrefixOn reads both back as on and off.
    const bool date = WriteNumberSetting(kPreDate, scheme.dateOn ? QStringLiteral("-1") : QStringLiteral("0"));
    const bool begin = WriteNumberSetting(kBeginNum, scheme.beginNum.trimmed());
    return custom && date && begin;
}

QString PreviewNumber(const NumberScheme& scheme, const QString& datePart)
{
    return (scheme.customOn ? scheme.custom.trimmed() : QString()) + (scheme.dateOn ? datePart.trimmed() : QString())
           + scheme.beginNum.trimmed();
}

bool LockNumberCounter()
{
    // Inside the saving transaction: every workstation that saves a new note waits
    // here until the one before it has committed.
    return Storage::LockNumberSetting(kBeginNum);
}

QString GetDeliveryNOBeginNum() { return ReadNumberSetting(kBeginNum); }

bool GetNextDeliveryNO(QString* number, QString* error)
{
    // This only reads, so two callers before any save get the same number; the saving path locks
    // and checks again.
    const QString running = GetDeliveryNOBeginNum();
    if (!NoteNumber::IsRunningNumber(running)) {
        if (error)
            *error = NoteNumber::BadRunningNumberMessage(running);
        // The number is cleared on failure, so the one-argument overload returns empty text.
        number->clear();
        return false;
    }
    *number = NoteNumber::Compose(ReadNumberSetting(kPreCustom), NoteNumber::DatePrefixOn(ReadNumberSetting(kPreDate)),
                                  Clock::Now().date(), running);
    return true;
}

QString GetNextDeliveryNO()
{
    QString number;
    GetNextDeliveryNO(&number, nullptr);
    return number;
}

bool AdvanceDeliveryNO(QString* error)
{
    const QString running = GetDeliveryNOBeginNum();
    QString next;
    if (!NoteNumber::Advance(running, &next)) {
        if (error)
            *error = NoteNumber::BadRunningNumberMessage(running);
        return false;
    }
    // A failed write leaves the stored running number as it was.
    if (!WriteNumberSetting(kBeginNum, next)) {
        if (error)
            *error = QStringLiteral("无法保存送货单号的起始数，起始数没有增加。");
        return false;
    }
    return true;
}

bool DeliveryNOExists(const QString& number)
{
    return ADOHelper::Exists(QStringLiteral("tb_DeliveryMain"), QStringLiteral("DeliveryNO"), number, true);
}

bool FindFreeDeliveryNO(QString* number, QString* error)
{
    QString running = GetDeliveryNOBeginNum();
    if (!NoteNumber::IsRunningNumber(running)) {
        if (error)
            *error = NoteNumber::BadRunningNumberMessage(running);
        return false;
    }
    const QString prefix = ReadNumberSetting(kPreCustom);
    const bool withDate = NoteNumber::DatePrefixOn(ReadNumberSetting(kPreDate));
    const QDate today = Clock::Now().date();
    // Kept so nothing is written when the first candidate is free, and so the final message can
    // name the start.
    const QString stored = running;
    // Tries the stored running number first, then each next one: with 0041 and 0042 taken, it
    // returns the number ending in 0043 and stores 0043.
    for (int i = 0; i < kSearchLimit; ++i) {
        const QString candidate = NoteNumber::Compose(prefix, withDate, today, running);
        if (!DeliveryNOExists(candidate)) {
            // The running number is stored as the one found, not one past it; the save advances it
            // after inserting.
            if (running != stored && !WriteNumberSetting(kBeginNum, running)) {
                if (error)
                    *error = QStringLiteral("无法保存送货单号的起始数，起始数没有更新。");
                return false;
            }
            *number = candidate;
            return true;
        }
        QString next;
        if (!NoteNumber::Advance(running, &next)) {
            if (error)
                *error = NoteNumber::BadRunningNumberMessage(running);
            return false;
        }
        running = next;
    }
    if (error)
        *error = QStringLiteral("从起始数“%1”往后的送货单号都已被使用。\r\r请在“送货单号”窗口（基础资料 → 送货单号）中重新设置。")
                     .arg(stored);
    return false;
}

} // namespace MyHelper
