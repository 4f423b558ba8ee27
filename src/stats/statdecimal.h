#pragma once
#include <QString>
#include <QVariant>
#include <QtGlobal>

// Exact figures for the statistics: money in fen (hundredths), quantities in ten-thousandths,
// both as 64-bit integers, so sums never pick up binary rounding.
namespace StatDecimal {

constexpr qint64 kMoneyScale = 100;
constexpr qint64 kQuantityScale = 10000;

// A stored number (REAL, INTEGER or numeric text) as a scaled integer, rounded half away
// from zero at the scale. Text that is no number counts as 0.
qint64 ToScaled(const QVariant& value, qint64 scale);
inline qint64 ToFen(const QVariant& value) { return ToScaled(value, kMoneyScale); }

// "1234.50", "-0.05": two decimals, no thousands separator.
QString FenText(qint64 fen);
// Quantity text: two decimals at least, up to four when the value has them ("12.00", "0.125").
QString QuantityText(qint64 quantity);

// Unit price in fen = amount ÷ quantity, rounded half away from zero; false when the
// quantity is zero.
bool UnitPriceFen(qint64 amountFen, qint64 quantity, qint64* priceFen);

// A scaled value as a double, only for drawing and for spreadsheet cells.
inline double ToDouble(qint64 scaled, qint64 scale) { return double(scaled) / double(scale); }

} // namespace StatDecimal
