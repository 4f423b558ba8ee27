#pragma once
#include <QString>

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
