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

// One character of a two-decimal amount text counted from its right end (1 = last),
// "￥" just above the highest character, empty further up.
QString MoneyDigitAt(const QString& amountText, int place);

// The places the nine digit columns Money1 … Money9 take (place 3 is the point).
inline constexpr int kMoneyDigitPlaces[9] = {1, 2, 4, 5, 6, 7, 8, 9, 10};

} // namespace MyHelper
