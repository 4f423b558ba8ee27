#include "delivery/notelist.h"
#include "delivery/notelistsql.h"

#include "core/storage.h"

#include <QSqlError>
#include <QSqlQuery>

namespace NoteList {

using namespace Sql;

bool ReadSignpostsOn(QSqlDatabase db, const Window& window, int every, QVector<Anchor>* out, QString* error)
{
    out->clear();
    if (window.found || !window.patterns.isEmpty() || every < 1)
        return true;
    const QString keyColumn = keyColumnOf(window);
    const bool byId = keyColumn == QLatin1String("ID");
    const QString beyond = window.descending ? QStringLiteral("<") : QStringLiteral(">");
    QVariantList rangeParams;
    const QString range = whereRange(window, &rangeParams, &db);
    auto statement = [&](const QString& from) {
        QStringList conditions;
        if (!range.isEmpty())
            conditions << range;
        if (!from.isEmpty())
            conditions << from;
        return QStringLiteral("select %1, ID from tb_DeliveryMain").arg(keyColumn)
               + (conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")))
               + orderBy(window) + QStringLiteral(" limit 1 offset ?");
    };
    if (DbEngine::KindOf(db) == DbEngine::Kind::PostgreSQL) {
        // A server numbers the rows in one pass over the index (0.4 s at a million
        // notes); hop by hop, each hop's round trip makes that twice as long.
        QSqlQuery numbered(db);
        if (!runOn(numbered,
                   QStringLiteral("select k, i, n from (select %1 as k, ID as i, row_number() over (%2) as n from tb_DeliveryMain%3)"
                                  " numbered where n % ? = 0 order by n")
                       .arg(keyColumn, orderBy(window).trimmed(),
                            range.isEmpty() ? QString() : QStringLiteral(" where ") + range),
                   rangeParams + QVariantList{every}, error))
            return false;
        while (numbered.next())
            out->append({int(numbered.value(2).toLongLong() - 1), numbered.value(0), numbered.value(1)});
        return true;
    }
    // Each hop skips `every` entries beyond the signpost before it, in the index alone:
    // the whole index is walked once, in short steps, instead of once per jump. The
    // condition is written as readFrom's is, so the planner sees a range on the key.
    const QString hopFrom = byId ? QStringLiteral("ID %1 ?").arg(beyond)
                                 : QStringLiteral("%1 %2= ? and (%1 %2 ? or ID %2 ?)").arg(keyColumn, beyond);
    QSqlQuery first(db);
    if (!runOn(first, statement(QString()), rangeParams + QVariantList{every - 1}, error))
        return false;
    if (!first.next())
        return true; // fewer notes than that
    out->append({every - 1, first.value(0), first.value(1)});
    first.finish();
    QSqlQuery hop(db);
    hop.setForwardOnly(true);
    if (!hop.prepare(statement(hopFrom))) {
        if (error)
            *error = hop.lastError().text();
        return false;
    }
    for (int position = 2 * every - 1;; position += every) {
        const Anchor& last = out->constLast();
        QVariantList params = rangeParams;
        if (byId)
            params << last.id;
        else
            params << last.key << last.key << last.id;
        params << every - 1;
        for (int i = 0; i < params.size(); ++i)
            hop.bindValue(i, params.at(i));
        if (!hop.exec()) {
            if (error)
                *error = hop.lastError().text();
            return false;
        }
        if (!hop.next())
            return true; // past the last note
        const Anchor next{position, hop.value(0), hop.value(1)};
        hop.finish();
        out->append(next);
    }
}

} // namespace NoteList
