#include "stats/statdecimal.h"

#include "core/money.h"

#include <cmath>

namespace {

// Digits of value / scale with exactly `decimals` places, written straight into a
// buffer: the sales grid formats three figures for each of tens of thousands of rows.
QString scaledText(qint64 value, qint64 scale, int decimals)
{
    const bool negative = value < 0;
    // Work in unsigned so the smallest qint64 does not overflow when negated.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    quint64 whole = magnitude / quint64(scale);
    const quint64 fraction = magnitude % quint64(scale);
    int places = 0;
    for (qint64 s = scale; s > 1; s /= 10)
        ++places;

    char16_t text[48];
    int end = int(sizeof text / sizeof text[0]);
    int pos = end;
    // Fraction digits: all `places` of them, then only the first `decimals` are kept.
    char16_t digits[20];
    quint64 f = fraction;
    for (int i = places - 1; i >= 0; --i) {
        digits[i] = char16_t(u'0' + f % 10);
        f /= 10;
    }
    for (int i = decimals - 1; i >= 0; --i)
        text[--pos] = digits[i];
    if (decimals > 0)
        text[--pos] = u'.';
    do {
        text[--pos] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (negative && magnitude != 0)
        text[--pos] = u'-';
    return QString(reinterpret_cast<const QChar*>(text + pos), end - pos);
}

} // namespace

namespace StatDecimal {

qint64 ToScaled(const QVariant& value, qint64 scale)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong() * scale;
    case QMetaType::Double: {
        // Stored values have at most as many decimals as the scale, so rounding the
        // scaled double recovers them exactly.
        const double scaled = value.toDouble() * double(scale);
        return std::isfinite(scaled) ? qint64(std::llround(scaled)) : 0;
    }
    default:
        break;
    }
    // Text: read exactly by the program's one decimal reader, not through a double.
    Money::Decimal decimal;
    qint64 scaled = 0;
    int places = 0;
    for (qint64 s = scale; s > 1; s /= 10)
        ++places;
    if (Money::ParseDecimal(value.toString(), &decimal) == Money::Status::Ok
        && Money::ToPlaces(decimal, places, &scaled) == Money::Status::Ok)
        return scaled;
    // Something like "1e3": let the database's own reading decide.
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? ToScaled(QVariant(d), scale) : 0;
}

QString FenText(qint64 fen) { return Money::FormatFen(fen); }

QString QuantityText(qint64 quantity)
{
    int decimals = 4;
    qint64 rest = quantity % kQuantityScale;
    while (decimals > 2 && rest % 10 == 0) {
        rest /= 10;
        --decimals;
    }
    return scaledText(quantity, kQuantityScale, decimals);
}

bool UnitPriceFen(qint64 amountFen, qint64 quantity, qint64* priceFen)
{
    if (quantity == 0)
        return false;
    // price (fen) = amountFen × scale ÷ quantity; 128 bits keep the product exact.
    __int128 numerator = __int128(amountFen) * kQuantityScale;
    __int128 denominator = quantity;
    const bool negative = (numerator < 0) != (denominator < 0);
    if (numerator < 0)
        numerator = -numerator;
    if (denominator < 0)
        denominator = -denominator;
    __int128 q = numerator / denominator;
    if ((numerator % denominator) * 2 >= denominator)
        ++q;
    *priceFen = qint64(negative ? -q : q);
    return true;
}

} // namespace StatDecimal
