/*
 * Turns decimal text into exact integer amounts and back. ParseDecimal keeps the written digits
 * and scale; roundToPlaces does every rounding in 128-bit integers, half away from zero, and
 * ToFen, ToPlaces, MultiplyToFen and LineAmount all reach it. FormatFen and GroupThousands produce
 * display text, with FenFromVariant bringing database values to fen first. The MyHelper part
 * writes fen as Chinese capital numerals, per place or in financial form, returning empty text
 * beyond kMaxFen.
 */
#include "core/money.h"

#include "core/datafolder.h"

#include <QLocale>
#include <limits>

namespace {

using Wide = __int128;

// Callers keep n at most 36; 10^36 fits in 128 signed bits.
Wide powerOfTen(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// value / 10^scale in units of 10^-places, half away from zero. |value| stays below
// 10^36 (at most two 18-digit numbers multiplied); the scale has no bound, since
// "0.000…0001" is 18 significant digits however many zeros lead them.
Money::Status roundToPlaces(Wide value, int scale, int places, Wide limit, qint64* out)
{
    // Rounding works on the magnitude and the sign is put back last, which is what makes halves
    // round away from zero for negatives too.
    const bool negative = value < 0;
    Wide magnitude = negative ? -value : value;
    if (scale - places > 36) {
        // Below 10^36 / 10^37: less than half a unit, and 10^scale would not fit.
        *out = 0;
        return Money::Status::Ok;
    }
    // Scaling up is exact: 12.5 (125, scale 1) to fen gives 125 × 10 = 1250.
    if (scale <= places) {
        if (places - scale > 36)
            return Money::Status::OutOfRange;
        magnitude *= powerOfTen(places - scale);
    } else {
        // Example: 0.125 (125, scale 3) to fen: divisor 10, remainder 5, magnitude 12, and 5 × 2
        // >= 10 rounds it to 13.
        const Wide divisor = powerOfTen(scale - places);
        const Wide remainder = magnitude % divisor;
        magnitude /= divisor;
        if (remainder * 2 >= divisor)
            ++magnitude;
    }
    // With the limit at most the qint64 maximum, the cast below cannot overflow.
    if (magnitude > limit)
        return Money::Status::OutOfRange;
    *out = qint64(negative ? -magnitude : magnitude);
    return Money::Status::Ok;
}

Money::Status roundToFen(Wide value, int scale, qint64* fen) { return roundToPlaces(value, scale, 2, Money::kMaxFen, fen); }

} // namespace

namespace Money {

Status ParseDecimal(const QString& text, Decimal* out)
{
    const QString t = text.trimmed();
    int pos = 0;
    bool negative = false;
    // Only one leading sign is taken; a second sign fails as a non-digit.
    if (pos < t.size() && (t.at(pos) == QLatin1Char('-') || t.at(pos) == QLatin1Char('+'))) {
        negative = t.at(pos) == QLatin1Char('-');
        ++pos;
    }
    QString integerPart, fractionPart;
    bool point = false;
    for (; pos < t.size(); ++pos) {
        const QChar c = t.at(pos);
        if (c == QLatin1Char('.')) {
            if (point)
                return Status::NotANumber;
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (point ? fractionPart : integerPart) += c;
        } else {
            return Status::NotANumber;
        }
    }
    // A bare sign or a lone "." is refused, while ".5" and "3." are read.
    if (integerPart.isEmpty() && fractionPart.isEmpty())
        return Status::NotANumber;
    // Zeros that carry no value do not count against the digit limit.
    while (integerPart.startsWith(QLatin1Char('0')))
        integerPart.remove(0, 1);
    while (fractionPart.endsWith(QLatin1Char('0')))
        fractionPart.chop(1);
    // Example: "007.2500" leaves integer "7" and fraction "25", so digits "725" at scale 2.
    QString digits = integerPart + fractionPart;
    // With no integer part, leading fraction zeros are dropped here but still count in the scale:
    // "0.0005" gives digits 5, scale 4.
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // Eighteen digits stay below 10^18, inside qint64.
    if (digits.size() > 18)
        return Status::OutOfRange;
    qint64 value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - '0');
    out->digits = negative ? -value : value;
    out->scale = int(fractionPart.size());
    return Status::Ok;
}

Status ToFen(const Decimal& value, qint64* fen) { return roundToFen(Wide(value.digits), value.scale, fen); }

Status ToPlaces(const Decimal& value, int places, qint64* scaled)
{
    // The limit here is the qint64 maximum, not kMaxFen.
    return roundToPlaces(Wide(value.digits), value.scale, places, Wide(std::numeric_limits<qint64>::max()), scaled);
}

Status ParseFen(const QString& text, qint64* fen)
{
    Decimal d;
    const Status s = ParseDecimal(text, &d);
    return s == Status::Ok ? ToFen(d, fen) : s;
}

Status MultiplyToFen(const Decimal& a, const Decimal& b, qint64* fen)
{
    // 18 digits times 18 digits stays below 10^36, well inside 128 bits.
    return roundToFen(Wide(a.digits) * Wide(b.digits), a.scale + b.scale, fen);
}

Status LineAmount(const Decimal& quantity, const Decimal& price, qint64* fen)
{
    // Each factor becomes a whole number of fen, so their product has scale 4 and is rounded once
    // more; both being at most kMaxFen keeps the product under 10^28.
    qint64 storedQuantity = 0, storedPrice = 0;
    Status s = ToFen(quantity, &storedQuantity);
    if (s == Status::Ok)
        s = ToFen(price, &storedPrice);
    if (s != Status::Ok)
        return s;
    return MultiplyToFen(Decimal{storedQuantity, 2}, Decimal{storedPrice, 2}, fen);
}

QString FormatFen(qint64 fen)
{
    const bool negative = fen < 0;
    // Negating fen + 1 first keeps the most negative qint64 from overflowing.
    const quint64 magnitude = negative ? quint64(-(fen + 1)) + 1 : quint64(fen);
    // Example: 5 gives "0.05", -1234 gives "-12.34".
    QString text = QString::number(magnitude / 100) + QLatin1Char('.');
    const int cents = int(magnitude % 100);
    text += QLatin1Char(char('0' + cents / 10));
    text += QLatin1Char(char('0' + cents % 10));
    return negative ? QLatin1Char('-') + text : text;
}

QString GroupThousands(QString text)
{
    const int sign = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    int point = int(text.indexOf(QLatin1Char('.')));
    if (point < 0)
        point = int(text.size());
    // Trace "-1234.5": sign 1, point 5, a comma at 2 gives "-1,234.5", then 2 - 3 = -1 stops; the
    // sign check keeps a comma from following "-".
    for (int at = point - 3; at > sign; at -= 3)
        text.insert(at, QLatin1Char(','));
    return text;
}

QString FormatFenGrouped(qint64 fen) { return GroupThousands(FormatFen(fen)); }

QString GroupedText(const QString& decimalText)
{
    Decimal d;
    if (ParseDecimal(decimalText, &d) != Status::Ok)
        return decimalText;
    qint64 fen = 0;
    // Up to two places go through fen, so "1234.5" shows as "1,234.50".
    if (d.scale <= 2 && ToFen(d, &fen) == Status::Ok)
        return FormatFenGrouped(fen);
    // More places than fen (a price of 0.125): every place shown, the integer part grouped.
    QString text = decimalText.trimmed();
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    return GroupThousands(text);
}

Status FenFromVariant(const QVariant& value, qint64* fen)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same double is the decimal the
        // value was stored from ("12.35", not 12.3499999…).
        return ParseFen(QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest), fen);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return ParseFen(QString::number(value.toLongLong()), fen);
    default:
        // A NULL column value reads as NotANumber, so TwoDecimals shows it as "0.00".
        if (value.isNull())
            return Status::NotANumber;
        return ParseFen(value.toString(), fen);
    }
}

QString TwoDecimals(const QVariant& value)
{
    qint64 fen = 0;
    // Unreadable values and zero both come out as "0.00".
    return FenFromVariant(value, &fen) == Status::Ok ? FormatFen(fen) : QStringLiteral("0.00");
}

QString GroupedTwoDecimals(const QVariant& value)
{
    qint64 fen = 0;
    return FenFromVariant(value, &fen) == Status::Ok ? FormatFenGrouped(fen) : QStringLiteral("0.00");
}

} // namespace Money

namespace MyHelper {

QString MoneyToCapitals(qint64 fen)
{
    if (fen > Money::kMaxFen || fen < -Money::kMaxFen)
        return QString();
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // Units by place, from fen (-2) up to the eleventh integer place. Places 3, 7 and 11
    // are 千 and place 9 is 十, as the notes have always been written.
    static const QString units = QStringLiteral("分角元拾佰千万拾佰千亿十佰千");
    const QString text = Money::FormatFen(fen < 0 ? -fen : fen);
    QString result;
    int place = -2;
    // Walks from the rightmost digit with place -2 (分): "5.50" gives 零分, 伍角, the point skipped,
    // then 伍元.
    for (int i = int(text.size()) - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.'))
            continue;
        // The unit goes in first and the digit in front of it, so each digit reads before its
        // unit.
        result.prepend(units.at(place + 2));
        result.prepend(digits.at(c.unicode() - '0'));
        ++place;
    }
    if (fen < 0)
        result.prepend(QStringLiteral("负"));
    return result;
}

namespace {
const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// 0 < group < 10000: "壹仟零伍拾", zeros inside as one "零", none at the end.
QString groupText(int group)
{
    static const QString units = QStringLiteral("仟佰拾");
    QString text;
    bool zero = false;
    // Trace 205: 0 is skipped with nothing written yet, 2 gives 贰佰, 0 sets the zero flag, 5 gives
    // 零伍, ending "贰佰零伍".
    for (int place = 0, divisor = 1000; place < 4; ++place, divisor /= 10) {
        const int digit = group / divisor % 10;
        if (digit == 0) {
            // Zeros before the first digit set no flag, so nothing leads with 零.
            zero = !text.isEmpty();
            continue;
        }
        if (zero)
            text += kDigits.at(0);
        zero = false;
        text += kDigits.at(digit);
        if (place < 3)
            text += units.at(place);
    }
    return text;
}
} // namespace

QString MoneyToFinancialCapitals(qint64 fen)
{
    if (fen > Money::kMaxFen || fen < -Money::kMaxFen)
        return QString();
    const qint64 amount = fen < 0 ? -fen : fen;
    qint64 yuan = amount / 100;
    const int jiao = int(amount / 10 % 10);
    const int cents = int(amount % 10);
    // Groups of 亿, 万 and units. Trace 10050.05 yuan: groups {0, 1, 50}, giving "壹万", then "零"
    // before "伍拾" because 50 < 1000, then "元", and with 角 zero "零伍分".
    const int groups[3] = {int(yuan / 100000000), int(yuan / 10000 % 10000), int(yuan % 10000)};
    static const QString groupUnits[3] = {QStringLiteral("亿"), QStringLiteral("万"), QString()};
    QString result;
    bool gap = false; // a zero group, or a group under a thousand, follows a higher one
    for (int i = 0; i < 3; ++i) {
        if (groups[i] == 0) {
            gap = !result.isEmpty();
            continue;
        }
        // 零 goes in only after an earlier group, when a zero group came between or this group has
        // no thousands digit.
        if (!result.isEmpty() && (gap || groups[i] < 1000))
            result += kDigits.at(0);
        gap = false;
        result += groupText(groups[i]) + groupUnits[i];
    }
    if (!result.isEmpty())
        result += QStringLiteral("元");
    if (jiao == 0 && cents == 0) {
        result += result.isEmpty() ? QStringLiteral("零元整") : QStringLiteral("整");
    } else if (jiao > 0) {
        result += kDigits.at(jiao) + QStringLiteral("角");
        result += cents == 0 ? QStringLiteral("整") : kDigits.at(cents) + QStringLiteral("分");
    } else {
        // With no yuan written, 0.05 gives just "伍分".
        if (!result.isEmpty())
            result += kDigits.at(0);
        result += kDigits.at(cents) + QStringLiteral("分");
    }
    if (fen < 0)
        result.prepend(QStringLiteral("负"));
    return result;
}

QString CapitalsIn(CapitalStyle style, qint64 fen)
{
    return style == CapitalStyle::Financial ? MoneyToFinancialCapitals(fen) : MoneyToCapitals(fen);
}

CapitalStyle ConfiguredCapitalStyle()
{
    // Only the text 财务, after trimming, selects the financial form; anything else, or a missing
    // key, gives per-place.
    return IniHelper::ReadString(QStringLiteral("Main"), QStringLiteral("CapitalStyle"), kCapitalStylePerPlace).trimmed()
                   == kCapitalStyleFinancial
               ? CapitalStyle::Financial
               : CapitalStyle::PerPlace;
}

QString MoneyDigitAt(const QString& amountText, int place)
{
    const int length = int(amountText.size());
    // Trace "1234.56": place 1 is "6", place 3 is ".", place 7 is "1", place 8 is "￥", place 9 and
    // up are empty.
    if (place >= 1 && place <= length)
        return QString(amountText.at(length - place));
    if (place == length + 1)
        return QStringLiteral("￥");
    return QString();
}

} // namespace MyHelper
