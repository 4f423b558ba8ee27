/*
 * Builds the SQL of two server functions that run with the owner's rights through the caller's
 * `definer` clause, which also opens the `$f$` body that each statement closes. One function
 * empties every data table for a restore. The other refuses an upload while data exists, then
 * empties the tables the same way. Both leave a mark for the current transaction in pb_copying, so
 * rows copied in later in that transaction count as copies.
 */
#include "core/servercopy.h"

namespace ServerCopy {

QStringList Statements(const QString& definer)
{
    QStringList s;
    // A restore replaces every row of the database, the log included; only an
    // administrator may, and the accounts stay as they are on the server. An upload
    // goes only into a database that holds no data yet.
    const QString emptyData = QStringLiteral(
        "  delete from pb_copying where xid < pg_current_xact_id(); "
        "  truncate tb_Customer, tb_Product, tb_ProductUnit, tb_Remark, tb_DeliveryMain, tb_DeliveryDetail, "
        "    tb_Receipt, tb_NoteLog, tb_NoteSearch, tb_LastPrice, tb_SaleTotal, tb_CustomerTotal, tb_PrintSetting, pb_fresh, pb_gone; "
        "  insert into pb_copying(xid) values (pg_current_xact_id()); ");
    // The admin check raises before emptyData runs, so a refused caller truncates nothing.
    s << QStringLiteral("create or replace function pb_clear_for_restore() returns void") + definer
             + QStringLiteral("begin "
                              "  if not pb_is_admin() then raise exception '只有管理员才能还原数据' using errcode = '42501'; end if; ")
             + emptyData + QStringLiteral("end $f$");
    // string_agg over only the non-zero counts gives null when every listed table is empty, so the
    // exception is raised only if some table already holds rows.
    s << QStringLiteral("create or replace function pb_begin_copy() returns void") + definer
             + QStringLiteral(
                 "declare found_rows text; "
                 "begin "
                 "  if not pb_is_admin() then raise exception '只有管理员才能上传数据' using errcode = '42501'; end if; "
                 "  select string_agg(t.label || ' ' || t.n || ' 条', '、') into found_rows from ("
                 "    select '客户' label, (select count(*) from tb_Customer) n union all "
                 "    select '产品', (select count(*) from tb_Product) union all "
                 "    select '单位', (select count(*) from tb_ProductUnit) union all "
                 "    select '备注', (select count(*) from tb_Remark) union all "
                 "    select '送货单', (select count(*) from tb_DeliveryMain) union all "
                 "    select '送货单明细', (select count(*) from tb_DeliveryDetail) union all "
                 "    select '收款', (select count(*) from tb_Receipt) union all "
                 "    select '操作记录', (select count(*) from tb_NoteLog)) t where t.n > 0; "
                 "  if found_rows is not null then "
                 "    raise exception '数据库服务器上已有数据：%，不能上传', found_rows using errcode = '55000'; end if; ")
             + emptyData + QStringLiteral("end $f$");
    // Restore first, then upload; the set-up runs them in this order.
    return s;
}

} // namespace ServerCopy
