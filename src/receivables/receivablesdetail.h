#pragma once
// What the receivables sources share: day bounds as stored, and amounts in whole fen
// both as SQL and as read back. Not for use outside src/receivables.
#include "core/storage.h"
#include "core/money.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace Receivables::Detail {

inline const QString kStamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

inline QString dayStart(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }
inline QString dayEnd(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }

// A sum of fen as the engine gives it back: a whole real on SQLite, a numeric on a
// server.
inline qint64 fenOf(const QVariant& value)
{
    bool ok = false;
    const qint64 whole = value.toString().toLongLong(&ok);
    return ok ? whole : qRound64(value.toDouble());
}

// The expressions that turn a stored amount into whole fen, exactly, in SQL.
inline QString noteFen() { return Storage::FenOf(QStringLiteral("TotalMoney"), false); }
inline QString receiptFen() { return Storage::FenOf(QStringLiteral("Amount"), true); }

inline qint64 storedFen(const QVariant& value)
{
    qint64 fen = 0;
    Money::ParseFen(Money::TwoDecimals(value), &fen);
    return fen;
}

} // namespace Receivables::Detail
