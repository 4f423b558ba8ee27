#include "delivery/productcatalog.h"

#include "core/adohelper.h"
#include "delivery/money.h"

#include <QSqlQuery>

namespace {
// SQLite's like folds ASCII letters only; the picker matches the same way.
QString fold(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return folded;
}
}

bool ProductCatalog::readSignature(qint64 (&signature)[3]) const
{
    // Any write on this connection moves total_changes(); an import or a restore also
    // moves the count or the highest key. On a server other workstations write too:
    // every row they insert or change carries their transaction's id in xmin, so the
    // sum of xmin moves with each such row (a row deleted moves the count).
    const QString sql = DbEngine::IsServer()
                            ? QStringLiteral(" select coalesce(sum(xmin::text::bigint), 0)::text, count(*), max(ID)"
                                             " from tb_Product ")
                            : QStringLiteral(" select total_changes(), count(*), max(ID) from tb_Product ");
    QSqlQuery probe;
    if (!ADOHelper::GetQuery(probe, sql) || !probe.isValid())
        return false;
    for (int i = 0; i < 3; ++i)
        signature[i] = probe.value(i).toLongLong();
    return true;
}

void ProductCatalog::beginOtherWrite()
{
    qint64 now[3];
    m_freshBeforeWrite = m_loaded && readSignature(now) && std::equal(now, now + 3, m_signature);
}

void ProductCatalog::endOtherWrite()
{
    if (m_freshBeforeWrite)
        readSignature(m_signature);
    m_freshBeforeWrite = false;
}

void ProductCatalog::refresh()
{
    qint64 signature[3] = {-2, -2, -2};
    readSignature(signature);
    if (m_loaded && std::equal(signature, signature + 3, m_signature))
        return;
    std::copy(signature, signature + 3, m_signature);
    m_loaded = true;
    m_rows.clear();
    m_keys.clear();
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, ADOHelper::Lines({QStringLiteral(" select Code, Name, Unit, Price, Remark "),
                                                      QStringLiteral(" from tb_Product "),
                                                      QStringLiteral(" order by id desc ")})))
        return;
    query.seek(QSql::BeforeFirstRow);
    while (query.next()) {
        const QString code = query.value(0).toString();
        const QString name = query.value(1).toString();
        m_rows.append({code, name, query.value(2).toString(), Money::TwoDecimals(query.value(3)),
                       query.value(4).toString()});
        m_keys.append({fold(code), fold(name)});
    }
}

QVector<QStringList> ProductCatalog::search(const QString& text)
{
    if (!m_loaded)
        refresh();
    const QString needle = fold(text.trimmed());
    if (needle.isEmpty())
        return m_rows;
    QVector<QStringList> found;
    for (int i = 0; i < m_keys.size(); ++i) {
        const Entry& e = m_keys.at(i);
        if (e.code.contains(needle) || e.name.contains(needle))
            found.append(m_rows.at(i));
    }
    return found;
}
