#pragma once
#include <QString>
#include <QVariant>

// Exact decimal money. Quantities and prices are read from their text digit by digit,
// multiplied as integers and rounded half away from zero to fen (0.01), so 0.125 gives
// 0.13 and 2.675 gives 2.68. No binary floating point touches an amount.
namespace Money {

// The largest amount the program writes: twelve integer places, the reach of the
// capital text (999 999 999 999.99).
constexpr qint64 kMaxFen = 99999999999999LL;

enum class Status { Ok, NotANumber, OutOfRange };

// A decimal number exactly as written: value = digits / 10^scale.
struct Decimal {
    qint64 digits = 0;
    int scale = 0;
};

// Reads "12", "-0.125", "+3.", ".5" (blanks around are ignored). No grouping, no
// exponent, at most 18 significant digits.
Status ParseDecimal(const QString& text, Decimal* out);
inline bool IsNumber(const QString& text)
{
    Decimal d;
    return ParseDecimal(text, &d) == Status::Ok;
}

// Rounds to fen, half away from zero.
Status ToFen(const Decimal& value, qint64* fen);
// Rounds to `places` decimals, half away from zero, as a whole number of 10^-places
// (quantities in ten-thousandths for the statistics): no amount limit, only 64 bits.
Status ToPlaces(const Decimal& value, int places, qint64* scaled);
// Text to fen in one step.
Status ParseFen(const QString& text, qint64* fen);
// The exact product of two decimals, rounded once to fen.
Status MultiplyToFen(const Decimal& a, const Decimal& b, qint64* fen);
// A note line's amount: the quantity and the price are each rounded to two decimals, as
// they are stored and printed, and their product rounded to fen. So every printed line
// multiplies out: 3 × 12.345 is 3.00 × 12.35 = 37.05, 0.125 × 8 is 0.13 × 8.00 = 1.04.
Status LineAmount(const Decimal& quantity, const Decimal& price, qint64* fen);

// The two-decimal text: optional "-", integer digits, ".", two decimals ("-0.13").
QString FormatFen(qint64 fen);

// The same with thousands separators, as amounts read on screen and paper
// ("4,912,308.89", "-1,000.00").
QString FormatFenGrouped(qint64 fen);
// Two-decimal text (or any decimal Money reads) with thousands separators; text that
// is no number stays as it is.
QString GroupedText(const QString& decimalText);
// Thousands separators put into the whole part of a plain decimal text ("-1234.5" →
// "-1,234.5"), nothing else looked at or changed.
QString GroupThousands(QString plainDecimal);

// A value read back from a numeric column (integer, real or text) as fen. Reals are
// taken at their shortest decimal form (12.35 stays 12.35), then rounded.
Status FenFromVariant(const QVariant& value, qint64* fen);
// The same as two-decimal text; an unreadable value gives "0.00".
QString TwoDecimals(const QVariant& value);
// The same with thousands separators ("4,912,308.89").
QString GroupedTwoDecimals(const QVariant& value);

} // namespace Money

// The two texts a note prints besides the figures: the total in Chinese capital
// numerals and the digits of a line amount for ruled digit boxes.
namespace MyHelper {

// Every place from the highest integer digit down to fen, zeros included, each with
// its unit ("壹千零佰零拾伍元伍角零分"); "负" in front of a negative amount. Amounts
// beyond twelve integer places (Money::kMaxFen) have no capital text: the result is
// then empty.
QString MoneyToCapitals(qint64 fen);

// The form a bank or an accountant writes: 仟/佰/拾 within groups of 万 and 亿, runs
// of zeros as one "零", "整" after 元 or 角: "肆佰元整", "壹万零伍拾元零伍分",
// "零元整"; "负" in front of a negative amount; empty beyond Money::kMaxFen.
QString MoneyToFinancialCapitals(qint64 fen);

// Which of the two forms printing uses (Config.ini [Main] CapitalStyle).
enum class CapitalStyle { PerPlace, Financial };
inline const QString kCapitalStylePerPlace = QStringLiteral("逐位");
inline const QString kCapitalStyleFinancial = QStringLiteral("财务");
QString CapitalsIn(CapitalStyle style, qint64 fen);
// The style Config.ini sets (逐位 unless it says 财务).
CapitalStyle ConfiguredCapitalStyle();

// One character of a two-decimal amount text counted from its right end (1 = last),
// "￥" just above the highest character, empty further up.
QString MoneyDigitAt(const QString& amountText, int place);

// The places the nine digit columns Money1 … Money9 take (place 3 is the point).
inline constexpr int kMoneyDigitPlaces[9] = {1, 2, 4, 5, 6, 7, 8, 9, 10};

} // namespace MyHelper
