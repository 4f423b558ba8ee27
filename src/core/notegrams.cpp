#include "core/notegrams.h"

#include "core/notesearch.h"
#include "core/storage.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

bool fail(const QSqlQuery& query, QString* error)
{
    if (error)
        *error = query.lastError().text();
    return false;
}

// A pair is both code points side by side, above every single character's key; three
// ASCII characters (7 bits each) above the pairs.
constexpr quint64 kPair = quint64(1) << 42;
constexpr quint64 kTriple = quint64(1) << 43;

QString wordOf(quint64 key)
{
    if (key >= kTriple)
        return QLatin1Char('t') + QString::number(key & 0x1FFFFF, 16);
    if (key >= kPair)
        return QString::number((key >> 21) & 0x1FFFFF, 16) + QLatin1Char('x') + QString::number(key & 0x1FFFFF, 16);
    return QLatin1Char('u') + QString::number(key, 16);
}

quint64 pairAt(const QList<uint>& points, int i) { return kPair | (quint64(points.at(i)) << 21) | points.at(i + 1); }

// Three ASCII characters from i on, or 0. Numbers, phones and amounts are written with
// ten digits: their pairs are in most notes, their triples in few.
quint64 tripleAt(const QList<uint>& points, int i)
{
    if (i + 2 >= points.size() || points.at(i) >= 0x80 || points.at(i + 1) >= 0x80 || points.at(i + 2) >= 0x80)
        return 0;
    return kTriple | (quint64(points.at(i)) << 14) | (quint64(points.at(i + 1)) << 7) | points.at(i + 2);
}

// The keys of a text: its pairs and ASCII triples, and each character where `characters`
// (a text's) or where there is only one (a needle of one character). Sorted, each once.
std::vector<quint64> keysOf(const QList<uint>& points, bool characters)
{
    std::vector<quint64> keys;
    keys.reserve(size_t(points.size()) * 2);
    for (int i = 0; i < points.size(); ++i) {
        if (characters || points.size() == 1)
            keys.push_back(points.at(i));
        if (i + 1 < points.size())
            keys.push_back(pairAt(points, i));
        if (const quint64 triple = tripleAt(points, i))
            keys.push_back(triple);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// Whether this SQLite was built with FTS5 (Debian's is; a build without it searches by
// scanning the texts). The same for every connection of the process.
bool hasFts5(QSqlDatabase db)
{
    static std::atomic<int> known{-1};
    int value = known.load();
    if (value < 0) {
        QSqlQuery query(db);
        value = query.exec(QStringLiteral("select sqlite_compileoption_used('ENABLE_FTS5')")) && query.next()
                        && query.value(0).toInt() == 1
                    ? 1
                    : 0;
        known.store(value);
    }
    return value == 1;
}

bool tablePresent(QSqlDatabase db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("select 1 from sqlite_master where type = 'table' and name = 'tb_NoteGram'"))
           && query.next();
}

bool exec(QSqlDatabase db, const QString& sql, QString* error)
{
    QSqlQuery query(db);
    return query.exec(sql) || fail(query, error);
}

// One text's words under its note's key, by a statement prepared once for many texts.
bool prepareInsert(QSqlQuery& insert, QString* error)
{
    return insert.prepare(QStringLiteral("insert into tb_NoteGram(rowid, Grams) values(?, ?)")) || fail(insert, error);
}

bool insertWords(QSqlQuery& insert, qint64 noteId, const QString& text, QString* error)
{
    insert.bindValue(0, noteId);
    insert.bindValue(1, NoteGrams::Words(text));
    return insert.exec() || fail(insert, error);
}

// Makes the index and its mark where they are missing (read first: an open that finds
// them writes nothing).
bool ensureTables(QSqlDatabase db, QString* error)
{
    if (tablePresent(db))
        return true;
    return exec(db,
                QStringLiteral("create virtual table if not exists tb_NoteGram using fts5(Grams, content='',"
                               " detail=none, columnsize=0, tokenize='ascii')"),
                error)
           && exec(db, QStringLiteral("create table if not exists pb_gram_mark (UpTo integer not null)"), error)
           && exec(db, QStringLiteral("delete from pb_gram_mark"), error)
           && exec(db, QStringLiteral("insert into pb_gram_mark(UpTo) values(0)"), error);
}

} // namespace

namespace NoteGrams {

QString Words(const QString& text)
{
    const std::vector<quint64> keys = keysOf(text.toUcs4(), true);
    QString words;
    words.reserve(int(keys.size()) * 10);
    for (const quint64 key : keys) {
        if (!words.isEmpty())
            words += QLatin1Char(' ');
        words += wordOf(key);
    }
    return words;
}

QString Query(const QStringList& needles)
{
    QStringList alternatives;
    for (const QString& needle : needles) {
        const QList<uint> points = needle.toUcs4();
        if (points.isEmpty())
            continue;
        QStringList words;
        for (const quint64 key : keysOf(points, false))
            words << QLatin1Char('"') + wordOf(key) + QLatin1Char('"');
        alternatives << QLatin1Char('(') + words.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return alternatives.join(QStringLiteral(" OR "));
}

Mode ModeOf(QSqlDatabase db)
{
    if (DbEngine::KindOf(db) == DbEngine::Kind::PostgreSQL)
        return Mode::ServerIndex;
    return hasFts5(db) && tablePresent(db) ? Mode::EmbeddedIndex : Mode::Scan;
}

bool Answers(const QString& needle)
{
    const QList<uint> points = needle.toUcs4();
    const bool whole = points.size() == 1 || points.size() == 2 || (points.size() == 3 && tripleAt(points, 0) != 0);
    return whole && !NoteSearch::MayMeetMark(needle);
}

QString Found(Mode mode, const QStringList& needles, const QString& tests, const QVariantList& testParams,
              QVariantList* params)
{
    if (mode == Mode::ServerIndex) {
        QStringList any;
        for (const QString& needle : needles) {
            any << QStringLiteral("pb_note_grams(SearchText) @> pb_needle_grams(?)");
            *params << needle;
        }
        *params << testParams;
        return QStringLiteral("tb_DeliveryMain.ID in (select NoteID from tb_NoteSearch where (%1) and (%2))")
            .arg(any.join(QStringLiteral(" or ")), tests);
    }
    // Texts beyond the mark were written without the index; they are few, and read by key.
    const QString beyondMark =
        QStringLiteral("select NoteID from tb_NoteSearch where NoteID > (select coalesce(max(UpTo), 0) from pb_gram_mark)");
    *params << Query(needles) << testParams;
    // Keys of changed and deleted notes are never given again, so what the index holds of
    // a living note is its text's words and no others.
    if (std::all_of(needles.begin(), needles.end(), Answers))
        return QStringLiteral("tb_DeliveryMain.ID in"
                              " (select rowid from tb_NoteGram where tb_NoteGram match ? union all %1 and (%2))")
            .arg(beyondMark, tests);
    // The test by key, not a subquery of the notes that pass it: the notes are then read
    // in the list's order straight off the keys offered, a screenful in a few
    // milliseconds, instead of after every offered text was tested.
    return QStringLiteral("tb_DeliveryMain.ID in (select rowid from tb_NoteGram where tb_NoteGram match ? union all %1)"
                          " and exists (select 1 from tb_NoteSearch s where s.NoteID = tb_DeliveryMain.ID and (%2))")
        .arg(beyondMark, tests);
}

bool WriteFor(QSqlDatabase db, const QString& deliveryNo, const QString& text, QString* error)
{
    if (ModeOf(db) != Mode::EmbeddedIndex)
        return true;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select max(ID) from tb_DeliveryMain where DeliveryNO = ?"));
    query.addBindValue(deliveryNo);
    if (!query.exec() || !query.next())
        return fail(query, error);
    const qint64 id = query.value(0).toLongLong();
    query.finish();
    QSqlQuery insert(db);
    if (!prepareInsert(insert, error) || !insertWords(insert, id, text, error))
        return false;
    // The mark follows the note only while every earlier text is indexed: a text an older
    // build wrote in between keeps it where it is until the next open indexes that text.
    query.prepare(QStringLiteral("update pb_gram_mark set UpTo = ? where UpTo >="
                                 " (select coalesce(max(NoteID), 0) from tb_NoteSearch where NoteID < ?)"));
    query.addBindValue(id);
    query.addBindValue(id);
    return query.exec() || fail(query, error);
}

bool CatchUp(QSqlDatabase db, QStringList* notes, QString* error)
{
    if (DbEngine::KindOf(db) != DbEngine::Kind::SQLite || !hasFts5(db))
        return true;
    if (!ensureTables(db, error))
        return false;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select (select coalesce(max(UpTo), 0) from pb_gram_mark),"
                                   " (select coalesce(max(NoteID), 0) from tb_NoteSearch)"))
        || !query.next())
        return fail(query, error);
    const qint64 upTo = query.value(0).toLongLong(), last = query.value(1).toLongLong();
    query.finish();
    if (last <= upTo)
        return true;
    // One step: an interrupted filling leaves the mark where it was.
    if (!exec(db, QStringLiteral("savepoint pb_grams"), error))
        return false;
    qint64 written = 0;
    bool ok = true;
    {
        QSqlQuery texts(db);
        texts.setForwardOnly(true);
        texts.prepare(QStringLiteral("select NoteID, SearchText from tb_NoteSearch where NoteID > ? order by NoteID"));
        texts.addBindValue(upTo);
        ok = texts.exec() || fail(texts, error);
        QSqlQuery insert(db);
        ok = ok && prepareInsert(insert, error);
        while (ok && texts.next()) {
            ok = insertWords(insert, texts.value(0).toLongLong(), texts.value(1).toString(), error);
            ++written;
        }
    }
    QSqlQuery mark(db);
    mark.prepare(QStringLiteral("update pb_gram_mark set UpTo = ?"));
    mark.addBindValue(last);
    ok = ok && (mark.exec() || fail(mark, error));
    if (!ok) {
        exec(db, QStringLiteral("rollback to pb_grams"), nullptr);
        exec(db, QStringLiteral("release pb_grams"), nullptr);
        return false;
    }
    if (!exec(db, QStringLiteral("release pb_grams"), error))
        return false;
    if (upTo == 0 && written > 0) {
        qInfo("search index filled: %lld notes", written);
        if (notes)
            *notes << QStringLiteral("已为 %1 张送货单建立查找索引。").arg(written);
    }
    return true;
}

bool Rebuild(QSqlDatabase db, QString* error)
{
    if (DbEngine::KindOf(db) != DbEngine::Kind::SQLite || !hasFts5(db))
        return true;
    return ensureTables(db, error)
           && exec(db, QStringLiteral("insert into tb_NoteGram(tb_NoteGram) values('delete-all')"), error)
           && exec(db, QStringLiteral("update pb_gram_mark set UpTo = 0"), error) && CatchUp(db, nullptr, error);
}

QStringList ServerStatements(const QString& users)
{
    // The same words as the embedded index, as integers: a character is its code point,
    // a pair both code points folded into 31 bits, three ASCII characters 7 bits each
    // above 2^30 (a word that meets another's number only offers a note more to the
    // substring test). The characters are zipped with themselves shifted by one and two:
    // a window function over them took four times as long, which a million notes feel
    // when the index is made.
    const QString pairs = QStringLiteral(
        "array(select ((ascii(a)::bigint * 1114112 + ascii(b)) % 2147483647)::integer"
        " from unnest(x.s, x.s[2:]) as u(a, b) where b is not null)"
        " || array(select 1073741824 + ascii(a) * 16384 + ascii(b) * 128 + ascii(z)"
        " from unnest(x.s, x.s[2:], x.s[3:]) as u(a, b, z)"
        " where z is not null and ascii(a) < 128 and ascii(b) < 128 and ascii(z) < 128)");
    const QString chars = QStringLiteral(" from (select string_to_array(t, null) as s) x");
    QStringList s;
    s << QStringLiteral("create or replace function pb_note_grams(t text) returns integer[] language sql immutable strict"
                        " parallel safe as $f$ select array(select ascii(a) from unnest(x.s) as a) || %1%2 $f$")
             .arg(pairs, chars);
    // What a needle requires of a text: its pairs and ASCII triples; a single character,
    // itself.
    s << QStringLiteral("create or replace function pb_needle_grams(t text) returns integer[] language sql immutable strict"
                        " parallel safe as $f$ select case when char_length(t) = 1 then array[ascii(t)] else %1 end%2 $f$")
             .arg(pairs, chars);
    for (const char* f : {"pb_note_grams(text)", "pb_needle_grams(text)"}) {
        s << QStringLiteral("revoke all on function %1 from public").arg(QLatin1String(f));
        s << QStringLiteral("grant execute on function %1 to %2").arg(QLatin1String(f), users);
    }
    // The index holds what pb_note_grams gave when it was made: a change of the words it
    // gives must come with an index of another name (and the old one dropped).
    s << QStringLiteral("create index if not exists ix_NoteSearch_Grams on tb_NoteSearch using gin (pb_note_grams(SearchText))");
    // The planner judges the index by the statistics of its expression, gathered here
    // rather than at the first autovacuum.
    s << QStringLiteral("analyze tb_NoteSearch");
    return s;
}

} // namespace NoteGrams
