#include "core/saletotals.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace {

bool fail(const QSqlQuery& query, QString* error)
{
    if (error)
        *error = query.lastError().text();
    return false;
}

// A line's quantity in ten-thousandths and amount in fen, rounded half away from zero
// as the statistics round each line. A server computes in exact decimals; SQLite holds
// the two-decimal figures the program writes as doubles, whose scaled value rounds to
// the exact whole number.
QString quantity(DbEngine::Kind kind, const QString& column)
{
    return kind == DbEngine::Kind::PostgreSQL ? QStringLiteral("(round(%1, 4) * 10000)::bigint").arg(column)
                                              : QStringLiteral("cast(round(%1 * 10000) as integer)").arg(column);
}

QString fen(DbEngine::Kind kind, const QString& column)
{
    return kind == DbEngine::Kind::PostgreSQL ? QStringLiteral("(round(%1, 2) * 100)::bigint").arg(column)
                                              : QStringLiteral("cast(round(%1 * 100) as integer)").arg(column);
}

const QString kUpsert = QStringLiteral(
    " on conflict (Month, CustomerName, Product, ProUnit) do update set"
    " Quantity = tb_SaleTotal.Quantity + excluded.Quantity, Amount = tb_SaleTotal.Amount + excluded.Amount,"
    " Lines = tb_SaleTotal.Lines + excluded.Lines");

const QString kInsert = QStringLiteral("insert into tb_SaleTotal(Month, CustomerName, Product, ProUnit, Quantity, Amount, Lines) ");

// Lines `lines` (alias l) of counted notes `notes` (alias m), added (sign 1) or taken
// away (sign -1), grouped; `join` links them.
QString move(DbEngine::Kind kind, int sign, const QString& notes, const QString& lines, const QString& extra = QString())
{
    const QString s = sign < 0 ? QStringLiteral("-") : QString();
    return kInsert
           + QStringLiteral("select substr(m.DeliveryDate, 1, 7), m.CustomerName, l.Product, l.ProUnit, %1sum(%2), %1sum(%3),"
                            " %1count(*) from %4 m join %5 l on l.DeliveryNO = m.DeliveryNO where m.Voided = 0%6"
                            " group by substr(m.DeliveryDate, 1, 7), m.CustomerName, l.Product, l.ProUnit")
                 .arg(s, quantity(kind, QStringLiteral("l.Num")), fen(kind, QStringLiteral("l.SubTotal")), notes, lines, extra)
           + kUpsert;
}

// SQLite: row triggers, each moving the totals by the row it is about.
QStringList sqliteStatements()
{
    const auto kind = DbEngine::Kind::SQLite;
    // One row as a one-row table, so the same grouped statement serves.
    auto rowOf = [](const char* which, bool note) {
        return note ? QStringLiteral("(select %1.DeliveryNO as DeliveryNO, %1.DeliveryDate as DeliveryDate,"
                                     " %1.CustomerName as CustomerName, %1.Voided as Voided)")
                          .arg(QLatin1String(which))
                    : QStringLiteral("(select %1.DeliveryNO as DeliveryNO, %1.Product as Product, %1.ProUnit as ProUnit,"
                                     " %1.Num as Num, %1.SubTotal as SubTotal)")
                          .arg(QLatin1String(which));
    };
    const QString notes = QStringLiteral("tb_DeliveryMain"), lines = QStringLiteral("tb_DeliveryDetail");
    auto trigger = [](const char* name, const char* event, const QStringList& body) {
        return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 BEGIN %3; END")
            .arg(QLatin1String(name), QLatin1String(event), body.join(QStringLiteral("; ")));
    };
    return {
        trigger("tr_SaleTotal_line_added", "INSERT ON tb_DeliveryDetail", {move(kind, 1, notes, rowOf("new", false))}),
        trigger("tr_SaleTotal_line_removed", "DELETE ON tb_DeliveryDetail", {move(kind, -1, notes, rowOf("old", false))}),
        trigger("tr_SaleTotal_line_changed", "UPDATE ON tb_DeliveryDetail",
                {move(kind, -1, notes, rowOf("old", false)), move(kind, 1, notes, rowOf("new", false))}),
        trigger("tr_SaleTotal_note_added", "INSERT ON tb_DeliveryMain", {move(kind, 1, rowOf("new", true), lines)}),
        trigger("tr_SaleTotal_note_removed", "DELETE ON tb_DeliveryMain", {move(kind, -1, rowOf("old", true), lines)}),
        trigger("tr_SaleTotal_note_changed",
                "UPDATE OF DeliveryNO, DeliveryDate, CustomerName, Voided ON tb_DeliveryMain",
                {move(kind, -1, rowOf("old", true), lines), move(kind, 1, rowOf("new", true), lines)}),
    };
}

// A server: statement triggers over the rows the statement touched, so a copy of a
// million lines moves the totals in one grouped pass. They run as the owner.
QStringList serverStatements()
{
    const auto kind = DbEngine::Kind::PostgreSQL;
    const QString notes = QStringLiteral("tb_DeliveryMain"), lines = QStringLiteral("tb_DeliveryDetail");
    const QString definer = QStringLiteral(" returns trigger language plpgsql security definer"
                                           " set search_path = public, pg_temp as $f$ begin ");
    struct Trigger {
        const char* name;
        const char* event;
        const char* table;
        const char* tables; // referencing …
        QStringList body;
    };
    const QVector<Trigger> triggers{
        {"pb_sales_line_added", "insert", "tb_DeliveryDetail", "new table as pb_new", {move(kind, 1, notes, "pb_new")}},
        {"pb_sales_line_removed", "delete", "tb_DeliveryDetail", "old table as pb_old", {move(kind, -1, notes, "pb_old")}},
        {"pb_sales_line_changed", "update", "tb_DeliveryDetail", "old table as pb_old new table as pb_new",
         {move(kind, -1, notes, "pb_old"), move(kind, 1, notes, "pb_new")}},
        {"pb_sales_note_added", "insert", "tb_DeliveryMain", "new table as pb_new", {move(kind, 1, "pb_new", lines)}},
        {"pb_sales_note_removed", "delete", "tb_DeliveryMain", "old table as pb_old", {move(kind, -1, "pb_old", lines)}},
        {"pb_sales_note_changed", "update", "tb_DeliveryMain", "old table as pb_old new table as pb_new",
         {move(kind, -1, "pb_old", lines), move(kind, 1, "pb_new", lines)}},
    };
    QStringList s;
    for (const Trigger& t : triggers) {
        s << QStringLiteral("create or replace function %1()").arg(QLatin1String(t.name)) + definer
                 + t.body.join(QStringLiteral("; ")) + QStringLiteral("; return null; end $f$");
        s << QStringLiteral("drop trigger if exists %1 on %2").arg(QLatin1String(t.name), QLatin1String(t.table));
        s << QStringLiteral("create trigger %1 after %2 on %3 referencing %4 for each statement execute function %1()")
                 .arg(QLatin1String(t.name), QLatin1String(t.event), QLatin1String(t.table), QLatin1String(t.tables));
    }
    return s;
}

} // namespace

namespace SaleTotals {

QStringList Statements(DbEngine::Kind kind)
{
    return kind == DbEngine::Kind::PostgreSQL ? serverStatements() : sqliteStatements();
}

bool Rebuild(QSqlDatabase db, QString* error)
{
    const DbEngine::Kind kind = DbEngine::KindOf(db);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("delete from tb_SaleTotal"))
        || !query.exec(move(kind, 1, QStringLiteral("tb_DeliveryMain"), QStringLiteral("tb_DeliveryDetail"))))
        return fail(query, error);
    query.prepare(QStringLiteral("insert into tb_Setting(Name, Value) values(?, ?)"
                                 " on conflict (Name) do update set Value = excluded.Value"));
    query.addBindValue(kFilledMark);
    query.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return query.exec() || fail(query, error);
}

bool FillOnce(QSqlDatabase db, QStringList* notes, QString* error)
{
    QSqlQuery mark(db);
    mark.prepare(QStringLiteral("select count(*) from tb_Setting where Name = ?"));
    mark.addBindValue(kFilledMark);
    if (!mark.exec() || !mark.next())
        return fail(mark, error);
    if (mark.value(0).toInt() > 0)
        return true;
    mark.finish();
    if (!Rebuild(db, error))
        return false;
    // Recorded in tb_Setting (the time it ran); nothing the user needs to be told.
    Q_UNUSED(notes)
    return true;
}

} // namespace SaleTotals
