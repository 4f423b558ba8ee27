#include "core/serversetup.h"

#include "core/notechannel.h"
#include "core/notecount.h"
#include "core/notegrams.h"
#include "core/saletotals.h"
#include "core/servercopy.h"
#include "core/schema.h"

#include <QCryptographicHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <libpq-fe.h>

namespace {

// Tables every role reads; the note tables and receipts take new rows from everyone;
// master data and print settings are kept by both roles alike.
const QStringList kMasterData{QStringLiteral("tb_customer"), QStringLiteral("tb_product"),
                              QStringLiteral("tb_productunit"), QStringLiteral("tb_remark")};

QString ident(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString literal(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

struct Runner {
    QSqlDatabase db;
    QString* error;
    bool exec(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery query(db);
        bool ok;
        if (params.isEmpty()) {
            ok = query.exec(sql);
        } else {
            ok = query.prepare(sql);
            for (int i = 0; ok && i < params.size(); ++i)
                query.bindValue(i, params.at(i));
            ok = ok && query.exec();
        }
        if (!ok && error) {
            const QString why = query.lastError().databaseText().trimmed();
            *error = (why.isEmpty() ? query.lastError().text() : why) + QStringLiteral("\r（") + sql.left(160)
                     + QStringLiteral("）");
        }
        return ok;
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery query(db);
        query.prepare(sql);
        for (int i = 0; i < params.size(); ++i)
            query.bindValue(i, params.at(i));
        return query.exec() && query.next() ? query.value(0) : QVariant();
    }
};

// The functions and triggers, with the group names of this database written in.
QStringList functionStatements(const ServerSetup::Roles& r)
{
    const QString admin = literal(r.admin);
    const QString clerk = literal(r.clerk);
    const QString off = literal(r.disabled);
    const QString owner = literal(r.owner);
    // Functions that run with the owner's rights find only our objects and the server's
    // own (no object an account made may stand in for one of ours), and keep their
    // notices (a revoke of a membership not held) to themselves.
    const QString definer = QStringLiteral(" language plpgsql security definer set search_path = public, pg_temp"
                                           " set client_min_messages = error as $f$ ");
    QStringList s;
    s << QStringLiteral("create or replace function pb_schema_version() returns integer language sql immutable as $f$ select %1 $f$")
             .arg(ServerSetup::kVersion);
    s << QStringLiteral("create or replace function pb_is_admin() returns boolean language sql stable as"
                        " $f$ select pg_has_role(session_user, %1, 'MEMBER') $f$")
             .arg(admin);
    // The signed-in account's role here, by its group (the names are this database's).
    s << QStringLiteral("create or replace function pb_power() returns text language sql stable as"
                        " $f$ select case when pg_has_role(session_user, %1, 'MEMBER') then '管理员'"
                        " when pg_has_role(session_user, %2, 'MEMBER') then '普通用户' else '' end $f$")
             .arg(admin, clerk);
    // Who the log names: the account's real name, found by its login role.
    s << QStringLiteral("create or replace function pb_operator() returns text") + definer
             + QStringLiteral("begin return coalesce((select RealName from tb_User where lower(UserName) = session_user::text"
                              " order by ID limit 1), session_user::text); end $f$");
    // A note's lines and search text may be written by an ordinary user only while the
    // note itself is new in the same transaction: a stored note is changed by
    // administrators alone. The header's insert leaves its number here for that check.
    s << QStringLiteral("create table if not exists pb_fresh (note text not null, xid xid8 not null)");
    // Set for the transaction of an upload or a restore: the rows copied in bring their
    // own history and are not logged again as made now.
    s << QStringLiteral("create table if not exists pb_copying (xid xid8 not null)");
    // A note changed is written anew (its old rows deleted, the new ones inserted in the
    // same transaction); the log says 修改 for that, as the program does on one PC. A
    // deletion is therefore logged only at commit, when it is known that no note took
    // the number again in the same transaction.
    s << QStringLiteral("create table if not exists pb_gone (note text not null, xid xid8 not null)");
    s << QStringLiteral("create or replace function pb_log_row(num text, act text) returns void") + definer
             + QStringLiteral("begin "
                              "  insert into tb_NoteLog(DeliveryNO, Action, Detail, Operator, LogTime) "
                              "    values (num, act, '', pb_operator(), to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')); "
                              "end $f$");
    s << QStringLiteral("create or replace function pb_note_changed() returns trigger") + definer
             + QStringLiteral(
                 "declare act text; "
                 "begin "
                 "  if exists (select 1 from pb_copying where xid = pg_current_xact_id()) then return null; end if; "
                 "  if tg_op = 'INSERT' then "
                 "    delete from pb_fresh where xid < pg_current_xact_id(); "
                 "    insert into pb_fresh(note, xid) values (lower(new.DeliveryNO), pg_current_xact_id()); "
                 "    delete from pb_gone where note = lower(new.DeliveryNO) and xid = pg_current_xact_id(); "
                 "    act := case when found then '修改' else '新建' end; "
                 "    perform pb_log_row(new.DeliveryNO, act); "
                 "  elsif tg_op = 'DELETE' then "
                 "    delete from pb_gone where xid < pg_current_xact_id(); "
                 "    insert into pb_gone(note, xid) values (lower(old.DeliveryNO), pg_current_xact_id()); "
                 "  else "
                 "    if new.Voided is distinct from old.Voided then "
                 "      act := case when new.Voided <> 0 then '作废' else '恢复' end; "
                 "    else act := '修改'; end if; "
                 "    perform pb_log_row(new.DeliveryNO, act); "
                 "  end if; "
                 "  return null; "
                 "end $f$");
    s << QStringLiteral("create or replace function pb_note_deleted() returns trigger") + definer
             + QStringLiteral("begin "
                              "  delete from pb_gone where note = lower(old.DeliveryNO) and xid = pg_current_xact_id(); "
                              "  if found then perform pb_log_row(old.DeliveryNO, '删除'); end if; "
                              "  return null; "
                              "end $f$");
    s << QStringLiteral("drop trigger if exists pb_note_changed on tb_DeliveryMain");
    s << QStringLiteral("create trigger pb_note_changed after insert or update or delete on tb_DeliveryMain"
                        " for each row execute function pb_note_changed()");
    s << QStringLiteral("drop trigger if exists pb_note_deleted on tb_DeliveryMain");
    s << QStringLiteral("create constraint trigger pb_note_deleted after delete on tb_DeliveryMain"
                        " deferrable initially deferred for each row execute function pb_note_deleted()");
    s << QStringLiteral("create or replace function pb_fresh_note(num text) returns boolean") + definer
             + QStringLiteral("begin return exists (select 1 from pb_fresh where note = lower(num)"
                              " and xid = pg_current_xact_id()); end $f$");
    // Runs as whoever writes (current_user is then the writer, or the owner inside the
    // server's own functions and set-up); its search path is fixed all the same, so no
    // temporary table of the writer's stands in for one of ours.
    s << QStringLiteral("create or replace function pb_note_part_guard() returns trigger language plpgsql"
                        " set search_path = public, pg_temp as $f$ "
                        "declare num text; "
                        "begin "
                        "  if current_user::text = %1 or pb_is_admin() then return new; end if; "
                        "  if tg_table_name = 'tb_deliverydetail' then num := new.DeliveryNO; "
                        "  else select DeliveryNO into num from tb_DeliveryMain where ID = new.NoteID; end if; "
                        "  if num is not null and pb_fresh_note(num) then return new; end if; "
                        "  raise exception '只有管理员才能修改送货单' using errcode = '42501'; "
                        "end $f$")
             .arg(owner);
    for (const char* table : {"tb_DeliveryDetail", "tb_NoteSearch"}) {
        s << QStringLiteral("drop trigger if exists pb_note_part_guard on %1").arg(QLatin1String(table));
        s << QStringLiteral("create trigger pb_note_part_guard before insert on %1 for each row"
                            " execute function pb_note_part_guard()")
                 .arg(QLatin1String(table));
    }
    // An ordinary user's last price names only a note new in the same transaction.
    s << QStringLiteral("drop trigger if exists pb_note_part_guard on tb_LastPrice");
    s << QStringLiteral("create trigger pb_note_part_guard before insert or update on tb_LastPrice for each row"
                        " execute function pb_note_part_guard()");
    // The log only grows, and only by the server's own hand (its triggers and
    // functions, which run as the owner): not even an administrator writes, changes or
    // removes a row, but for the rows an upload or a restore brings along.
    s << QStringLiteral("create or replace function pb_copying_now() returns boolean") + definer
             + QStringLiteral("begin return exists (select 1 from pb_copying where xid = pg_current_xact_id()); end $f$");
    s << QStringLiteral("create or replace function pb_log_guard() returns trigger language plpgsql"
                        " set search_path = public, pg_temp as $f$ "
                        "begin "
                        "if current_user::text <> %1 and not (tg_op = 'INSERT' and pb_copying_now()) then "
                        "raise exception '操作记录只能由服务器追加，不能写入、修改或删除' using errcode = '42501'; end if; "
                        "if tg_level = 'ROW' then return coalesce(new, old); end if; return null; end $f$")
             .arg(owner);
    s << QStringLiteral("drop trigger if exists pb_log_guard on tb_NoteLog");
    s << QStringLiteral("create trigger pb_log_guard before insert or update or delete on tb_NoteLog for each row"
                        " execute function pb_log_guard()");
    s << QStringLiteral("drop trigger if exists pb_log_guard_truncate on tb_NoteLog");
    s << QStringLiteral("create trigger pb_log_guard_truncate before truncate on tb_NoteLog for each statement"
                        " execute function pb_log_guard()");
    // What the program itself logs: prints and exports. Every change of a note is
    // logged by the trigger above.
    s << QStringLiteral("create or replace function pb_log_note(numbers text[], act text, detail text) returns void")
             + definer
             + QStringLiteral("begin "
                              "  if act not in ('打印', '导出') then "
                              "    raise exception '操作记录“%”由服务器自己写入', act using errcode = '42501'; end if; "
                              "  insert into tb_NoteLog(DeliveryNO, Action, Detail, Operator, LogTime) "
                              "    select n, act, coalesce(detail, ''), pb_operator(), "
                              "           to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS') from unnest(numbers) n; "
                              "end $f$");
    // Accounts. A login role is the account's user name in lower case; a role that
    // exists on the server but is no account of ours (the server's own administrator,
    // the database owner) is never taken over.
    s << QStringLiteral("create or replace function pb_bind_role(r text, p_power text, p_status text, p_verifier text)"
                        " returns void")
             + definer
             + QStringLiteral(
                 "declare info record; "
                 "begin "
                 "  if r is null or r = '' or length(r) > 63 then raise exception '用户名不能作为数据库用户名'; end if; "
                 "  select * into info from pg_roles where rolname = r; "
                 "  if not found then "
                 "    execute format('create role %I login', r); "
                 "  elsif info.rolsuper or info.rolcreaterole or info.rolcreatedb or info.rolreplication or info.rolbypassrls "
                 "     or not exists (select 1 from pg_auth_members m join pg_roles g on g.oid = m.roleid "
                 "                    where m.member = info.oid and g.rolname like 'pb\\_%' "
                 "                      and (g.rolname like '%\\_admin' or g.rolname like '%\\_clerk' "
                 "                           or g.rolname like '%\\_off')) then "
                 "    raise exception '数据库服务器上已有同名的用户“%”，它不是本程序的帐号，请换一个用户名', r "
                 "      using errcode = '42710'; "
                 "  end if; "
                 "  execute format('alter role %I login', r); "
                 "  if p_status = '有效' and p_power = '管理员' then "
                 "    execute format('grant %I to %I', %1, r); "
                 "    execute format('revoke %I from %I', %2, r); execute format('revoke %I from %I', %3, r); "
                 "  elsif p_status = '有效' then "
                 "    execute format('grant %I to %I', %2, r); "
                 "    execute format('revoke %I from %I', %1, r); execute format('revoke %I from %I', %3, r); "
                 "  else "
                 "    execute format('grant %I to %I', %3, r); "
                 "    execute format('revoke %I from %I', %1, r); execute format('revoke %I from %I', %2, r); "
                 "  end if; "
                 "  if p_verifier is not null then "
                 "    if p_verifier not like 'SCRAM-SHA-256$%' then raise exception '密码只能以摘要形式保存'; end if; "
                 "    execute format('alter role %I password %L', r, p_verifier); "
                 "  end if; "
                 "end $f$")
                   .arg(admin, clerk, off);
    s << QStringLiteral("revoke all on function pb_bind_role(text, text, text, text) from public");
    s << QStringLiteral("revoke all on function pb_log_row(text, text) from public");
    s << QStringLiteral("create or replace function pb_check_account(p_power text, p_status text) returns void"
                        " language plpgsql immutable as $f$ begin "
                        "if p_power not in ('管理员', '普通用户') then raise exception '用户权限只能是“管理员”或“普通用户”'; end if; "
                        "if p_status not in ('有效', '失效') then raise exception '状态只能是“有效”或“失效”'; end if; "
                        "end $f$");
    s << QStringLiteral("create or replace function pb_add_account(p_name text, p_real text, p_power text, p_status text,"
                        " p_verifier text) returns bigint")
             + definer
             + QStringLiteral(
                 "declare new_id bigint; "
                 "begin "
                 "  if not pb_is_admin() and current_user::text <> %1 then "
                 "    raise exception '只有管理员才能增加用户' using errcode = '42501'; end if; "
                 "  perform pb_check_account(p_power, p_status); "
                 "  if btrim(coalesce(p_name, '')) = '' then raise exception '用户名不能为空！'; end if; "
                 "  if btrim(coalesce(p_real, '')) = '' then raise exception '真实姓名不能为空！'; end if; "
                 "  if exists (select 1 from tb_User where lower(UserName) = lower(btrim(p_name))) then "
                 "    raise exception '用户名已存在！'; end if; "
                 "  if exists (select 1 from tb_User where lower(RealName) = lower(btrim(p_real))) then "
                 "    raise exception '真实姓名已存在！'; end if; "
                 "  perform pb_bind_role(lower(btrim(p_name)), p_power, p_status, p_verifier); "
                 "  insert into tb_User(UserName, RealName, PWD, Power, Status) "
                 "    values (btrim(p_name), btrim(p_real), '', p_power, p_status) returning ID into new_id; "
                 "  return new_id; "
                 "end $f$")
                   .arg(owner);
    // The rights of the accounts window: administrators manage every account but the
    // top one ("admin"), which only it changes; it keeps its role and status; an
    // ordinary user changes only their own name and password.
    s << QStringLiteral("create or replace function pb_update_account(p_id bigint, p_real text, p_power text,"
                        " p_status text, p_verifier text) returns void")
             + definer
             + QStringLiteral(
                 "declare u record; target text; me text := session_user::text; "
                 "begin "
                 "  select * into u from tb_User where ID = p_id; "
                 "  if not found then raise exception '没有这个用户'; end if; "
                 "  perform pb_check_account(p_power, p_status); "
                 "  if btrim(coalesce(p_real, '')) = '' then raise exception '真实姓名不能为空！'; end if; "
                 "  target := lower(u.UserName); "
                 "  if pb_is_admin() then "
                 "    if target = 'admin' and me <> 'admin' then "
                 "      raise exception '只有 admin 自己才能修改 admin 帐号' using errcode = '42501'; end if; "
                 "    if target = 'admin' and (p_power <> u.Power or p_status <> u.Status) then "
                 "      raise exception 'admin 帐号的权限和状态不能修改' using errcode = '42501'; end if; "
                 "  elsif target <> me then "
                 "    raise exception '普通用户只能修改自己的帐号' using errcode = '42501'; "
                 "  elsif p_power <> u.Power or p_status <> u.Status then "
                 "    raise exception '普通用户不能修改权限和状态' using errcode = '42501'; "
                 "  end if; "
                 "  update tb_User set RealName = btrim(p_real), Power = p_power, Status = p_status where ID = p_id; "
                 "  perform pb_bind_role(target, p_power, p_status, p_verifier); "
                 "end $f$");
    s << QStringLiteral("create or replace function pb_delete_account(p_id bigint) returns void") + definer
             + QStringLiteral(
                 "declare u record; target text; "
                 "begin "
                 "  if not pb_is_admin() then raise exception '只有管理员才能删除用户' using errcode = '42501'; end if; "
                 "  select * into u from tb_User where ID = p_id; "
                 "  if not found then raise exception '没有这个用户'; end if; "
                 "  target := lower(u.UserName); "
                 "  if target = 'admin' then raise exception 'admin 帐号不能删除' using errcode = '42501'; end if; "
                 "  delete from tb_User where ID = p_id; "
                 "  if exists (select 1 from pg_roles where rolname = target) then "
                 "    execute format('revoke %I, %I, %I from %I', %1, %2, %3, target); "
                 // The same person may have an account in another database of this server.
                 "    if not exists (select 1 from pg_auth_members m join pg_roles g on g.oid = m.roleid "
                 "                   join pg_roles x on x.oid = m.member "
                 "                   where x.rolname = target and g.rolname like 'pb\\_%') then "
                 "      begin execute format('drop role %I', target); "
                 "      exception when others then execute format('alter role %I nologin', target); end; "
                 "    end if; "
                 "  end if; "
                 "end $f$")
                   .arg(admin, clerk, off);
    // A restore or an upload empties the database first (ServerCopy).
    s << ServerCopy::Statements(definer);
    // Open lists follow every change of the notes and count them by one read; sales are summed as they change.
    s << NoteChannel::ServerStatements() << NoteCount::ServerStatements(ident(r.admin) + QStringLiteral(", ") + ident(r.clerk))
      << SaleTotals::Statements(DbEngine::Kind::PostgreSQL) << CustomerTotals::Statements(DbEngine::Kind::PostgreSQL);
    // The search box's index, kept by the server whoever writes the texts.
    s << NoteGrams::ServerStatements(ident(r.admin) + QStringLiteral(", ") + ident(r.clerk));
    return s;
}

QStringList grantStatements(const ServerSetup::Roles& r, const QStringList& tables)
{
    const QString both = ident(r.admin) + QStringLiteral(", ") + ident(r.clerk);
    QStringList s;
    for (const QString& t : tables)
        s << QStringLiteral("revoke all on %1 from public, %2, %3").arg(t, both, ident(r.disabled));
    s << QStringLiteral("revoke all on pb_fresh, pb_copying, pb_gone from public, %1").arg(both);
    s << QStringLiteral("grant usage on schema public to %1").arg(both);
    for (const QString& t : tables) {
        if (t == QLatin1String("tb_user"))
            s << QStringLiteral("grant select (ID, UserName, RealName, Power, Status) on tb_User to %1").arg(both);
        else
            s << QStringLiteral("grant select on %1 to %2").arg(t, both);
    }
    // Ordinary users: new notes, lines and receipts; master data and settings as the
    // windows let every user keep them.
    s << QStringLiteral("grant insert on tb_DeliveryMain, tb_DeliveryDetail, tb_NoteSearch to %1").arg(ident(r.clerk));
    s << QStringLiteral("grant insert, update on tb_LastPrice to %1").arg(ident(r.clerk));
    s << QStringLiteral("grant insert, update, delete on tb_LastPrice to %1").arg(ident(r.admin));
    s << QStringLiteral("grant insert, update, delete on tb_Receipt to %1").arg(ident(r.clerk));
    s << QStringLiteral("grant insert, update, delete on %1 to %2").arg(kMasterData.join(QStringLiteral(", ")), both);
    s << QStringLiteral("grant insert, update on tb_PrintSetting, tb_Setting to %1").arg(both);
    // Administrators: every row of the notes and receipts. The log takes rows from them
    // only when a database is copied up (its history comes along).
    s << QStringLiteral("grant insert, update, delete on tb_DeliveryMain, tb_DeliveryDetail, tb_NoteSearch, tb_Receipt to %1")
             .arg(ident(r.admin));
    s << QStringLiteral("grant insert on tb_NoteLog to %1").arg(ident(r.admin));
    s << QStringLiteral("grant delete on tb_Setting to %1").arg(ident(r.admin));
    s << QStringLiteral("grant usage on all sequences in schema public to %1").arg(both);
    // Rows copied in keep their IDs; the counters then continue above them.
    s << QStringLiteral("grant update on all sequences in schema public to %1").arg(ident(r.admin));
    // An ordinary user changes or deletes only today's receipts, and cannot move one
    // into the past; an administrator any.
    s << QStringLiteral("alter table tb_Receipt enable row level security");
    s << QStringLiteral("drop policy if exists pb_read on tb_Receipt");
    s << QStringLiteral("create policy pb_read on tb_Receipt for select using (true)");
    s << QStringLiteral("drop policy if exists pb_admin on tb_Receipt");
    s << QStringLiteral("create policy pb_admin on tb_Receipt for all to %1 using (true) with check (true)").arg(ident(r.admin));
    s << QStringLiteral("drop policy if exists pb_clerk_insert on tb_Receipt");
    s << QStringLiteral("create policy pb_clerk_insert on tb_Receipt for insert to %1 with check (true)").arg(ident(r.clerk));
    for (const char* op : {"update", "delete"}) {
        s << QStringLiteral("drop policy if exists pb_clerk_%1 on tb_Receipt").arg(QLatin1String(op));
        s << QStringLiteral("create policy pb_clerk_%1 on tb_Receipt for %1 to %2"
                            " using (left(ReceiptDate, 10) >= to_char(current_date, 'YYYY-MM-DD'))%3")
                 .arg(QLatin1String(op), ident(r.clerk),
                      QLatin1String(op) == QLatin1String("update")
                          ? QStringLiteral(" with check (left(ReceiptDate, 10) >= to_char(current_date, 'YYYY-MM-DD'))")
                          : QString());
    }
    for (const QString& f : {QStringLiteral("pb_schema_version()"), QStringLiteral("pb_is_admin()"), QStringLiteral("pb_power()"),
                             QStringLiteral("pb_operator()"), QStringLiteral("pb_log_note(text[], text, text)"),
                             QStringLiteral("pb_update_account(bigint, text, text, text, text)")}) {
        s << QStringLiteral("revoke all on function %1 from public").arg(f);
        s << QStringLiteral("grant execute on function %1 to %2").arg(f, both);
    }
    for (const QString& f : {QStringLiteral("pb_add_account(text, text, text, text, text)"),
                             QStringLiteral("pb_delete_account(bigint)"), QStringLiteral("pb_clear_for_restore()"),
                             QStringLiteral("pb_begin_copy()")}) {
        s << QStringLiteral("revoke all on function %1 from public").arg(f);
        s << QStringLiteral("grant execute on function %1 to %2").arg(f, ident(r.admin));
    }
    // Called by the guards for whoever writes; they only answer questions.
    s << QStringLiteral("grant execute on function pb_is_admin() to public");
    s << QStringLiteral("grant execute on function pb_copying_now() to public");
    s << QStringLiteral("grant execute on function pb_fresh_note(text) to public");
    return s;
}

} // namespace

namespace ServerSetup {

Roles RolesFor(const QString& database)
{
    // Role names share the 63 bytes of an identifier; a long database name is cut and
    // made unique by a few characters of its digest.
    QString base = QStringLiteral("pb_") + database.toLower();
    if (base.toUtf8().size() > 50) {
        const QByteArray digest = QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
        QString cut = base;
        while (cut.toUtf8().size() > 40)
            cut.chop(1);
        base = cut + QLatin1Char('_') + QString::fromLatin1(digest);
    }
    return {base + QStringLiteral("_owner"), base + QStringLiteral("_admin"), base + QStringLiteral("_clerk"),
            base + QStringLiteral("_off")};
}

QString RoleOf(const QString& userName) { return userName.trimmed().toLower(); }

QString Verifier(QSqlDatabase db, const QString& role, const QString& password)
{
    if (!db.isOpen() || !db.driver())
        return QString();
    const QVariant handle = db.driver()->handle();
    // The driver hands out the client library's connection (its type is named
    // "pg_conn*" or "PGconn*" depending on the Qt build).
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return QString();
    PGconn* conn = *static_cast<PGconn* const*>(handle.data());
    if (!conn)
        return QString();
    char* made = PQencryptPasswordConn(conn, password.toUtf8().constData(), role.toUtf8().constData(), "scram-sha-256");
    if (!made)
        return QString();
    const QString verifier = QString::fromUtf8(made);
    PQfreemem(made);
    return verifier;
}

int InstalledVersion(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select count(*) from pg_proc where proname = 'pb_schema_version'"
                                   " and pronamespace = 'public'::regnamespace"))
        || !query.next())
        return -1;
    if (query.value(0).toInt() == 0)
        return 0;
    QSqlQuery version(db);
    return version.exec(QStringLiteral("select pb_schema_version()")) && version.next() ? version.value(0).toInt() : -1;
}

QString PowerOfSession(QSqlDatabase db)
{
    // Asked of the server: the group names there are those of the database it was set
    // up as, which a renamed database keeps.
    QSqlQuery query(db);
    return query.exec(QStringLiteral("select pb_power()")) && query.next() ? query.value(0).toString() : QString();
}

bool Run(QSqlDatabase db, const QString* adminPassword, QStringList* report, QString* error)
{
    Runner run{db, error};
    auto fail = [&](const QString& message) {
        if (error && !message.isEmpty())
            *error = message;
        QSqlQuery(db).exec(QStringLiteral("rollback"));
        return false;
    };
    QSqlQuery who(db);
    if (!who.exec(QStringLiteral("select current_user, r.rolsuper, r.rolcreaterole,"
                                 " pg_has_role(current_user, d.datdba, 'MEMBER'), current_database()"
                                 " from pg_roles r, pg_database d where r.rolname = current_user"
                                 " and d.datname = current_database()"))
        || !who.next())
        return fail(who.lastError().text());
    const QString setupUser = who.value(0).toString();
    const bool super = who.value(1).toBool();
    if (!super && !who.value(2).toBool())
        return fail(QStringLiteral("数据库用户“%1”不能创建数据库用户（需要 CREATEROLE 权限）。").arg(setupUser));
    if (!super && !who.value(3).toBool())
        return fail(QStringLiteral("数据库用户“%1”不是数据库“%2”的所有者。").arg(setupUser, who.value(4).toString()));
    const QString database = who.value(4).toString();
    const Roles roles = RolesFor(database);

    // A database of another program is never taken over.
    {
        const QStringList present = Schema::PresentTables(db);
        bool ours = false;
        for (const QString& name : Schema::TableNames())
            ours = ours || present.contains(name, Qt::CaseInsensitive);
        QStringList foreign;
        for (const QString& t : present)
            if (!t.startsWith(QLatin1String("pb_")))
                foreign << t;
        if (!ours && !foreign.isEmpty())
            return fail(QStringLiteral("数据库“%1”不是本程序的数据库（其中已有其他数据表），请另选一个空数据库。")
                            .arg(who.value(4).toString()));
    }
    if (!run.exec(QStringLiteral("begin")))
        return fail(QString());
    run.exec(QStringLiteral("set local client_min_messages = error"));
    // Group roles.
    for (const QString& role : {roles.owner, roles.admin, roles.clerk, roles.disabled}) {
        if (run.value(QStringLiteral("select count(*) from pg_roles where rolname = ?"), {role}).toInt() == 0
            && !run.exec(QStringLiteral("create role %1 nologin").arg(ident(role))))
            return fail(QString());
    }
    if (!run.exec(QStringLiteral("alter role %1 nologin createrole").arg(ident(roles.owner))))
        return fail(QString());
    if (!super && !run.exec(QStringLiteral("grant %1 to %2").arg(ident(roles.owner), ident(setupUser))))
        return fail(QString());
    for (const QString& group : {roles.admin, roles.clerk, roles.disabled})
        if (!run.exec(QStringLiteral("grant %1 to %2 with admin option").arg(ident(group), ident(roles.owner))))
            return fail(QString());
    if (!run.exec(QStringLiteral("grant usage, create on schema public to %1").arg(ident(roles.owner))))
        return fail(QString());
    // Tables made by an older build belong to the role that made them; from now on to
    // the owner role, which nobody signs in as.
    QStringList tables;
    for (const Schema::Table& t : Schema::Tables())
        tables << t.name.toLower();
    for (const QString& t : tables) {
        const QString owner = run.value(QStringLiteral("select tableowner from pg_tables where schemaname = 'public'"
                                                       " and tablename = ?"),
                                        {t})
                                  .toString();
        if (!owner.isEmpty() && owner != roles.owner
            && !run.exec(QStringLiteral("alter table %1 owner to %2").arg(t, ident(roles.owner))))
            return fail(QString());
    }
    if (!run.exec(QStringLiteral("set local role %1").arg(ident(roles.owner))))
        return fail(QString());
    QString why;
    if (!Schema::CreateTablesOn(db, &why, true, report))
        return fail(QStringLiteral("无法创建数据表：%1").arg(why));
    if (!run.exec(QStringLiteral("create unique index if not exists ux_DeliveryMain_DeliveryNO"
                                 " on tb_DeliveryMain (lower(DeliveryNO))"))) {
        // Numbers stored twice by an older build: the index waits until they are gone.
        if (report)
            *report << QStringLiteral("数据库中有重复的送货单号，请删除多余的送货单后再运行一次。");
        return fail(QString());
    }
    for (const QString& statement : functionStatements(roles))
        if (!run.exec(statement))
            return fail(QString());
    for (const QString& statement : grantStatements(roles, tables))
        if (!run.exec(statement))
            return fail(QString());
    // Hashes stay on the computers they were made on; the server keeps its own verifiers.
    if (!run.exec(QStringLiteral("update tb_User set PWD = '' where PWD <> ''")))
        return fail(QString());
    // Every account gets its login role (without a password when it has none yet).
    QSqlQuery accounts(db);
    if (!accounts.exec(QStringLiteral("select UserName, Power, Status from tb_User order by ID")))
        return fail(accounts.lastError().text());
    QList<QStringList> rows;
    QStringList withoutPassword;
    while (accounts.next())
        rows << QStringList{accounts.value(0).toString(), accounts.value(1).toString(), accounts.value(2).toString()};
    accounts = QSqlQuery();
    for (const QStringList& row : rows) {
        const QString role = RoleOf(row.at(0));
        if (role == setupUser.toLower()) {
            if (report)
                *report << QStringLiteral("帐号“%1”与建立数据库的用户同名，无法登录；请另建一个帐号。").arg(row.at(0));
            continue;
        }
        const QString power = row.at(1) == QStringLiteral("管理员") ? row.at(1) : QStringLiteral("普通用户");
        const QString status = row.at(2) == QStringLiteral("有效") ? row.at(2) : QStringLiteral("失效");
        const bool fresh = run.value(QStringLiteral("select count(*) from pg_roles where rolname = ?"), {role}).toInt() == 0;
        run.exec(QStringLiteral("savepoint account"));
        QString accountError;
        Runner one{db, &accountError};
        if (!one.exec(QStringLiteral("select pb_bind_role(?, ?, ?, null)"), {role, power, status})) {
            run.exec(QStringLiteral("rollback to savepoint account"));
            // Without its top administrator nobody could manage this database.
            if (role == QLatin1String("admin"))
                return fail(QStringLiteral("帐号 admin 未能建立登录：%1").arg(accountError.section(QLatin1Char('\r'), 0, 0)));
            if (report)
                *report << QStringLiteral("帐号“%1”未能建立登录：%2").arg(row.at(0), accountError.section(QLatin1Char('\r'), 0, 0));
            continue;
        }
        run.exec(QStringLiteral("release savepoint account"));
        if (fresh)
            withoutPassword << row.at(0);
    }
    if (adminPassword) {
        const QString verifier = Verifier(db, QStringLiteral("admin"), adminPassword->trimmed());
        if (verifier.isEmpty())
            return fail(QStringLiteral("无法生成 admin 的密码摘要。"));
        if (run.value(QStringLiteral("select count(*) from pg_roles where rolname = 'admin'")).toInt() == 0)
            return fail(QStringLiteral("没有 admin 帐号的登录，无法设置它的密码。"));
        if (!run.exec(QStringLiteral("alter role admin password %1").arg(literal(verifier))))
            return fail(QString());
    }
    if (report)
        for (const QString& name : withoutPassword)
            if (!adminPassword || RoleOf(name) != QLatin1String("admin"))
                *report << QStringLiteral("帐号“%1”还没有密码：请管理员在“用户管理”中为它设置密码后再登录。").arg(name);
    if (!run.exec(QStringLiteral("reset role")))
        return fail(QString());
    // Only the program's own groups reach this database.
    if (!run.exec(QStringLiteral("revoke connect, temporary on database %1 from public").arg(ident(database)))
        || !run.exec(QStringLiteral("grant connect, temporary on database %1 to %2, %3, %4")
                         .arg(ident(database), ident(roles.admin), ident(roles.clerk), ident(roles.owner))))
        return fail(QString());
    if (!run.exec(QStringLiteral("commit")))
        return fail(QString());
    return true;
}

bool RunAs(const DbEngine::ServerSettings& owner, const QString* adminPassword, QStringList* report, QString* error)
{
    const QString name = QStringLiteral("piaobao-setup");
    if (!DbEngine::OpenServer(owner, name, error))
        return false;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // Login roles belong to the whole server, not to one database: a set-up of
        // another database on it that changes the same role (admin) in the same moment
        // makes PostgreSQL refuse this one's change outright. The set-up is one
        // transaction and may run again; the other one has committed by then.
        const qsizetype reported = report ? report->size() : 0;
        for (int attempt = 1;; ++attempt) {
            QString why;
            ok = Run(db, adminPassword, report, &why);
            if (ok || attempt == 5 || !why.contains(QLatin1String("tuple concurrently updated"))) {
                if (!ok && error)
                    *error = why;
                break;
            }
            if (report)
                report->erase(report->begin() + reported, report->end());
            QThread::msleep(50 * attempt);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace ServerSetup
