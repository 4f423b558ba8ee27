#include "delivery/moneytext.h"

#include "delivery/money.h"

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

QString MoneyDigitAt(const QString& amountText, int place)
{
    const int length = int(amountText.size());
    if (place >= 1 && place <= length)
        return QString(amountText.at(length - place));
    if (place == length + 1)
        return QStringLiteral("￥");
    return QString();
}

} // namespace MyHelper
