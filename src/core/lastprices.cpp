#include "core/lastprices.h"
#include "core/adohelper.h"
#include "core/copyin.h"
#include "core/storage.h"

#include "core/money.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

#include <algorithm>
#include <tuple>

namespace {

bool fail(const QSqlQuery& query, QString* error)
{
    if (error)
        *error = query.lastError().text();
    return false;
}

// One row for the customer and product, replacing the row only with a newer note's
// line: a note saved with an older date leaves a newer price standing. `rows` rows of
// (customer, key, price, date, note) at once.
QString upsertStatement(int rows)
{
    return QStringLiteral("insert into tb_LastPrice(CustomerName, ProductKey, Price, DeliveryDate, NoteID) values")
           + ADOHelper::ValueRows(rows, 5)
           + QStringLiteral(" on conflict (CustomerName, ProductKey) do update set Price = excluded.Price,"
                            " DeliveryDate = excluded.DeliveryDate, NoteID = excluded.NoteID"
                            " where excluded.DeliveryDate > tb_LastPrice.DeliveryDate"
                            " or (excluded.DeliveryDate = tb_LastPrice.DeliveryDate and excluded.NoteID >= tb_LastPrice.NoteID)");
}

const QString kUpsert = upsertStatement(1);

struct Row {
    QString price, date;
    qint64 noteId = 0;
};

bool upsert(QSqlQuery& query, const QString& customer, const QString& key, const Row& row, QString* error)
{
    query.bindValue(0, customer);
    query.bindValue(1, key);
    query.bindValue(2, row.price);
    query.bindValue(3, row.date);
    query.bindValue(4, row.noteId);
    return query.exec() || fail(query, error);
}

// Rows of five values (customer, key, price, date, note), a statement for up to a
// hundred of them: on a server each statement is a round trip, and a note's fifty
// products one by one were most of its save.
bool upsertAll(QSqlDatabase db, const QVariantList& values, QString* error)
{
    constexpr int kColumns = 5, kRowsAtOnce = 100;
    const int rows = int(values.size()) / kColumns;
    QSqlQuery write(db);
    for (int from = 0; from < rows; from += kRowsAtOnce) {
        const int count = std::min(kRowsAtOnce, rows - from);
        if (!write.prepare(upsertStatement(count)))
            return fail(write, error);
        for (int v = 0; v < count * kColumns; ++v)
            write.bindValue(v, values.at(from * kColumns + v));
        if (!write.exec())
            return fail(write, error);
    }
    return true;
}

// The lines of one note (product, price), the last line first. Read whole before
// anything is written: a server's connection runs one statement at a time.
bool noteLines(QSqlQuery& lines, const QString& deliveryNo, QVector<std::pair<QString, QVariant>>* out, QString* error)
{
    out->clear();
    lines.bindValue(0, deliveryNo);
    if (!lines.exec())
        return fail(lines, error);
    while (lines.next())
        out->append({lines.value(0).toString(), lines.value(1)});
    lines.finish();
    return true;
}

const QString kLinesOfNote =
    QStringLiteral("select Product, Price from tb_DeliveryDetail where DeliveryNO = ? order by ID desc");

} // namespace

namespace LastPrices {

QString Key(const QString& product) { return product.trimmed().toLower(); }

bool Read(QSqlDatabase db, const QString& customer, Prices* prices)
{
    prices->clear();
    if (customer.trimmed().isEmpty())
        return true;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("select ProductKey, Price, DeliveryDate from tb_LastPrice where CustomerName = ?"));
    query.addBindValue(customer.trimmed());
    if (!query.exec())
        return false;
    while (query.next())
        prices->insert(query.value(0).toString(), {query.value(1).toString(), query.value(2).toString().left(10)});
    return true;
}

bool Release(QSqlDatabase db, const QString& deliveryNo, Held* held, QString* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("select p.CustomerName, p.ProductKey from tb_LastPrice p"
                                 " join tb_DeliveryMain m on m.ID = p.NoteID where m.DeliveryNO = ?"));
    query.addBindValue(deliveryNo);
    if (!query.exec())
        return fail(query, error);
    bool any = false;
    while (query.next()) {
        (*held)[query.value(0).toString()].insert(query.value(1).toString());
        any = true;
    }
    query.finish();
    if (!any)
        return true;
    query.prepare(QStringLiteral("delete from tb_LastPrice where NoteID in (select ID from tb_DeliveryMain where DeliveryNO = ?)"));
    query.addBindValue(deliveryNo);
    return query.exec() || fail(query, error);
}

bool Refill(QSqlDatabase db, const Held& held, QString* error)
{
    // Newest note first, a few at a time: usually the next note or two hold every product
    // wanted, and the busiest customer has tens of thousands of notes that must not all
    // come over (the reading is not forward only, so each batch is read whole: a server
    // runs one statement at a time on a connection, and the lines are read in between).
    constexpr int kBatch = 16;
    const QString select = QStringLiteral("select DeliveryNO, ID, DeliveryDate from tb_DeliveryMain"
                                          " where CustomerName = ? and Voided = 0%1"
                                          " order by DeliveryDate desc, ID desc limit %2");
    QSqlQuery newest(db), older(db), lines(db), write(db);
    if (!newest.prepare(select.arg(QString()).arg(kBatch))
        || !older.prepare(select.arg(QStringLiteral(" and (DeliveryDate < ? or (DeliveryDate = ? and ID < ?))")).arg(kBatch))
        || !lines.prepare(kLinesOfNote) || !write.prepare(kUpsert))
        return fail(newest.lastError().isValid()  ? newest
                    : older.lastError().isValid() ? older
                    : lines.lastError().isValid() ? lines
                                                  : write,
                    error);
    for (auto it = held.begin(); it != held.end(); ++it) {
        QSet<QString> wanted = it.value();
        QVector<std::pair<QString, QVariant>> read;
        QString beforeDate;
        qint64 beforeId = 0;
        bool first = true, more = true;
        while (!wanted.isEmpty() && more) {
            QSqlQuery& notes = first ? newest : older;
            notes.bindValue(0, it.key());
            if (!first) {
                notes.bindValue(1, beforeDate);
                notes.bindValue(2, beforeDate);
                notes.bindValue(3, beforeId);
            }
            first = false;
            if (!notes.exec())
                return fail(notes, error);
            int rows = 0;
            while (!wanted.isEmpty() && notes.next()) {
                ++rows;
                const QString number = notes.value(0).toString();
                const Row base{QString(), notes.value(2).toString(), notes.value(1).toLongLong()};
                beforeDate = base.date;
                beforeId = base.noteId;
                if (!noteLines(lines, number, &read, error))
                    return false;
                for (const auto& [product, price] : read) {
                    const QString key = Key(product);
                    if (!wanted.remove(key))
                        continue;
                    Row row = base;
                    row.price = Money::TwoDecimals(price);
                    if (!upsert(write, it.key(), key, row, error))
                        return false;
                }
            }
            more = rows == kBatch;
            notes.finish();
        }
    }
    return true;
}

bool Take(QSqlDatabase db, const QString& deliveryNo, QString* error)
{
    QSqlQuery note(db), lines(db);
    note.prepare(QStringLiteral("select ID, CustomerName, DeliveryDate from tb_DeliveryMain where DeliveryNO = ? and Voided = 0"));
    note.addBindValue(deliveryNo);
    if (!note.exec())
        return fail(note, error);
    if (!lines.prepare(kLinesOfNote))
        return fail(lines, error);
    while (note.next()) {
        const QString customer = note.value(1).toString();
        if (customer.trimmed().isEmpty())
            continue;
        const Row base{QString(), note.value(2).toString(), note.value(0).toLongLong()};
        QVector<std::pair<QString, QVariant>> read;
        if (!noteLines(lines, deliveryNo, &read, error))
            return false;
        QSet<QString> seen;
        QVariantList values;
        for (const auto& [product, price] : read) {
            const QString key = Key(product);
            if (key.isEmpty() || seen.contains(key))
                continue;
            seen.insert(key);
            values << customer << key << Money::TwoDecimals(price) << base.date << base.noteId;
        }
        if (!upsertAll(db, values, error))
            return false;
    }
    return true;
}

bool Rebuild(QSqlDatabase db, QString* error, qint64* rows)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("delete from tb_LastPrice")))
        return fail(query, error);
    // One pass in the table's order, the newest line of each pair kept in memory: no
    // sort of every line.
    struct Best {
        QString date;
        qint64 noteId = 0, lineId = 0;
        QVariant price;
    };
    QHash<QPair<QString, QString>, Best> best;
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select m.CustomerName, m.ID, m.DeliveryDate, d.ID, d.Product, d.Price"
                                   " from tb_DeliveryMain m join tb_DeliveryDetail d on d.DeliveryNO = m.DeliveryNO"
                                   " where m.Voided = 0")))
        return fail(query, error);
    while (query.next()) {
        const QString customer = query.value(0).toString();
        const QString key = Key(query.value(4).toString());
        if (customer.trimmed().isEmpty() || key.isEmpty())
            continue;
        const Best line{query.value(2).toString(), query.value(1).toLongLong(), query.value(3).toLongLong(), query.value(5)};
        auto found = best.find({customer, key});
        if (found == best.end()) {
            best.insert({customer, key}, line);
            continue;
        }
        const Best& b = *found;
        if (std::tie(line.date, line.noteId, line.lineId) > std::tie(b.date, b.noteId, b.lineId))
            *found = line;
    }
    query.finish();
    if (DbEngine::KindOf(db) == DbEngine::Kind::PostgreSQL) {
        // The table is empty and every pair comes once: a server takes them all as one
        // stream rather than a round trip per pair.
        CopyIn copy;
        QString reason;
        bool ok = copy.Begin(db, kTable,
                             {QStringLiteral("CustomerName"), QStringLiteral("ProductKey"), QStringLiteral("Price"),
                              QStringLiteral("DeliveryDate"), QStringLiteral("NoteID")},
                             &reason);
        for (auto it = best.begin(); ok && it != best.end(); ++it) {
            copy.Add(it.key().first);
            copy.Add(it.key().second);
            copy.Add(Money::TwoDecimals(it->price));
            copy.Add(it->date);
            copy.Add(it->noteId);
            ok = copy.EndRow(&reason);
        }
        if (!ok || !copy.Finish(&reason)) {
            if (error)
                *error = reason;
            return false;
        }
    } else {
        QSqlQuery write(db);
        if (!write.prepare(kUpsert))
            return fail(write, error);
        for (auto it = best.begin(); it != best.end(); ++it)
            if (!upsert(write, it.key().first, it.key().second,
                        {Money::TwoDecimals(it->price), it->date, it->noteId}, error))
                return false;
    }
    if (rows)
        *rows = best.size();
    QSqlQuery mark(db);
    mark.prepare(QStringLiteral("insert into tb_Setting(Name, Value) values(?, ?)"
                                " on conflict (Name) do update set Value = excluded.Value"));
    mark.addBindValue(kFilledMark);
    mark.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                      + QStringLiteral(" %1").arg(best.size()));
    return mark.exec() || fail(mark, error);
}

bool FillOnce(QSqlDatabase db, QStringList* notes, QString* error)
{
    Q_UNUSED(notes) // a step the user need not be told of; tb_Setting records it
    QSqlQuery mark(db);
    mark.prepare(QStringLiteral("select count(*) from tb_Setting where Name = ?"));
    mark.addBindValue(kFilledMark);
    if (!mark.exec() || !mark.next())
        return fail(mark, error);
    if (mark.value(0).toInt() > 0)
        return true;
    mark.finish();
    qint64 rows = 0;
    if (!Rebuild(db, error, &rows))
        return false;
    if (rows > 0)
        qInfo("last prices filled once: %lld rows", rows);
    return true;
}

} // namespace LastPrices
