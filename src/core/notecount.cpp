#include "core/notecount.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool fail(const QSqlQuery& query, QString* error)
{
    if (error)
        *error = query.lastError().text();
    return false;
}

} // namespace

namespace NoteCount {

QStringList SqliteStatements()
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS pb_note_count (n INTEGER NOT NULL)"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_NoteCount_added AFTER INSERT ON tb_DeliveryMain"
                       " BEGIN UPDATE pb_note_count SET n = n + 1; END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_NoteCount_removed AFTER DELETE ON tb_DeliveryMain"
                       " BEGIN UPDATE pb_note_count SET n = n - 1; END"),
    };
}

bool FillSqliteOnce(QSqlDatabase db, QString* error)
{
    // Read first: a write, even one that changes nothing, would make every opening of
    // the file wait for the other programs writing to it.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select count(*) from pb_note_count")) || !query.next())
        return fail(query, error);
    if (query.value(0).toInt() > 0)
        return true;
    query.finish();
    // After the triggers, in the same transaction: no note slips in between.
    return query.exec(QStringLiteral("insert into pb_note_count(n) select count(*) from tb_DeliveryMain")) || fail(query, error);
}

QStringList ServerStatements(const QString& readers)
{
    const QString definer = QStringLiteral(" language plpgsql security definer set search_path = public, pg_temp as $f$ ");
    QStringList s;
    s << QStringLiteral("create table if not exists pb_note_count (n bigint not null)");
    // One row; whoever writes notes moves it through the triggers, which run as the owner.
    s << QStringLiteral("lock table pb_note_count in exclusive mode");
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
    s << QStringLiteral("grant select on pb_note_count to %1").arg(readers);
    return s;
}

} // namespace NoteCount
