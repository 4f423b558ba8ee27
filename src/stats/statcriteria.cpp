#include "stats/statcriteria.h"

#include <QStringList>

namespace {

// The typed text as a LIKE pattern that matches it literally anywhere.
QString containsPattern(const QString& text)
{
    QString escaped;
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

QString StatCriteria::whereClause(QVariantList& params, const QString& alias, bool dateIndex) const
{
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList terms;
    if (limitsDate()) {
        // Stored as 'yyyy-MM-dd HH:mm:ss', so text order is time order; the end day
        // is included whole by comparing below the start of the next day.
        const QString date = (dateIndex ? QString() : QStringLiteral("+")) + p + QStringLiteral("DeliveryDate");
        terms << date + QStringLiteral(" >= ?") << date + QStringLiteral(" < ?");
        params << begin.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")
               << end.addDays(1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    }
    if (limitsNumber()) {
        // Both sides through the database's lower(): SQLite folds ASCII letters only, a
        // server every letter its locale knows. like itself then has no case to fold
        // (a server's like tells case apart, SQLite's does not).
        terms << QStringLiteral("lower(") + p + QStringLiteral("DeliveryNO) like lower(?) escape '\\'");
        params << containsPattern(number.trimmed());
    }
    if (limitsCustomer()) {
        terms << p + QStringLiteral("CustomerName = ?");
        params << customer;
    }
    if (limitsMaker()) {
        terms << p + QStringLiteral("CreateRealName = ?");
        params << maker;
    }
    // A voided note keeps its number but no longer counts.
    terms << p + QStringLiteral("Voided = 0");
    return QStringLiteral(" where ") + terms.join(QStringLiteral(" and "));
}

QString StatCriteria::describe() const
{
    QStringList parts;
    if (limitsDate())
        parts << QStringLiteral("送货日期：%1 至 %2")
                     .arg(begin.toString(QStringLiteral("yyyy/MM/dd")), end.toString(QStringLiteral("yyyy/MM/dd")));
    if (limitsNumber())
        parts << QStringLiteral("送货单号包含：%1").arg(number.trimmed());
    if (limitsCustomer())
        parts << QStringLiteral("客户名称：%1").arg(customer);
    if (limitsMaker())
        parts << QStringLiteral("制单人员：%1").arg(maker);
    if (parts.isEmpty())
        return QStringLiteral("统计条件：全部送货单");
    return QStringLiteral("统计条件：") + parts.join(QStringLiteral("；"));
}
