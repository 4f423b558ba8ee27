/*
 * Keeps the marker of a running import as one JSON row in tb_Setting, under a key with a fixed
 * prefix, and lets a later start find, undo or keep it. Write and Clear run inside a transaction
 * the caller opened, so the marker travels with the batch's rows; Tidy comes only after that
 * commit. List reads the non-empty markers on the process's connection and drops those still
 * locked by a live import. Undo and Keep each open their own write transaction, empty the marker
 * in it and tidy it away afterwards. EncodeIds stores the row IDs as sorted ranges, and DecodeIds
 * expands them again.
 */
#include "masterdata/importmarker.h"

#include "core/adohelper.h"
#include "core/storage.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace {

const QString kPrefix = QStringLiteral("UnfinishedImport.");

QString errorText(const QSqlError& error)
{
    // The driver's own message where there is one, else Qt's combined text.
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

bool exec(QSqlQuery& q, const QVariantList& values, QString* error)
{
    // Values bind by position, in the order of the statement's ? marks.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (q.exec())
        return true;
    if (error)
        *error = errorText(q.lastError());
    return false;
}

bool decode(const QString& key, const QString& value, ImportMarker::Unfinished* m)
{
    // Text that is not a JSON object gives an empty object, so every field reads empty and the
    // table test below refuses the marker.
    const QJsonObject o = QJsonDocument::fromJson(value.toUtf8()).object();
    m->key = key;
    m->table = o.value(QStringLiteral("table")).toString();
    m->file = o.value(QStringLiteral("file")).toString();
    m->started = QDateTime::fromString(o.value(QStringLiteral("started")).toString(), Qt::ISODate);
    m->user = o.value(QStringLiteral("user")).toString();
    m->host = o.value(QStringLiteral("host")).toString();
    // Only the two tables an import writes: the name goes into a statement.
    if (m->table != QLatin1String("tb_Customer") && m->table != QLatin1String("tb_Product"))
        return false;
    return ImportMarker::DecodeIds(o.value(QStringLiteral("ids")).toString(), &m->ids);
}

} // namespace

namespace ImportMarker {

QString NewKey() { return kPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString EncodeIds(const QVector<qint64>& unsorted)
{
    QVector<qint64> ids = unsorted;
    std::sort(ids.begin(), ids.end());
    QStringList parts;
    // A run grows while the next ID is at most one above the current, so a repeated ID stays
    // inside its run. Example: {7, 3, 4, 5} sorts to 3, 4, 5, 7 and becomes "3-5,7".
    for (int i = 0; i < ids.size();) {
        int j = i;
        while (j + 1 < ids.size() && ids.at(j + 1) <= ids.at(j) + 1)
            ++j;
        parts << (j == i ? QString::number(ids.at(i)) : QStringLiteral("%1-%2").arg(ids.at(i)).arg(ids.at(j)));
        i = j + 1;
    }
    return parts.join(QLatin1Char(','));
}

bool DecodeIds(const QString& text, QVector<qint64>* ids)
{
    ids->clear();
    if (text.isEmpty())
        return true;
    for (const QString& part : text.split(QLatin1Char(','))) {
        // The dash is searched for from the second character on, so the minus sign of a negative
        // first number is not taken as the separator: "-2" reads as the single ID -2, and "3-5" as
        // 3, 4 and 5.
        const int dash = part.indexOf(QLatin1Char('-'), 1);
        bool ok1 = false, ok2 = true;
        const qint64 from = part.left(dash < 0 ? part.size() : dash).toLongLong(&ok1);
        const qint64 to = dash < 0 ? from : part.mid(dash + 1).toLongLong(&ok2);
        // A damaged marker must not make the program count to the end of the numbers.
        if (!ok1 || !ok2 || to < from || to - from > 10000000 || ids->size() > 10000000)
            return false;
        for (qint64 id = from; id <= to; ++id)
            ids->append(id);
    }
    return true;
}

bool Write(const QSqlDatabase& db, const Unfinished& m, QString* error)
{
    QJsonObject o;
    o.insert(QStringLiteral("table"), m.table);
    o.insert(QStringLiteral("file"), m.file);
    o.insert(QStringLiteral("started"), m.started.toString(Qt::ISODate));
    o.insert(QStringLiteral("user"), m.user);
    o.insert(QStringLiteral("host"), m.host);
    o.insert(QStringLiteral("ids"), EncodeIds(m.ids));
    QSqlQuery q(db);
    // An upsert: each batch replaces the marker with the full list of rows stored so far, so the
    // last committed marker names every stored row.
    if (!q.prepare(QStringLiteral("insert into tb_Setting(Name, Value) values(?, ?) "
                                  "on conflict (Name) do update set Value = excluded.Value"))) {
        *error = errorText(q.lastError());
        return false;
    }
    return exec(q, {m.key, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))}, error);
}

bool Clear(const QSqlDatabase& db, const QString& key, QString* error)
{
    QSqlQuery q(db);
    // List reads only non-empty values, so an emptied marker is never offered again, even where
    // Tidy may not delete it.
    if (!q.prepare(QStringLiteral("update tb_Setting set Value = '' where Name = ?"))) {
        *error = errorText(q.lastError());
        return false;
    }
    return exec(q, {key}, error);
}

void Tidy(const QSqlDatabase& db, const QString& key)
{
    // A server refuses an ordinary account; the empty row then stays, unread.
    if (!Storage::MayDelete(db, QStringLiteral("tb_Setting")))
        return;
    QSqlQuery q(db);
    // Only a marker that is still empty is deleted, and a failed delete is ignored.
    if (q.prepare(QStringLiteral("delete from tb_Setting where Name = ? and Value = ''")))
        exec(q, {key}, nullptr);
}

bool List(QVector<Unfinished>* list, QString* error)
{
    list->clear();
    const QSqlDatabase db = ADOHelper::Database();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select Name, Value from tb_Setting where Name like ? and Value <> ''"))
        || !exec(q, {kPrefix + QLatin1Char('%')}, error))
        return false;
    QVector<QPair<QString, QString>> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    // The select is ended before the markers are decoded and each key's lock is tested.
    q = QSqlQuery();
    for (const auto& [key, value] : rows) {
        Unfinished m;
        // The prefix is tested again because a like match may ignore letter case. A marker that
        // fails to decode, or whose lock another process holds, is left out.
        if (!key.startsWith(kPrefix) || !decode(key, value, &m) || Storage::HeldElsewhere(db, key))
            continue;
        list->append(m);
    }
    std::sort(list->begin(), list->end(), [](const Unfinished& a, const Unfinished& b) { return a.started < b.started; });
    return true;
}

bool Undo(const Unfinished& m, QString* error)
{
    QSqlDatabase db = ADOHelper::Database();
    if (!DbEngine::BeginWrite(db)) {
        *error = errorText(db.lastError());
        return false;
    }
    bool ok = true;
    {
        QSqlQuery remove(db);
        // The table name is one of the two that decode lets through.
        ok = remove.prepare(QStringLiteral("delete from ") + m.table + QStringLiteral(" where ID = ?"));
        if (!ok)
            *error = errorText(remove.lastError());
        // One delete per ID; the loop stops at the first failure.
        for (int i = 0; ok && i < m.ids.size(); ++i)
            ok = exec(remove, {m.ids.at(i)}, error);
    }
    // The marker is emptied in the same transaction as the deletions. Either both happen, or after
    // the rollback below the rows and the marker stay as they were.
    ok = ok && Clear(db, m.key, error);
    if (ok && !db.commit()) {
        *error = errorText(db.lastError());
        ok = false;
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    // Runs after the commit, outside the transaction.
    Tidy(db, m.key);
    return true;
}

bool Keep(const Unfinished& m, QString* error)
{
    QSqlDatabase db = ADOHelper::Database();
    if (!DbEngine::BeginWrite(db)) {
        *error = errorText(db.lastError());
        return false;
    }
    if (!Clear(db, m.key, error) || !db.commit()) {
        // Clear leaves its own message; a refused commit leaves none, so the connection's error is
        // taken.
        if (error->isEmpty())
            *error = errorText(db.lastError());
        db.rollback();
        return false;
    }
    Tidy(db, m.key);
    return true;
}

QString Describe(const Unfinished& m)
{
    const QString what = m.table == QLatin1String("tb_Customer") ? QStringLiteral("客户") : QStringLiteral("产品");
    QString user = m.user.isEmpty() ? QStringLiteral("（未知）") : m.user;
    if (!m.host.isEmpty())
        user += QStringLiteral("，电脑 %1").arg(m.host);
    // %1 appears twice and both places get the same word; the row count is the number of stored
    // IDs.
    return QStringLiteral("上次导入%1时程序中途中止，导入没有完成：\n文件：%2\n开始时间：%3\n用户：%4\n已保存了其中 %5 行%1。")
        .arg(what, QDir::toNativeSeparators(m.file), m.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), user,
             QString::number(m.ids.size()));
}

} // namespace ImportMarker
