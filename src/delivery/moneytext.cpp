/*
 * Converts an amount in fen into the capital-numeral text printed on a note, in one of two forms,
 * and gives single characters of an amount text for ruled digit boxes. The per-place form gives
 * every digit its own unit. The financial form splits the yuan into groups of 亿, 万 and units,
 * spells each group with groupText, and joins the groups with 零 where a gap lies between them.
 */
#include "delivery/moneytext.h"

#include "core/inihelper.h"
#include "core/money.h"

namespace MyHelper {

QString MoneyToCapitals(qint64 fen)
{
    if (fen > Money::kMaxFen || fen < -Money::kMaxFen)
        return QString();
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // Units by place, from fen (-2) up to the eleventh integer place. Places 3, 7 and 11
    // are 千 and place 9 is 十, as the notes have always been written.
    static const QString units = QStringLiteral("分角元拾佰千万拾佰千亿十佰千");
    // Walks the formatted digits from the right and skips the point, so the place counts up from
    // fen (-2). For the text 5.05 this gives 伍分, then 零角, then 伍元, which reads as 伍元零角伍分.
    const QString text = Money::FormatFen(fen < 0 ? -fen : fen);
    QString result;
    int place = -2;
    for (int i = int(text.size()) - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.'))
            continue;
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
    for (int place = 0, divisor = 1000; place < 4; ++place, divisor /= 10) {
        const int digit = group / divisor % 10;
        if (digit == 0) {
            // A zero marks a gap only once a digit has been written, so leading zeros add nothing:
            // 50 gives 伍拾, and 1050 gives 壹仟, a gap, then 零伍拾.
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
    // For 10050.05 (1005005 fen) the groups are 0, 1 and 50, with jiao 0 and cents 5. The empty
    // top group writes nothing and 1 gives 壹万. 50 is under a thousand and follows a higher group,
    // so it gets a 零 in front, ending as 壹万零伍拾元零伍分.
    const int groups[3] = {int(yuan / 100000000), int(yuan / 10000 % 10000), int(yuan % 10000)};
    static const QString groupUnits[3] = {QStringLiteral("亿"), QStringLiteral("万"), QString()};
    QString result;
    bool gap = false; // a zero group, or a group under a thousand, follows a higher one
    for (int i = 0; i < 3; ++i) {
        if (groups[i] == 0) {
            gap = !result.isEmpty();
            continue;
        }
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
    return IniHelper::ReadString(QStringLiteral("Main"), QStringLiteral("CapitalStyle"), kCapitalStylePerPlace).trimmed()
                   == kCapitalStyleFinancial
               ? CapitalStyle::Financial
               : CapitalStyle::PerPlace;
}

QString MoneyDigitAt(const QString& amountText, int place)
{
    // For 123.45, place 1 is 5, place 3 the point, place 6 the 1, place 7 ￥, and place 0 or 8 is
    // empty.
    const int length = int(amountText.size());
    if (place >= 1 && place <= length)
        return QString(amountText.at(length - place));
    if (place == length + 1)
        return QStringLiteral("￥");
    return QString();
}

} // namespace MyHelper
