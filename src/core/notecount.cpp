/*
 * Keeps the number of notes in tb_DeliveryMain, and the sum of their totals in fen, in one-row
 * tables that triggers move with each change, so a list reads them instead of counting. fenOf is
 * the one expression behind every trigger delta and every first fill, so the two always agree. On
 * the embedded file, SqliteStatements makes the tables and row triggers, and FillSqliteOnce and
 * FillSqliteSumOnce then seed the missing row. On a server, ServerStatements recounts on every run
 * and moves the rows by statement-level triggers that see the affected rows as transition tables.
 */
#include "core/notecount.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Copies the query's error text when a target is given and returns false, so a caller can write
// `exec() || fail(...)` as one boolean result.
bool fail(const QSqlQuery& query, QString* error)
{
    if (error)
        *error = query.lastError().text();
    return false;
}

} // namespace

namespace NoteCount {

namespace {
// A note's part of the sum in fen, as the list sums it (each total rounded to the fen,
// voided notes left out).
QString fenOf(const QString& row)
{
    // `row` is a table alias or new/old. A total of 12.34 gives round(1233.999…) = 1234 fen; a
    // null total gives 0, and so does a voided note whatever its total.
    return QStringLiteral("(case when %1.Voided = 0 then coalesce(round(%1.TotalMoney * 100), 0) else 0 end)").arg(row);
}
} // namespace

QStringList SqliteStatements()
{
    // An UPDATE on an empty table touches nothing, so these triggers move nothing until the Fill
    // functions insert the row. The update trigger fires only when TotalMoney or Voided is set,
    // and adds new minus old: voiding a 1234-fen note moves the sum by 0 - 1234.
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS pb_note_count (n INTEGER NOT NULL)"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_NoteCount_added AFTER INSERT ON tb_DeliveryMain"
                       " BEGIN UPDATE pb_note_count SET n = n + 1; END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_NoteCount_removed AFTER DELETE ON tb_DeliveryMain"
                       " BEGIN UPDATE pb_note_count SET n = n - 1; END"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS pb_note_sum (fen INTEGER NOT NULL)"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_NoteSum_added AFTER INSERT ON tb_DeliveryMain"
                       " BEGIN UPDATE pb_note_sum SET fen = fen + %1; END")
            .arg(fenOf(QStringLiteral("new"))),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_NoteSum_removed AFTER DELETE ON tb_DeliveryMain"
                       " BEGIN UPDATE pb_note_sum SET fen = fen - %1; END")
            .arg(fenOf(QStringLiteral("old"))),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_NoteSum_changed AFTER UPDATE OF TotalMoney, Voided ON tb_DeliveryMain"
                       " BEGIN UPDATE pb_note_sum SET fen = fen + %1 - %2; END")
            .arg(fenOf(QStringLiteral("new")), fenOf(QStringLiteral("old"))),
    };
}

bool FillSqliteOnce(QSqlDatabase db, QString* error)
{
    // Read first: a write, even one that changes nothing, would make every opening of
    // the file wait for the other programs writing to it.
    QSqlQuery query(db);
    // This counts rows of pb_note_count, not the value n: it checks whether the seed row exists at
    // all.
    if (!query.exec(QStringLiteral("select count(*) from pb_note_count")) || !query.next())
        return fail(query, error);
    if (query.value(0).toInt() > 0)
        return true;
    // Ends the read on this connection before the insert that follows it.
    query.finish();
    // After the triggers, in the same transaction: no note slips in between.
    return query.exec(QStringLiteral("insert into pb_note_count(n) select count(*) from tb_DeliveryMain")) || fail(query, error);
}

bool FillSqliteSumOnce(QSqlDatabase db, QString* error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select count(*) from pb_note_sum")) || !query.next())
        return fail(query, error);
    if (query.value(0).toInt() > 0)
        return true;
    query.finish();
    // coalesce turns the sum over an empty tb_DeliveryMain into 0, which the NOT NULL column
    // needs, instead of null.
    return query.exec(QStringLiteral("insert into pb_note_sum(fen) select coalesce(sum(%1), 0) from tb_DeliveryMain m")
                          .arg(fenOf(QStringLiteral("m"))))
           || fail(query, error);
}

QStringList ServerStatements(const QString& readers)
{
    // Each function runs as its owner, so a role that writes notes but was refused pb_note_count
    // still moves it through the triggers; search_path is pinned so no other schema's tables are
    // picked up.
    const QString definer = QStringLiteral(" language plpgsql security definer set search_path = public, pg_temp as $f$ ");
    QStringList s;
    s << QStringLiteral("create table if not exists pb_note_count (n bigint not null)");
    // One row; whoever writes notes moves it through the triggers, which run as the owner.
    s << QStringLiteral("lock table pb_note_count in exclusive mode");
    // Deleting and then inserting leaves exactly one row, whatever an earlier run or a failed
    // set-up left.
    s << QStringLiteral("delete from pb_note_count");
    s << QStringLiteral("insert into pb_note_count(n) select count(*) from tb_DeliveryMain");
    s << QStringLiteral("create or replace function pb_notes_added() returns trigger") + definer
             + QStringLiteral("begin update pb_note_count set n = n + (select count(*) from pb_rows); return null; end $f$");
    s << QStringLiteral("create or replace function pb_notes_removed() returns trigger") + definer
             + QStringLiteral("begin update pb_note_count set n = n - (select count(*) from pb_rows); return null; end $f$");
    s << QStringLiteral("create or replace function pb_notes_emptied() returns trigger") + definer
             + QStringLiteral("begin update pb_note_count set n = 0; return null; end $f$");
    s << QStringLiteral("drop trigger if exists pb_notes_added on tb_DeliveryMain");
    s << QStringLiteral("create trigger pb_notes_added after insert on tb_DeliveryMain referencing new table as pb_rows"
                        " for each statement execute function pb_notes_added()");
    s << QStringLiteral("drop trigger if exists pb_notes_removed on tb_DeliveryMain");
    s << QStringLiteral("create trigger pb_notes_removed after delete on tb_DeliveryMain referencing old table as pb_rows"
                        " for each statement execute function pb_notes_removed()");
    s << QStringLiteral("drop trigger if exists pb_notes_emptied on tb_DeliveryMain");
    s << QStringLiteral("create trigger pb_notes_emptied after truncate on tb_DeliveryMain"
                        " for each statement execute function pb_notes_emptied()");
    s << QStringLiteral("revoke all on pb_note_count from public");
    // `readers` is put in as written, as the role list of the grant.
    s << QStringLiteral("grant select on pb_note_count to %1").arg(readers);
    // The sum of the totals the same way: one row, made again by each set-up.
    const QString rowsFen = QStringLiteral("(select coalesce(sum(%1), 0) from %2 r)");
    s << QStringLiteral("create table if not exists pb_note_sum (fen bigint not null)");
    s << QStringLiteral("lock table pb_note_sum in exclusive mode");
    s << QStringLiteral("delete from pb_note_sum");
    s << QStringLiteral("insert into pb_note_sum(fen) select coalesce(sum(%1), 0) from tb_DeliveryMain m")
             .arg(fenOf(QStringLiteral("m")));
    s << QStringLiteral("create or replace function pb_note_sum_added() returns trigger") + definer
             + QStringLiteral("begin update pb_note_sum set fen = fen + %1; return null; end $f$")
                   .arg(rowsFen.arg(fenOf(QStringLiteral("r")), QStringLiteral("pb_rows")));
    s << QStringLiteral("create or replace function pb_note_sum_removed() returns trigger") + definer
             + QStringLiteral("begin update pb_note_sum set fen = fen - %1; return null; end $f$")
                   .arg(rowsFen.arg(fenOf(QStringLiteral("r")), QStringLiteral("pb_rows")));
    // The sum of the new rows minus that of the old: raising one note from 1000 to 1200 fen moves
    // it by +200, and an update of another column nets 0.
    s << QStringLiteral("create or replace function pb_note_sum_changed() returns trigger") + definer
             + QStringLiteral("begin update pb_note_sum set fen = fen + %1 - %2; return null; end $f$")
                   .arg(rowsFen.arg(fenOf(QStringLiteral("r")), QStringLiteral("pb_new")),
                        rowsFen.arg(fenOf(QStringLiteral("r")), QStringLiteral("pb_old")));
    s << QStringLiteral("create or replace function pb_note_sum_emptied() returns trigger") + definer
             + QStringLiteral("begin update pb_note_sum set fen = 0; return null; end $f$");
    // The triggers are created without "or replace", so each is dropped first and a second run of
    // the set-up does not fail.
    for (const char* t : {"pb_note_sum_added", "pb_note_sum_removed", "pb_note_sum_changed", "pb_note_sum_emptied"})
        s << QStringLiteral("drop trigger if exists %1 on tb_DeliveryMain").arg(QLatin1String(t));
    s << QStringLiteral("create trigger pb_note_sum_added after insert on tb_DeliveryMain referencing new table as pb_rows"
                        " for each statement execute function pb_note_sum_added()");
    s << QStringLiteral("create trigger pb_note_sum_removed after delete on tb_DeliveryMain referencing old table as pb_rows"
                        " for each statement execute function pb_note_sum_removed()");
    // Transition tables take no column list: every update of notes moves the sum by
    // what it changed (nothing, for most).
    s << QStringLiteral("create trigger pb_note_sum_changed after update on tb_DeliveryMain"
                        " referencing old table as pb_old new table as pb_new"
                        " for each statement execute function pb_note_sum_changed()");
    s << QStringLiteral("create trigger pb_note_sum_emptied after truncate on tb_DeliveryMain"
                        " for each statement execute function pb_note_sum_emptied()");
    s << QStringLiteral("revoke all on pb_note_sum from public");
    s << QStringLiteral("grant select on pb_note_sum to %1").arg(readers);
    return s;
}

} // namespace NoteCount
