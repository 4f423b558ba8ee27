#include "delivery/pricememory.h"

#include "core/adohelper.h"
#include "core/inihelper.h"
#include "core/money.h"

#include <QSqlQuery>

namespace {
const QString kMain = QStringLiteral("Main");
}

namespace PriceMemory {

QString Key(const QString& product) { return product.trimmed().toLower(); }

Prices LastPrices(const QString& customer)
{
    Prices prices;
    if (customer.trimmed().isEmpty())
        return prices;
    // Newest first: the first line met of a product is its last price. The customer's
    // notes come from the (CustomerName, DeliveryDate, …) index, their lines by number.
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query,
                             ADOHelper::Lines({QStringLiteral(" select d.Product, d.Price, m.DeliveryDate "),
                                               QStringLiteral(" from tb_DeliveryMain m "),
                                               QStringLiteral(" join tb_DeliveryDetail d on d.DeliveryNO = m.DeliveryNO "),
                                               QStringLiteral(" where m.CustomerName = ? and m.Voided = 0 "),
                                               QStringLiteral(" order by m.DeliveryDate desc, m.ID desc, d.ID desc ")}),
                             {customer.trimmed()}))
        return prices;
    query.seek(QSql::BeforeFirstRow);
    while (query.next()) {
        const QString key = Key(query.value(0).toString());
        if (key.isEmpty() || prices.contains(key))
            continue;
        prices.insert(key, {Money::TwoDecimals(query.value(1)), query.value(2).toString().left(10)});
    }
    return prices;
}

bool RememberPrices() { return IniHelper::ReadInteger(kMain, QStringLiteral("RememberPrices"), 1) != 0; }

void SetRememberPrices(bool on) { IniHelper::WriteInteger(kMain, QStringLiteral("RememberPrices"), on ? 1 : 0); }

int WarnPercent() { return std::max(0, IniHelper::ReadInteger(kMain, QStringLiteral("PriceWarnPercent"), 20)); }

void SetWarnPercent(int percent) { IniHelper::WriteInteger(kMain, QStringLiteral("PriceWarnPercent"), std::max(0, percent)); }

bool Strays(const QString& price, const QString& last, int percent)
{
    if (percent <= 0)
        return false;
    qint64 now = 0, before = 0;
    if (Money::ParseFen(price, &now) != Money::Status::Ok || Money::ParseFen(last, &before) != Money::Status::Ok
        || before == 0)
        return false;
    // |now - before| / |before| > percent / 100, in whole fen: no rounding at the edge.
    const qint64 difference = now > before ? now - before : before - now;
    const qint64 base = before < 0 ? -before : before;
    return difference * 100 > base * percent;
}

} // namespace PriceMemory
