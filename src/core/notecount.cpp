#include "core/notecount.h"

namespace NoteCount {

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
