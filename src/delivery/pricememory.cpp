#include "delivery/pricememory.h"

#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/lastprices.h"
#include "core/money.h"

#include <QSqlQuery>

namespace {
const QString kMain = QStringLiteral("Main");
}

namespace PriceMemory {

QString Key(const QString& product) { return LastPrices::Key(product); }

Prices LastPrices(const QString& customer)
{
    // A read by key of the customer's rows, kept with every note (core/lastprices): the
    // busiest customer's history is never walked here.
    Prices prices;
    LastPrices::Read(ADOHelper::Database(), customer, &prices);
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
