/*
 * Trims blanks around customer and product names in the database once, recording completion under
 * kDoneMark in tb_Setting so later calls return at once. RunOnce folds the master tables first,
 * collecting names it could not trim without a clash, then trims customer names on delivery notes
 * and receipts, skipping those left names so notes keep matching their customer. Folder holds the
 * connection and the caller's error text: a failed statement stores the driver's error and stops
 * the run with false, leaving the mark unwritten.
 */
#include "core/namefold.h"

#include "core/storage.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace NameFold {

namespace {

struct Folder {
    QSqlDatabase db;
    QString* error;

    // Always returns false, so callers can return its result directly.
    bool fail(const QSqlQuery& query)
    {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    // Parameters bind by position to the "?" placeholders; an unknown affected count (-1) adds
    // nothing.
    bool exec(const QString& sql, const QVariantList& params, int* changed = nullptr)
    {
        QSqlQuery query(db);
        query.prepare(sql);
        for (int i = 0; i < params.size(); ++i)
            query.bindValue(i, params.at(i));
        if (!query.exec())
            return fail(query);
        if (changed)
            *changed += qMax(0, query.numRowsAffected());
        return true;
    }
    // With ids the query must give the ID in column 0 and the text in column 1.
    bool column(const QString& sql, QStringList* values, QVector<qint64>* ids = nullptr)
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(sql))
            return fail(query);
        while (query.next()) {
            if (ids)
                ids->append(query.value(0).toLongLong());
            values->append(query.value(ids ? 1 : 0).toString());
        }
        return true;
    }

    // Master rows (tb_Customer, tb_Product): each untrimmed name is trimmed unless the
    // trimmed name (letter case ignored, as the windows look names up) is another row's.
    // Returns the names left as they are.
    bool foldMaster(const QString& table, const QString& nameColumn, const QString& what, int* changed,
                    QStringList* left, QStringList* notes)
    {
        QStringList names;
        QVector<qint64> ids;
        if (!column(QStringLiteral("select ID, %1 from %2").arg(nameColumn, table), &names, &ids))
            return false;
        // Counting lower-cased names lets a trim be refused when any row carries the trimmed name
        // in any letter case.
        QHash<QString, int> taken; // lower-case name -> rows carrying it
        for (const QString& n : names)
            ++taken[n.toLower()];
        for (int i = 0; i < names.size(); ++i) {
            const QString& name = names.at(i);
            const QString trimmed = name.trimmed();
            if (trimmed == name)
                continue;
            // Trace: rows " A1" and "a1" count {" a1": 1, "a1": 1}; trimming " A1" would give
            // "A1", whose key "a1" is taken, so it is left and noted.
            if (trimmed.isEmpty() || taken.value(trimmed.toLower()) > 0) {
                left->append(name);
                *notes << (trimmed.isEmpty()
                               ? QStringLiteral("%1“%2”只有空格，未改动，请人工核对。").arg(what, name)
                               : QStringLiteral("%1“%2”前后有空格，但已有%1“%3”，两者未合并，请人工核对。")
                                     .arg(what, name, trimmed));
                continue;
            }
            if (!exec(QStringLiteral("update %1 set %2 = ? where ID = ?").arg(table, nameColumn), {trimmed, ids.at(i)},
                      changed))
                return false;
            // Counts move with each trim, so of " X" and "X " the first becomes "X" and the second
            // is then refused.
            --taken[name.toLower()];
            ++taken[trimmed.toLower()];
        }
        return true;
    }

    // The names on notes and receipts follow their customer; a name left on the master
    // row stays on its notes too.
    bool foldUses(const QString& table, const QStringList& left, int* changed)
    {
        QStringList names;
        if (!column(QStringLiteral("select distinct CustomerName from %1").arg(table), &names))
            return false;
        // Left names are matched exactly as stored, blanks included.
        const QSet<QString> kept(left.begin(), left.end());
        for (const QString& name : names) {
            const QString trimmed = name.trimmed();
            if (trimmed == name || trimmed.isEmpty() || kept.contains(name))
                continue;
            // One statement renames every note carrying that name.
            if (!exec(QStringLiteral("update %1 set CustomerName = ? where CustomerName = ?").arg(table), {trimmed, name},
                      changed))
                return false;
        }
        return true;
    }
};

} // namespace

bool RunOnce(QSqlDatabase db, QStringList* notes, QString* error)
{
    Folder f{db, error};
    QStringList done;
    // The mark is put into the SQL text, not bound as a parameter.
    if (!f.column(QStringLiteral("select Value from tb_Setting where Name = '%1'").arg(kDoneMark), &done))
        return false;
    // Any row for the mark means the fold already ran.
    if (!done.isEmpty())
        return true;
    const bool server = DbEngine::KindOf(db) == DbEngine::Kind::PostgreSQL;
    // On a server the notes' trigger would log every note touched as changed by the
    // administrator; the fold is recorded once, in tb_Setting, instead.
    const bool quiet = server && db.tables().contains(QStringLiteral("pb_copying"), Qt::CaseInsensitive);
    if (quiet && !f.exec(QStringLiteral("insert into pb_copying(xid) values (pg_current_xact_id())"), {}))
        return false;

    QStringList said;
    QStringList leftCustomers, leftProducts;
    int customers = 0, products = 0, deliveries = 0, receipts = 0;
    if (!f.foldMaster(QStringLiteral("tb_Customer"), QStringLiteral("CustomerName"), QStringLiteral("客户"), &customers,
                      &leftCustomers, &said)
        || !f.foldMaster(QStringLiteral("tb_Product"), QStringLiteral("Name"), QStringLiteral("产品"), &products,
                         &leftProducts, &said)
        || !f.foldUses(QStringLiteral("tb_DeliveryMain"), leftCustomers, &deliveries)
        || !f.foldUses(QStringLiteral("tb_Receipt"), leftCustomers, &receipts))
        return false;
    // The marker row is removed by the same transaction id once the folds are done; a failure
    // above returns with it still in place.
    if (quiet && !f.exec(QStringLiteral("delete from pb_copying where xid = pg_current_xact_id()"), {}))
        return false;

    // The count line goes first only when something changed, ahead of the per-name notes from
    // foldMaster.
    if (customers + products + deliveries + receipts > 0)
        said.prepend(QStringLiteral("已去掉名称前后的空格：客户 %1 个，产品 %2 个，送货单 %3 张，收款 %4 笔。")
                         .arg(customers)
                         .arg(products)
                         .arg(deliveries)
                         .arg(receipts));
    // With nothing said, the record is the timestamp alone.
    const QString record = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                           + (said.isEmpty() ? QString() : QLatin1Char(' ') + said.join(QLatin1Char(' ')));
    // The mark is written last, so a run that fails earlier is tried again at the next call; names
    // trimmed before the failure then compare equal to their trimmed form and are skipped.
    if (!f.exec(QStringLiteral("insert into tb_Setting(Name, Value) values(?, ?)"), {kDoneMark, record}))
        return false;
    if (notes)
        *notes << said;
    return true;
}

} // namespace NameFold
