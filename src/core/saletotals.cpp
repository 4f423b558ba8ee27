/*
 * Keeps two derived tables in step with the notes and their lines: tb_SaleTotal (per month,
 * customer, product and unit) and tb_CustomerTotal (per customer and month). Every change is a
 * grouped upsert that takes the old rows' share away and adds the new rows' share. SQLite gets row
 * triggers that treat the one row as a one-row table; a server gets statement triggers over
 * transition tables. Rebuild empties a table, refills it from every note and records its mark in
 * tb_Setting; FillOnce runs Rebuild only while that mark is absent. RunningSum reads
 * tb_CustomerTotal for earlier months and the notes themselves for the current one.
 */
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
    // Four decimals scaled to an integer: a Num of 1.23456 is rounded to 1.2346 on a server and
    // stored as 12346.
    return kind == DbEngine::Kind::PostgreSQL ? QStringLiteral("(round(%1, 4) * 10000)::bigint").arg(column)
                                              : QStringLiteral("cast(round(%1 * 10000) as integer)").arg(column);
}

QString fen(DbEngine::Kind kind, const QString& column)
{
    // A SubTotal of 12.35 becomes 1235 fen, so totals add as integers without drift.
    return kind == DbEngine::Kind::PostgreSQL ? QStringLiteral("(round(%1, 2) * 100)::bigint").arg(column)
                                              : QStringLiteral("cast(round(%1 * 100) as integer)").arg(column);
}

// Adds the incoming figures to the row already there, so a move with sign -1 subtracts; a row
// brought to zero stays in the table with zero figures.
const QString kUpsert = QStringLiteral(
    " on conflict (Month, CustomerName, Product, ProUnit) do update set"
    " Quantity = tb_SaleTotal.Quantity + excluded.Quantity, Amount = tb_SaleTotal.Amount + excluded.Amount,"
    " Lines = tb_SaleTotal.Lines + excluded.Lines");

const QString kInsert = QStringLiteral("insert into tb_SaleTotal(Month, CustomerName, Product, ProUnit, Quantity, Amount, Lines) ");

// Lines `lines` (alias l) of counted notes `notes` (alias m), added (sign 1) or taken
// away (sign -1), grouped; `join` links them.
QString move(DbEngine::Kind kind, int sign, const QString& notes, const QString& lines, const QString& extra = QString())
{
    // The sign goes before each sum and before count(*), so taking away three lines lowers Lines
    // by three as well as the amounts.
    const QString s = sign < 0 ? QStringLiteral("-") : QString();
    // The month is the date's first seven characters. Voided notes are filtered out, so voiding a
    // note takes its old, counted share away and adds nothing back.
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
        // Only the columns move reads are carried, each aliased to its column name so the one row
        // stands where a table name goes.
        return note ? QStringLiteral("(select %1.DeliveryNO as DeliveryNO, %1.DeliveryDate as DeliveryDate,"
                                     " %1.CustomerName as CustomerName, %1.Voided as Voided)")
                          .arg(QLatin1String(which))
                    : QStringLiteral("(select %1.DeliveryNO as DeliveryNO, %1.Product as Product, %1.ProUnit as ProUnit,"
                                     " %1.Num as Num, %1.SubTotal as SubTotal)")
                          .arg(QLatin1String(which));
    };
    const QString notes = QStringLiteral("tb_DeliveryMain"), lines = QStringLiteral("tb_DeliveryDetail");
    auto trigger = [](const char* name, const char* event, const QStringList& body) {
        // IF NOT EXISTS leaves a trigger of the same name as it is, so running these statements
        // again changes nothing.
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

// A server's statement trigger: its function runs as the owner over the rows the
// statement touched.
struct ServerTrigger {
    const char* name;
    const char* event;
    const char* table;
    const char* tables; // referencing …
    QStringList body;
};

QStringList serverTriggers(const QVector<ServerTrigger>& triggers)
{
    // The function runs with its owner's rights, and the search path is pinned so the unqualified
    // table names resolve in public.
    const QString definer = QStringLiteral(" returns trigger language plpgsql security definer"
                                           " set search_path = public, pg_temp as $f$ begin ");
    QStringList s;
    for (const ServerTrigger& t : triggers) {
        // An after-statement trigger's return value is ignored by PostgreSQL, hence the plain
        // return null.
        s << QStringLiteral("create or replace function %1()").arg(QLatin1String(t.name)) + definer
                 + t.body.join(QStringLiteral("; ")) + QStringLiteral("; return null; end $f$");
        // Dropping first lets the set-up run again and replace the trigger.
        s << QStringLiteral("drop trigger if exists %1 on %2").arg(QLatin1String(t.name), QLatin1String(t.table));
        // The transition tables are named pb_new and pb_old, the names move reads as its notes or
        // lines table.
        s << QStringLiteral("create trigger %1 after %2 on %3 referencing %4 for each statement execute function %1()")
                 .arg(QLatin1String(t.name), QLatin1String(t.event), QLatin1String(t.table), QLatin1String(t.tables));
    }
    return s;
}

// A server: statement triggers over the rows the statement touched, so a copy of a
// million lines moves the totals in one grouped pass.
QStringList serverStatements()
{
    const auto kind = DbEngine::Kind::PostgreSQL;
    const QString notes = QStringLiteral("tb_DeliveryMain"), lines = QStringLiteral("tb_DeliveryDetail");
    return serverTriggers({
        {"pb_sales_line_added", "insert", "tb_DeliveryDetail", "new table as pb_new", {move(kind, 1, notes, "pb_new")}},
        {"pb_sales_line_removed", "delete", "tb_DeliveryDetail", "old table as pb_old", {move(kind, -1, notes, "pb_old")}},
        {"pb_sales_line_changed", "update", "tb_DeliveryDetail", "old table as pb_old new table as pb_new",
         {move(kind, -1, notes, "pb_old"), move(kind, 1, notes, "pb_new")}},
        {"pb_sales_note_added", "insert", "tb_DeliveryMain", "new table as pb_new", {move(kind, 1, "pb_new", lines)}},
        {"pb_sales_note_removed", "delete", "tb_DeliveryMain", "old table as pb_old", {move(kind, -1, "pb_old", lines)}},
        {"pb_sales_note_changed", "update", "tb_DeliveryMain", "old table as pb_old new table as pb_new",
         {move(kind, -1, "pb_old", lines), move(kind, 1, "pb_new", lines)}},
    });
}

// The notes `notes` (alias m) added to (sign 1) or taken from (sign -1) their customers'
// months.
QString moveCustomers(DbEngine::Kind kind, int sign, const QString& notes)
{
    const QString s = sign < 0 ? QStringLiteral("-") : QString();
    // coalesce counts a note whose TotalMoney is null as zero fen while still adding it to Notes.
    return QStringLiteral("insert into tb_CustomerTotal(CustomerName, Month, Amount, Notes)"
                          " select m.CustomerName, substr(m.DeliveryDate, 1, 7), %1coalesce(sum(%2), 0), %1count(*)"
                          " from %3 m where m.Voided = 0 group by m.CustomerName, substr(m.DeliveryDate, 1, 7)"
                          " on conflict (CustomerName, Month) do update set"
                          " Amount = tb_CustomerTotal.Amount + excluded.Amount, Notes = tb_CustomerTotal.Notes + excluded.Notes")
        .arg(s, fen(kind, QStringLiteral("m.TotalMoney")), notes);
}

QStringList customerStatements(DbEngine::Kind kind)
{
    // A server returns here with its statement triggers; the SQLite row triggers below are built
    // only otherwise.
    if (kind == DbEngine::Kind::PostgreSQL)
        return serverTriggers({
            {"pb_customer_note_added", "insert", "tb_DeliveryMain", "new table as pb_new", {moveCustomers(kind, 1, "pb_new")}},
            {"pb_customer_note_removed", "delete", "tb_DeliveryMain", "old table as pb_old",
             {moveCustomers(kind, -1, "pb_old")}},
            {"pb_customer_note_changed", "update", "tb_DeliveryMain", "old table as pb_old new table as pb_new",
             {moveCustomers(kind, -1, "pb_old"), moveCustomers(kind, 1, "pb_new")}},
        });
    auto rowOf = [](const char* which) {
        return QStringLiteral("(select %1.CustomerName as CustomerName, %1.DeliveryDate as DeliveryDate,"
                              " %1.TotalMoney as TotalMoney, %1.Voided as Voided)")
            .arg(QLatin1String(which));
    };
    auto trigger = [](const char* name, const char* event, const QStringList& body) {
        return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 BEGIN %3; END")
            .arg(QLatin1String(name), QLatin1String(event), body.join(QStringLiteral("; ")));
    };
    return {
        trigger("tr_CustomerTotal_note_added", "INSERT ON tb_DeliveryMain", {moveCustomers(kind, 1, rowOf("new"))}),
        trigger("tr_CustomerTotal_note_removed", "DELETE ON tb_DeliveryMain", {moveCustomers(kind, -1, rowOf("old"))}),
        trigger("tr_CustomerTotal_note_changed", "UPDATE OF DeliveryDate, CustomerName, TotalMoney, Voided ON tb_DeliveryMain",
                {moveCustomers(kind, -1, rowOf("old")), moveCustomers(kind, 1, rowOf("new"))}),
    };
}

bool setMark(QSqlDatabase db, const QString& mark, QString* error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("insert into tb_Setting(Name, Value) values(?, ?)"
                                 " on conflict (Name) do update set Value = excluded.Value"));
    // The mark's name is the key; its value only records when it was set.
    query.addBindValue(mark);
    // The time it ran; nothing the user needs to be told.
    query.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return query.exec() || fail(query, error);
}

// `rebuild` once, unless tb_Setting holds `mark`.
bool fillOnce(QSqlDatabase db, const QString& mark, bool (*rebuild)(QSqlDatabase, QString*), QString* error)
{
    // Any row with this name counts as filled, whatever its value.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select count(*) from tb_Setting where Name = ?"));
    query.addBindValue(mark);
    if (!query.exec() || !query.next())
        return fail(query, error);
    if (query.value(0).toInt() > 0)
        return true;
    // Releases the read before rebuild writes to the database.
    query.finish();
    return rebuild(db, error);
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
    // One grouped pass over every note and line replaces the emptied table; it writes only
    // tb_SaleTotal, so none of the triggers above fire.
    if (!query.exec(QStringLiteral("delete from tb_SaleTotal"))
        || !query.exec(move(kind, 1, QStringLiteral("tb_DeliveryMain"), QStringLiteral("tb_DeliveryDetail"))))
        return fail(query, error);
    // The mark is set only after both statements succeed, so a failed rebuild runs again at the
    // next FillOnce.
    return setMark(db, kFilledMark, error);
}

bool FillOnce(QSqlDatabase db, QStringList* notes, QString* error)
{
    // A rebuild here is not reported to the user.
    Q_UNUSED(notes)
    return fillOnce(db, kFilledMark, Rebuild, error);
}

} // namespace SaleTotals

namespace CustomerTotals {

QStringList Statements(DbEngine::Kind kind) { return customerStatements(kind); }

bool Rebuild(QSqlDatabase db, QString* error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("delete from tb_CustomerTotal"))
        || !query.exec(moveCustomers(DbEngine::KindOf(db), 1, QStringLiteral("tb_DeliveryMain"))))
        return fail(query, error);
    // As in SaleTotals::Rebuild, the mark follows only a successful refill.
    return setMark(db, kFilledMark, error);
}

bool FillOnce(QSqlDatabase db, QStringList* notes, QString* error)
{
    Q_UNUSED(notes)
    return fillOnce(db, kFilledMark, Rebuild, error);
}

// `note` is the alias of the outer note row; the result is in fen. A date always sorts at or after
// its own seven-character prefix, so the second sum takes the unvoided notes of the note's month
// dated up to it, with ties on the same date broken by ID so notes of one day add up in order. A
// voided note leaves its own amount out.
QString RunningSum(DbEngine::Kind kind, const QString& note)
{
    // Months compare as the dates' first seven characters do, so "months before it plus
    // its own month's notes up to it" is exactly "every note up to it".
    return QStringLiteral("((select coalesce(sum(t.Amount), 0) from tb_CustomerTotal t where t.CustomerName = %1.CustomerName"
                          "   and t.Month < substr(%1.DeliveryDate, 1, 7))"
                          " + (select coalesce(sum(%2), 0) from tb_DeliveryMain n where n.CustomerName = %1.CustomerName"
                          "   and n.Voided = 0 and n.DeliveryDate >= substr(%1.DeliveryDate, 1, 7)"
                          "   and n.DeliveryDate <= %1.DeliveryDate and (n.DeliveryDate < %1.DeliveryDate or n.ID <= %1.ID)))")
        .arg(note, fen(kind, QStringLiteral("n.TotalMoney")));
}

} // namespace CustomerTotals
