#include "core/notesearch.h"

#include "core/copyin.h"
#include "core/notegrams.h"
#include "core/storage.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Typed by no one into a one-line box, so no search runs from one field into the next.
const QChar kFieldBreak = QLatin1Char('\n');
// Leads every text of this build (phones, addresses and line remarks included); typed by
// no one either.
const QString kTextMark = QStringLiteral("\x02" "3");

bool fail(const QSqlQuery& query, QString* error)
{
    if (error)
        *error = query.lastError().text();
    return false;
}

bool failWith(const QString& reason, QString* error)
{
    if (error)
        *error = reason;
    return false;
}

bool counts(QSqlDatabase db, const QString& sql, qint64* rows, qint64* maxId)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return false;
    *rows = query.value(0).toLongLong();
    *maxId = query.value(1).toLongLong();
    return true;
}

} // namespace

namespace NoteSearch {

QString Fold(const QString& text)
{
    // Width and letter case only: a full compatibility folding would make "²" find
    // every 2 and "①" every 1.
    QString folded = text;
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QLatin1Char(' ');
    }
    return folded.toLower();
}

QString Compose(const NoteTexts& note)
{
    QStringList parts{kTextMark};
    QSet<QString> seen;
    auto add = [&](const QString& field) {
        QString folded = Fold(field).trimmed();
        folded.replace(QLatin1Char('\r'), QLatin1Char(' '));
        folded.replace(kFieldBreak, QLatin1Char(' '));
        // A product or remark on several lines is looked through once.
        if (!folded.isEmpty() && !seen.contains(folded)) {
            seen.insert(folded);
            parts << folded;
        }
    };
    for (const QString& field : {note.deliveryNo, note.customerName, note.customerRealName, note.customerPhone,
                                 note.customerAddress, note.remark, note.totalMoney})
        add(field);
    for (const QString& product : note.products)
        add(product);
    for (const QString& remark : note.lineRemarks)
        add(remark);
    return parts.join(kFieldBreak);
}

QStringList Needles(const QString& typed)
{
    const QString needle = Fold(typed).trimmed();
    if (needle.isEmpty())
        return {};
    QStringList needles{needle};
    // Amounts are stored without grouping: "1,234.5" is looked for as "1234.5" too. A
    // comma separates thousands only between groups of three ("1,25" is no amount).
    static const QRegularExpression grouped(QStringLiteral("^-?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?$"));
    if (grouped.match(needle).hasMatch()) {
        QString plain = needle;
        plain.remove(QLatin1Char(','));
        needles << plain;
    }
    return needles;
}

bool MayMeetMark(const QString& needle) { return (kTextMark + kFieldBreak).contains(needle); }

int SearchableFrom() { return int(kTextMark.size()) + 2; }

QString ContainsPattern(const QString& needle)
{
    QString pattern;
    pattern.reserve(needle.size() + 4);
    pattern += QLatin1Char('%');
    for (const QChar c : needle) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    pattern += QLatin1Char('%');
    return pattern;
}

std::array<qint32, kSignatureWords> Signature(const QString& folded)
{
    std::array<quint32, kSignatureWords> bits{};
    for (const QChar c : folded) {
        // Spread neighbouring code points (digits, common ideographs) over the bits.
        const quint32 h = (quint32(c.unicode()) * 2654435761u) >> 24;
        bits[h >> 5] |= 1u << (h & 31);
    }
    std::array<qint32, kSignatureWords> words{};
    for (int i = 0; i < kSignatureWords; ++i)
        words[i] = qint32(bits[i]);
    return words;
}

bool WriteFor(QSqlDatabase db, const QString& deliveryNo, const QString& text, QString* error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("insert into tb_NoteSearch(NoteID, SearchText, Sig0, Sig1, Sig2, Sig3, Sig4, Sig5, Sig6,"
                                 " Sig7) select max(ID), ?, ?, ?, ?, ?, ?, ?, ?, ? from tb_DeliveryMain where DeliveryNO = ?"));
    query.bindValue(0, text);
    const auto signature = Signature(text);
    for (int i = 0; i < kSignatureWords; ++i)
        query.bindValue(1 + i, signature[i]);
    query.bindValue(1 + kSignatureWords, deliveryNo);
    return (query.exec() || fail(query, error)) && NoteGrams::WriteFor(db, deliveryNo, text, error);
}

namespace {

// What the mark in tb_Setting starts with while the texts are this build's.
QString filledValuePrefix() { return QStringLiteral("3 "); }

bool fillMissing(QSqlDatabase db, QString* error, qint64* written);

} // namespace

bool Repair(QSqlDatabase db, QString* error, qint64* filled)
{
    qint64 written = 0;
    // The index of the texts is made again with them: a repair also drops what it kept
    // of notes since changed or deleted.
    if (!fillMissing(db, error, &written) || !NoteGrams::Rebuild(db, error))
        return false;
    if (filled)
        *filled = written;
    QSqlQuery mark(db);
    mark.prepare(QStringLiteral("insert into tb_Setting(Name, Value) values(?, ?)"
                                " on conflict (Name) do update set Value = excluded.Value"));
    mark.addBindValue(kFilledMark);
    mark.addBindValue(filledValuePrefix() + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                      + QStringLiteral(" %1").arg(written));
    return mark.exec() || fail(mark, error);
}

bool FillOnce(QSqlDatabase db, QStringList* notes, QString* error)
{
    QSqlQuery mark(db);
    mark.prepare(QStringLiteral("select Value from tb_Setting where Name = ?"));
    mark.addBindValue(kFilledMark);
    if (!mark.exec())
        return fail(mark, error);
    if (mark.next() && mark.value(0).toString().startsWith(filledValuePrefix()))
        return true;
    mark.finish();
    qint64 written = 0;
    if (!Repair(db, error, &written))
        return false;
    if (written > 0)
        qInfo("search texts filled once: %lld notes", written);
    if (written > 0 && notes)
        *notes << QStringLiteral("已为 %1 张送货单建立查找文字。").arg(written);
    return true;
}

namespace {

bool fillMissing(QSqlDatabase db, QString* error, qint64* written)
{
    qint64 notes = 0, lastNote = 0, texts = 0, lastText = 0;
    if (!counts(db, QStringLiteral("select count(*), coalesce(max(ID), 0) from tb_DeliveryMain"), &notes, &lastNote)
        || !counts(db, QStringLiteral("select count(*), coalesce(max(NoteID), 0) from tb_NoteSearch"), &texts, &lastText)) {
        if (error)
            *error = QStringLiteral("无法读取送货单。");
        return false;
    }
    // Texts of a build that wrote no character signatures are made again, once: such a
    // build left every signature empty, the newest text's too. So are texts without this
    // build's mark.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select Sig0, Sig1, Sig2, Sig3, Sig4, Sig5, Sig6, Sig7, SearchText from tb_NoteSearch"
                                   " order by NoteID desc limit 1")))
        return fail(query, error);
    bool stale = false;
    if (query.next()) {
        stale = !query.value(8).toString().isEmpty();
        for (int i = 0; i < kSignatureWords; ++i)
            stale = stale && query.value(i).toLongLong() == 0;
        // Texts of a build that left out phones, addresses and line remarks, once too.
        stale = stale || !query.value(8).toString().startsWith(kTextMark + kFieldBreak);
    }
    query.finish();
    if (stale) {
        if (!query.exec(QStringLiteral("delete from tb_NoteSearch")))
            return fail(query, error);
        texts = lastText = 0;
    }
    if (notes == texts && lastNote == lastText)
        return true;

    if (!query.exec(QStringLiteral("delete from tb_NoteSearch where not exists"
                                   " (select 1 from tb_DeliveryMain m where m.ID = tb_NoteSearch.NoteID)")))
        return fail(query, error);
    // The total as the program writes it: two decimals, no grouping.
    const QString total = Storage::TwoDecimalText(db, QStringLiteral("m.TotalMoney"));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select m.ID, m.DeliveryNO, m.CustomerName, m.CustomerRealName, m.CustomerPhone,"
                                   " m.CustomerAddress, m.Remark, %1"
                                   " from tb_DeliveryMain m where not exists"
                                   " (select 1 from tb_NoteSearch s where s.NoteID = m.ID)")
                        .arg(total)))
        return fail(query, error);
    struct Missing {
        qint64 id;
        NoteTexts texts;
    };
    QVector<Missing> missing;
    // Per number, the products and the remarks of its lines.
    QHash<QString, std::pair<QStringList, QStringList>> products;
    while (query.next()) {
        NoteTexts texts;
        texts.deliveryNo = query.value(1).toString();
        texts.customerName = query.value(2).toString();
        texts.customerRealName = query.value(3).toString();
        texts.customerPhone = query.value(4).toString();
        texts.customerAddress = query.value(5).toString();
        texts.remark = query.value(6).toString();
        texts.totalMoney = query.value(7).toString();
        missing.append({query.value(0).toLongLong(), texts});
        products.insert(texts.deliveryNo, {});
    }
    query.finish();
    if (missing.isEmpty())
        return true;

    QSqlQuery lines(db);
    lines.setForwardOnly(true);
    if (missing.size() > 200) {
        // Most notes: one pass over every line beats a look-up per note.
        if (!lines.exec(QStringLiteral("select DeliveryNO, Product, Remark from tb_DeliveryDetail order by ID")))
            return fail(lines, error);
        while (lines.next()) {
            auto found = products.find(lines.value(0).toString());
            if (found != products.end()) {
                found->first.append(lines.value(1).toString());
                found->second.append(lines.value(2).toString());
            }
        }
    } else {
        lines.prepare(QStringLiteral("select Product, Remark from tb_DeliveryDetail where DeliveryNO = ? order by ID"));
        for (auto it = products.begin(); it != products.end(); ++it) {
            lines.bindValue(0, it.key());
            if (!lines.exec())
                return fail(lines, error);
            while (lines.next()) {
                it->first.append(lines.value(0).toString());
                it->second.append(lines.value(1).toString());
            }
        }
    }
    lines.finish();

    for (Missing& m : missing) {
        const auto found = products.value(m.texts.deliveryNo);
        m.texts.products = found.first;
        m.texts.lineRemarks = found.second;
    }
    // A server takes the texts (of an upload's or a restore's many notes) as one stream
    // rather than a round trip per note.
    if (DbEngine::KindOf(db) == DbEngine::Kind::PostgreSQL) {
        QStringList columns{QStringLiteral("NoteID"), QStringLiteral("SearchText")};
        for (int i = 0; i < kSignatureWords; ++i)
            columns << QStringLiteral("Sig%1").arg(i);
        CopyIn copy;
        QString reason;
        if (!copy.Begin(db, kTable, columns, &reason))
            return failWith(reason, error);
        for (const Missing& m : missing) {
            const QString text = Compose(m.texts);
            const auto signature = Signature(text);
            copy.Add(m.id);
            copy.Add(text);
            for (int i = 0; i < kSignatureWords; ++i)
                copy.Add(signature[i]);
            if (!copy.EndRow(&reason))
                return failWith(reason, error);
        }
        if (!copy.Finish(&reason))
            return failWith(reason, error);
        *written += missing.size();
        return true;
    }
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("insert into tb_NoteSearch(NoteID, SearchText, Sig0, Sig1, Sig2, Sig3, Sig4, Sig5,"
                                       " Sig6, Sig7) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        return fail(insert, error);
    for (const Missing& m : missing) {
        const QString text = Compose(m.texts);
        const auto signature = Signature(text);
        insert.bindValue(0, m.id);
        insert.bindValue(1, text);
        for (int i = 0; i < kSignatureWords; ++i)
            insert.bindValue(2 + i, signature[i]);
        if (!insert.exec())
            return fail(insert, error);
        ++*written;
    }
    return true;
}

} // namespace

} // namespace NoteSearch
