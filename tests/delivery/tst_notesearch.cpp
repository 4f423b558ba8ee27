#include "common/programrun.h"
#include "common/savenote.h"
#include "common/testdatafolder.h"
#include "core/myhelper.h"
#include "core/notegrams.h"
#include "core/notesearch.h"
#include "delivery/deliverylist.h"
#include "delivery/notelinesmodel.h"
#include "delivery/notelist.h"
#include "delivery/notelistmodel.h"
#include "delivery/notestore.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {

struct Sample {
    QString number, date, customer, contact, remark;
    QVector<QStringList> lines; // product, unit, quantity, price, amount, line remark
    QString phone, address;
};

// Three notes, stored through the store as the editor stores them (the last one is
// voided where notes can be).
const QVector<Sample>& samples()
{
    static const QVector<Sample> notes{
        {"2405240000123", "2024-05-24", "华兴五金有限公司", "王伟", "月结",
         {{"不锈钢六角螺栓 M8", "个", "1", "1234.5", "1234.50"}}},
        {"2406010000456", "2024-06-01", "广州佳美贸易", "李娜", "加急",
         {{"PVC水管 DN20", "米", "2", "10", "20.00", ""}, {"膨胀螺丝", "个", "1", "5", "5.00", "送到三楼"}},
         "020-8765 4321", "天河区体育西路"},
        {"2406150000789", "2024-06-15", "深圳利民电子", "Zhang San", "含税价 100%",
         {{"铜线_1.5", "卷", "1", "12345.67", "12345.67"}}},
    };
    return notes;
}

bool store(const Sample& s)
{
    NoteLinesModel lines;
    for (int i = 0; i < s.lines.size(); ++i)
        lines.setLine(i, s.lines.at(i));
    QString total;
    MyHelper::RecalcAmounts(lines, 0, NoteLinesModel::ColQuantity, total);
    NoteDraft in;
    in.deliveryNo = s.number;
    in.deliveryDate = QDate::fromString(s.date, Qt::ISODate);
    in.deliveryTime = QTime(9, 0);
    in.customerName = s.customer;
    in.customerRealName = s.contact;
    in.customerPhone = s.phone;
    in.customerAddress = s.address;
    in.remark = s.remark;
    in.totalMoney = total;
    in.lines = lines.draftLines();
    Note note;
    QString message;
    return Notes::CollectNote(in, &note, &message) && saveNew(note, &message);
}

// As a file of a build before the index of the texts: without it (a server keeps its
// index on the texts themselves).
bool dropGramIndex()
{
    if (TestEngine::IsServer())
        return true;
    QSqlQuery drop(ADOHelper::Database());
    for (const char* table : {"tb_NoteGram", "pb_gram_mark"})
        if (!drop.exec(QStringLiteral("drop table if exists %1").arg(QLatin1String(table)))) {
            qWarning() << drop.lastError().text();
            return false;
        }
    return true;
}

// `count` notes written straight into the table, numbered N0000 up in the order
// stored: every third a 螺丝 note, totals running against that order, ten notes a day
// from 2024-01-01 when `tenADay` (else all on that day). Their texts are then made by
// the repair.
bool insertScrewNotes(int count, bool tenADay)
{
    if (!ADOHelper::ExecStatement(QStringLiteral("delete from tb_NoteSearch")))
        return false;
    QVariantList values;
    for (int i = 0; i < count; ++i) {
        const QString day = QDate(2024, 1, 1).addDays(tenADay ? i / 10 : 0).toString(Qt::ISODate);
        values << QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')) << day + QStringLiteral(" 08:00:00")
               << (i % 3 == 0 ? QStringLiteral("螺丝行") : QStringLiteral("其他")) << QString::number(1000 - i);
    }
    // One statement: a server would otherwise take a round trip a note. Stored in order,
    // so the keys follow the numbers.
    if (!ADOHelper::ExecStatement(QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, CustomerName,"
                                                 " TotalMoney) values ")
                                      + ADOHelper::ValueRows(count, 4),
                                  values))
        return false;
    QString error;
    return NoteSearch::Repair(ADOHelper::Database(), &error);
}

NoteList::Filter search(const QString& text, const QDate& from = {}, const QDate& to = {})
{
    NoteList::Filter f;
    f.search = text;
    if (from.isValid()) {
        f.range = NoteList::CustomNotes;
        f.from = from;
        f.to = to;
    }
    return f;
}

} // namespace

class TestNoteSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("found"); // newest first
        const QDate none;
        QTest::newRow("middle of a number") << "0000456" << none << none << QStringList{"2406010000456"};
        QTest::newRow("part of several numbers") << "2406" << none << none
                                                 << QStringList{"2406150000789", "2406010000456"};
        QTest::newRow("product only in the second line") << "膨胀" << none << none << QStringList{"2406010000456"};
        QTest::newRow("product letters in any case") << "pvc水" << none << none << QStringList{"2406010000456"};
        QTest::newRow("amount as stored") << "1234.50" << none << none << QStringList{"2405240000123"};
        QTest::newRow("amount without its last zero") << "1234.5" << none << none << QStringList{"2405240000123"};
        QTest::newRow("amount with thousands separators") << "1,234.5" << none << none << QStringList{"2405240000123"};
        QTest::newRow("amount with separators, full width") << "１２，３４５.６７" << none << none
                                                             << QStringList{"2406150000789"};
        QTest::newRow("digits are not thousands") << "12,34" << none << none << QStringList{};
        QTest::newRow("a superscript finds no digit") << "²" << none << none << QStringList{};
        QTest::newRow("customer") << "佳美" << none << none << QStringList{"2406010000456"};
        QTest::newRow("contact") << "王伟" << none << none << QStringList{"2405240000123"};
        QTest::newRow("contact in other letter case") << "zhang s" << none << none << QStringList{"2406150000789"};
        QTest::newRow("remark") << "月结" << none << none << QStringList{"2405240000123"};
        QTest::newRow("phone") << "8765 43" << none << none << QStringList{"2406010000456"};
        QTest::newRow("address") << "体育西" << none << none << QStringList{"2406010000456"};
        QTest::newRow("remark of a line") << "三楼" << none << none << QStringList{"2406010000456"};
        QTest::newRow("per cent sign taken literally") << "100%" << none << none << QStringList{"2406150000789"};
        QTest::newRow("underscore taken literally") << "铜线_1" << none << none << QStringList{"2406150000789"};
        QTest::newRow("underscore is no wildcard") << "螺栓_m8" << none << none << QStringList{};
        QTest::newRow("blanks around ignored") << "  佳美  " << none << none << QStringList{"2406010000456"};
        QTest::newRow("never across two fields") << "王伟月结" << none << none << QStringList{};
        QTest::newRow("nothing found") << "zzzz" << none << none << QStringList{};
        QTest::newRow("within a date range") << "2406" << QDate(2024, 6, 1) << QDate(2024, 6, 10)
                                             << QStringList{"2406010000456"};
        QTest::newRow("range with its days reversed") << "2406" << QDate(2024, 6, 10) << QDate(2024, 6, 1)
                                                      << QStringList{"2406010000456"};
        QTest::newRow("outside the date range") << "王伟" << QDate(2024, 6, 1) << QDate(2024, 6, 30) << QStringList{};
        QTest::newRow("last day of the range included") << "利民" << QDate(2024, 6, 1) << QDate(2024, 6, 15)
                                                         << QStringList{"2406150000789"};
        QTest::newRow("voided note is found") << "深圳利民" << none << none << QStringList{"2406150000789"};
    }
    void find()
    {
        QFETCH(QString, text);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, found);
        TestDataFolder data;
        QVERIFY(data.ok());
        for (const Sample& s : samples())
            QVERIFY(store(s));
        QString error;
        QVERIFY2(NoteStore::VoidNote(samples().last().number, MyHelper::kRoleAdmin, &error), qPrintable(error));
        QCOMPARE(NoteList::FindNotes(search(text, from, to)), found);

        // The list shows the same notes, counted exactly.
        NoteListModel model;
        model.load(search(text, from, to));
        QCOMPARE(model.rowCount(), found.size());
        QStringList listed;
        for (int row = 0; row < model.rowCount(); ++row)
            listed << model.cell(row, 1);
        QCOMPARE(listed, found);
    }

    // What leads every stored text is not part of the note: a "3" finds no note without one.
    void markIsNotSearched()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(store({"2407010000001", "2024-07-01", "新客户", "", "", {{"螺母", "个", "1", "2", "2.00"}}}));
        QCOMPARE(NoteList::FindNotes(search("3")), QStringList{});
        QCOMPARE(NoteList::FindNotes(search("1")), QStringList{"2407010000001"});
    }

    // A search text follows its note: written with it, changed with it, gone with it;
    // notes stored without one (an older database) get theirs when it is opened.
    void followsTheNote()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        for (const Sample& s : samples())
            QVERIFY(store(s));
        Sample changed = samples().at(1);
        changed.lines = {{"镀锌角钢 50×5", "根", "3", "20", "60.00"}};
        {
            NoteLinesModel lines;
            lines.setLine(0, changed.lines.at(0) + QStringList{QString()});
            NoteDraft in;
            in.deliveryNo = changed.number;
            in.deliveryDate = QDate(2024, 6, 1);
            in.deliveryTime = QTime(9, 0);
            in.customerName = changed.customer;
            in.totalMoney = QStringLiteral("60.00");
            in.lines = lines.draftLines();
            Note note;
            QString message;
            QVERIFY(Notes::CollectNote(in, &note, &message));
            QVERIFY2(NoteStore::SaveOpenedNote(changed.number, note, MyHelper::kRoleAdmin, &message), qPrintable(message));
        }
        QCOMPARE(NoteList::FindNotes(search("膨胀")), QStringList{});
        QCOMPARE(NoteList::FindNotes(search("角钢")), QStringList{changed.number});

        QString error;
        QVERIFY(NoteStore::DeleteNotes({samples().at(0).number}, MyHelper::kRoleAdmin, &error));
        QCOMPARE(NoteList::FindNotes(search("王伟")), QStringList{});
        QSqlQuery rows;
        QVERIFY(ADOHelper::GetQuery(rows, QStringLiteral("select count(*) from tb_NoteSearch")));
        QCOMPARE(rows.value(0).toInt(), 2);
        rows.finish();

        // As an older build left it: notes and lines, no search texts.
        QVERIFY(ADOHelper::ExecStatement(QStringLiteral("delete from tb_NoteSearch")));
        QVERIFY(ADOHelper::ExecInsert(
            QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, CustomerName, TotalMoney) values(?, ?, ?, ?)"),
            {QStringLiteral("OLD-1"), QStringLiteral("2020-01-02 08:00:00"), QStringLiteral("老客户"),
             QStringLiteral("98765.4")}));
        QVERIFY(ADOHelper::ExecInsert(
            QStringLiteral("insert into tb_DeliveryDetail(DeliveryNO, Product, Price, Num, SubTotal) values(?, ?, 1, 1, 1)"),
            {QStringLiteral("OLD-1"), QStringLiteral("旧款阀门")}));
        QCOMPARE(NoteList::FindNotes(search("旧款")), QStringList{});
        // Where the texts are recorded as whole, an open reads that mark and nothing else:
        // a note written by another program waits for a repair.
        QStringList said;
        QVERIFY2(NoteSearch::FillOnce(ADOHelper::Database(), &said, &error), qPrintable(error));
        QCOMPARE(said, QStringList{});
        QCOMPARE(NoteList::FindNotes(search("旧款")), QStringList{});
        // A database of a build before that mark is filled once, and the step is said.
        QVERIFY(ADOHelper::ExecStatement(QStringLiteral("delete from tb_Setting where Name = ?"),
                                         {NoteSearch::kFilledMark}));
        QVERIFY2(NoteSearch::FillOnce(ADOHelper::Database(), &said, &error), qPrintable(error));
        QCOMPARE(said.size(), 1);
        QCOMPARE(NoteList::FindNotes(search("旧款")), QStringList{"OLD-1"});
        QVERIFY(ADOHelper::ExecInsert(
            QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, CustomerName, TotalMoney) values(?, ?, ?, ?)"),
            {QStringLiteral("OLD-2"), QStringLiteral("2020-01-03 08:00:00"), QStringLiteral("旧款客户"),
             QStringLiteral("1")}));
        said.clear();
        QVERIFY2(NoteSearch::FillOnce(ADOHelper::Database(), &said, &error), qPrintable(error));
        QCOMPARE(said, QStringList{});
        QCOMPARE(NoteList::FindNotes(search("旧款")), QStringList{"OLD-1"});
        QVERIFY2(NoteSearch::Repair(ADOHelper::Database(), &error), qPrintable(error));
        QCOMPARE(NoteList::FindNotes(search("旧款")), (QStringList{"OLD-2", "OLD-1"}));
        QVERIFY(ADOHelper::ExecStatement(QStringLiteral("delete from tb_DeliveryMain where DeliveryNO = 'OLD-2'")));
        QVERIFY2(NoteSearch::Repair(ADOHelper::Database(), &error), qPrintable(error));
        QCOMPARE(NoteList::FindNotes(search("旧款")), QStringList{"OLD-1"});
        QCOMPARE(NoteList::FindNotes(search("98,765.40")), QStringList{"OLD-1"});
        QCOMPARE(NoteList::FindNotes(search("角钢")), QStringList{changed.number});
        QCOMPARE(NoteList::FindNotes(search("利民")), QStringList{samples().at(2).number});

        // Texts written before the character signatures: made again once.
        QVERIFY(dropGramIndex());
        QVERIFY(ADOHelper::ExecStatement(QStringLiteral("update tb_NoteSearch set Sig0 = 0, Sig1 = 0, Sig2 = 0, Sig3 = 0,"
                                                        " Sig4 = 0, Sig5 = 0, Sig6 = 0, Sig7 = 0")));
        QCOMPARE(NoteList::FindNotes(search("利民")), QStringList{});
        QVERIFY2(NoteSearch::Repair(ADOHelper::Database(), &error), qPrintable(error));
        QCOMPARE(NoteList::FindNotes(search("利民")), QStringList{samples().at(2).number});
        QCOMPARE(NoteList::FindNotes(search("旧款")), QStringList{"OLD-1"});

        // Texts of a build without phones, addresses and line remarks: made again once.
        QVERIFY(dropGramIndex());
        QVERIFY(ADOHelper::ExecStatement(QStringLiteral("update tb_NoteSearch set SearchText = 'x'")));
        QCOMPARE(NoteList::FindNotes(search("利民")), QStringList{});
        QVERIFY2(NoteSearch::Repair(ADOHelper::Database(), &error), qPrintable(error));
        QCOMPARE(NoteList::FindNotes(search("利民")), QStringList{samples().at(2).number});
        QCOMPARE(NoteList::FindNotes(search("旧款")), QStringList{"OLD-1"});
    }

    // The index of the texts only narrows a search over all notes: single characters,
    // pairs and three ASCII characters, which it answers alone, find what the texts hold,
    // characters beyond the 16-bit range too; a deleted note's words find nothing. On
    // the embedded file, a text written without the index (an older build) is found
    // before the next open indexes it, and a file without the index searches all texts
    // and gets the index at its next open.
    void indexFollowsTheTexts()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        for (const Sample& s : samples())
            QVERIFY(store(s));
        QVERIFY(store({"2407010000001", "2024-07-01", "𠮷野商行", "", "", {{"角码", "个", "1", "2", "2.00"}}}));
        const QString n0 = samples().at(0).number, n1 = samples().at(1).number, n2 = samples().at(2).number;
        const QString n3 = QStringLiteral("2407010000001");
        const QList<QPair<QString, QStringList>> cases{
            {"螺", {n1, n0}},        {"螺丝", {n1}},          {"m8", {n0}},          {"pvc", {n1}},
            {"dn2", {n1}},         {"0", {n3, n2, n1, n0}}, {"3", {n2, n1, n0}},  {"六角螺栓 m", {n0}},
            {"𠮷", {n3}},          {"𠮷野", {n3}},          {"野𠮷", {}},           {"螺丝钉", {}},
            {"1,234.5", {n0}},     {"234", {n2, n0}},           {"p", {n1}},          {"vcp", {}},
        };
        // Which notes, whatever their order (a note stored again is the newest).
        auto check = [&](const char* when) {
            for (const auto& [needle, expected] : cases) {
                QStringList found = NoteList::FindNotes(search(needle)), wanted = expected;
                found.sort();
                wanted.sort();
                QVERIFY2(found == wanted, qPrintable(QStringLiteral("%1: %2").arg(when, needle)));
            }
        };
        check("stored");

        QString error;
        QVERIFY(NoteStore::DeleteNotes({n0}, MyHelper::kRoleAdmin, &error));
        QCOMPARE(NoteList::FindNotes(search("螺")), QStringList{n1});
        QCOMPARE(NoteList::FindNotes(search("m8")), QStringList{});
        QVERIFY(store(samples().at(0)));
        check("stored again");
        if (TestEngine::IsServer())
            return;
        QSqlQuery fts5(ADOHelper::Database());
        QVERIFY(fts5.exec(QStringLiteral("select sqlite_compileoption_used('ENABLE_FTS5')")) && fts5.next());
        if (fts5.value(0).toInt() != 1)
            QSKIP("this SQLite has no FTS5: every search reads all texts");
        fts5.finish();

        // A text written without its words, past the mark.
        NoteSearch::NoteTexts texts;
        texts.deliveryNo = QStringLiteral("OLD-1");
        texts.customerName = QStringLiteral("旧客户");
        QVERIFY(ADOHelper::ExecInsert(
            QStringLiteral("insert into tb_DeliveryMain(DeliveryNO, DeliveryDate, CustomerName, TotalMoney) values(?, ?, ?, ?)"),
            {texts.deliveryNo, QStringLiteral("2020-01-02 08:00:00"), texts.customerName, QStringLiteral("1")}));
        const QString text = NoteSearch::Compose(texts);
        QVariantList row{text};
        for (const qint32 word : NoteSearch::Signature(text))
            row << word;
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_NoteSearch(NoteID, SearchText, Sig0, Sig1, Sig2, Sig3,"
                                                     " Sig4, Sig5, Sig6, Sig7) select max(ID), ?, ?, ?, ?, ?, ?, ?, ?, ?"
                                                     " from tb_DeliveryMain"),
                                      row));
        QVERIFY(store({"2407020000001", "2024-07-02", "新客户", "", "", {{"角码", "个", "1", "2", "2.00"}}}));
        QCOMPARE(NoteList::FindNotes(search("旧")), QStringList{"OLD-1"});
        QStringList said;
        QVERIFY2(NoteGrams::CatchUp(ADOHelper::Database(), &said, &error), qPrintable(error));
        QCOMPARE(said, QStringList{});
        QSqlQuery mark;
        QVERIFY(ADOHelper::GetQuery(mark, QStringLiteral("select (select UpTo from pb_gram_mark) = (select max(NoteID)"
                                                         " from tb_NoteSearch)")));
        QCOMPARE(mark.value(0).toInt(), 1);
        mark.finish();
        QCOMPARE(NoteList::FindNotes(search("旧")), QStringList{"OLD-1"});
        QCOMPARE(NoteList::FindNotes(search("角码")), (QStringList{"2407020000001", n3}));
        QVERIFY(NoteStore::DeleteNotes({QStringLiteral("2407020000001")}, MyHelper::kRoleAdmin, &error));

        QVERIFY(dropGramIndex());
        QCOMPARE(NoteGrams::ModeOf(ADOHelper::Database()), NoteGrams::Mode::Scan);
        check("no index");
        QVERIFY2(NoteGrams::CatchUp(ADOHelper::Database(), &said, &error), qPrintable(error));
        QCOMPARE(said.size(), 1);
        QVERIFY(said.first().contains(QStringLiteral("查找索引")));
        QCOMPARE(NoteGrams::ModeOf(ADOHelper::Database()), NoteGrams::Mode::EmbeddedIndex);
        check("indexed at the open");
        QCOMPARE(NoteList::FindNotes(search("旧")), QStringList{"OLD-1"});
    }

    // Ordered by a title, the notes found keep that order page after page.
    void sortedSearchPages()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(insertScrewNotes(250, false));
        NoteListModel model;
        model.load(search("螺丝"));
        QCOMPARE(model.rowCount(), 84);
        QCOMPARE(model.cell(0, 1), QStringLiteral("N0249"));
        model.sort(3, Qt::AscendingOrder); // total, smallest first
        QStringList totals;
        for (int row = 0; row < model.rowCount(); ++row)
            totals << model.cell(row, 1);
        QCOMPARE(totals.size(), 84);
        QCOMPARE(totals.first(), QStringLiteral("N0249"));
        QCOMPARE(totals.at(50), QStringLiteral("N0099"));
        QCOMPARE(totals.last(), QStringLiteral("N0000"));
        // Back up from the far end: the page before is read from the row in view.
        QCOMPARE(model.cell(83, 1), QStringLiteral("N0000"));
        QCOMPARE(model.cell(1, 1), QStringLiteral("N0246"));
    }

    // The first screen of a search is read from the newest notes before the whole of
    // what it finds: exactly the start of the whole, in any order and range, or nothing
    // when the notes looked through hold fewer than a screen.
    void firstNotesFound_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("scan");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<bool>("partial");
        QTest::newRow("newest first") << "螺丝" << QDate() << 0 << true << 2000 << 100 << true;
        QTest::newRow("by total, smallest first") << "螺丝" << QDate() << 3 << false << 2000 << 100 << true;
        QTest::newRow("by number, oldest first") << "螺丝" << QDate() << 1 << false << 2000 << 100 << true;
        QTest::newRow("fewer than a screen looked through") << "螺丝" << QDate() << 0 << true << 200 << 100 << false;
        QTest::newRow("within days") << "螺丝" << QDate(2024, 1, 20) << 0 << true << 2000 << 50 << true;
        QTest::newRow("within days, fewer") << "螺丝" << QDate(2024, 1, 20) << 0 << true << 2000 << 100 << false;
        QTest::newRow("a rare word") << "N0007" << QDate() << 0 << true << 2000 << 1 << true;
        QTest::newRow("nothing found") << "zzzz" << QDate() << 0 << true << 2000 << 1 << false;
    }
    void firstNotesFound()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, from);
        QFETCH(int, sortColumn);
        QFETCH(bool, descending);
        QFETCH(int, scan);
        QFETCH(int, wanted);
        QFETCH(bool, partial);
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(insertScrewNotes(600, true)); // 200 螺丝 notes over sixty days
        const NoteList::Filter filter = from.isValid() ? search(typed, QDate(2024, 1, 1), from) : search(typed);
        NoteList::Window whole = NoteList::MakeWindow(filter, sortColumn, descending);
        NoteList::Window first = whole;
        QString error;
        QVERIFY2(NoteList::ReadFoundOn(ADOHelper::Database(), &whole, &error), qPrintable(error));
        int matched = -1;
        QVERIFY2(NoteList::ReadFirstFoundOn(ADOHelper::Database(), &first, scan, wanted, &error, &matched),
                 qPrintable(error));
        QCOMPARE(first.partial, partial);
        // How many matched among those looked through: what a deeper second look is sized by.
        if (partial)
            QCOMPARE(matched, wanted);
        else if (whole.ids.isEmpty())
            QCOMPARE(matched, 0);
        else
            QVERIFY2(matched > 0 && matched < wanted, qPrintable(QString::number(matched)));
        QCOMPARE(first.found, partial);
        if (partial)
            QCOMPARE(first.ids, whole.ids.mid(0, wanted));
        else
            QVERIFY(first.ids.isEmpty());
        // The whole read hands out its own first screen on the way, when more follow.
        QVector<NoteList::Window> handed;
        NoteList::Window again = NoteList::MakeWindow(filter, sortColumn, descending);
        QVERIFY(NoteList::ReadFoundOn(ADOHelper::Database(), &again, &error, wanted,
                                      [&](const NoteList::Window& w) { handed << w; }));
        QCOMPARE(again.ids, whole.ids);
        QCOMPARE(again.partial, false);
        QCOMPARE(handed.size(), whole.ids.size() > wanted ? 1 : 0);
        if (!handed.isEmpty()) {
            QVERIFY(handed.first().partial && handed.first().found);
            QCOMPARE(handed.first().ids, whole.ids.mid(0, wanted));
        }
        // As the list runs a search: one first screen at most, whichever way it came,
        // always when more than a screen is found.
        handed.clear();
        NoteList::Window listed = NoteList::MakeWindow(filter, sortColumn, descending);
        QVERIFY(NoteList::ReadFoundFirstScreenFirst(ADOHelper::Database(), &listed, wanted,
                                                    [&](const NoteList::Window& w) { handed << w; }, &error));
        QCOMPARE(listed.ids, whole.ids);
        QVERIFY(handed.size() <= 1);
        if (whole.ids.size() > wanted)
            QCOMPARE(handed.size(), 1);
        if (!handed.isEmpty())
            QCOMPARE(handed.first().ids, whole.ids.mid(0, wanted));
    }

    // In the window: the first screen shows while the rest is read; the count and sum
    // say they are coming; the rest joins below without moving the current row.
    void firstScreenFirst()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QVERIFY(insertScrewNotes(600, true));
        DeliveryList list;
        list.FormShow();
        QSignalSpy landed(&list, &DeliveryList::searchLanded);
        bool partialSeen = false;
        connect(&list, &DeliveryList::searchShown, &list, [&] {
            partialSeen = list.model()->isPartial();
            QCOMPARE(list.model()->rowCount(), NoteListModel::kPageRows);
            QCOMPARE(list.title(), QStringLiteral("送货单总数: 正在统计…"));
            QCOMPARE(list.lblListSum->text(), QStringLiteral("金额合计：正在计算…"));
            list.sgList->setCurrentIndex(list.model()->index(40, 1)); // the clerk moves on
        });
        list.edtSearch->setText(QStringLiteral("螺丝"));
        list.startSearch();
        QVERIFY(landed.wait(10000));
        QVERIFY(partialSeen);
        QVERIFY(!list.model()->isPartial());
        QCOMPARE(list.model()->rowCount(), 200);
        QCOMPARE(list.sgList->currentIndex().row(), 40);
        QCOMPARE(list.model()->cell(40, 1), QStringLiteral("N0477"));
        QCOMPARE(list.model()->cell(199, 1), QStringLiteral("N0000"));
        QCOMPARE(list.title(), QStringLiteral("送货单总数: 200"));
        // 1000 - i over i = 0, 3, …, 597, in yuan.
        QCOMPARE(list.lblListSum->text(), QStringLiteral("金额合计：140,300.00"));
    }

    // The box above the list: one search when typing pauses, off the window's thread;
    // what is typed while one runs is searched right after it; the caption counts
    // what was found; with the custom days the search stays within them.
    void searchBox()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        for (const Sample& s : samples())
            QVERIFY(store(s));
        DeliveryList list;
        list.FormShow();
        QCOMPARE(list.model()->rowCount(), 3);
        // The sum without a search is read off the window's thread and lands after.
        QTRY_COMPARE_WITH_TIMEOUT(list.lblListSum->text(), QStringLiteral("金额合计：13,605.17"), 10000);
        QSignalSpy landed(&list, &DeliveryList::searchLanded);
        list.edtSearch->setText(QStringLiteral("2406"));
        list.edtSearch->setText(QStringLiteral("24060"));
        QVERIFY(landed.wait(10000));
        QCOMPARE(landed.count(), 1); // the pause ran one search, not one per key
        QCOMPARE(list.model()->rowCount(), 1);
        QCOMPARE(list.model()->cell(0, 1), QStringLiteral("2406010000456"));
        QCOMPARE(list.title(), QStringLiteral("送货单总数: 1"));

        list.edtSearch->setText(QStringLiteral("王伟"));
        list.startSearch();
        QVERIFY(list.isSearching());
        list.edtSearch->setText(QStringLiteral("利民"));
        list.startSearch(); // waits for the one under way
        QTRY_VERIFY_WITH_TIMEOUT(!list.isSearching() && list.model()->cell(0, 1) == QStringLiteral("2406150000789"), 10000);
        QCOMPARE(list.model()->rowCount(), 1);

        // A reload while a search runs wins over what the search finds later.
        list.edtSearch->setText(QStringLiteral("王伟"));
        list.startSearch();
        list.edtSearch->blockSignals(true);
        list.edtSearch->setText(QStringLiteral("佳美"));
        list.edtSearch->blockSignals(false);
        list.LoadDeliveryList();
        QTRY_VERIFY_WITH_TIMEOUT(!list.isSearching(), 10000);
        QCOMPARE(list.model()->cell(0, 1), QStringLiteral("2406010000456"));

        list.cbListFilter->setCurrentIndex(NoteList::CustomNotes);
        list.deListFrom->setDate(QDate(2024, 5, 1));
        list.deListTo->setDate(QDate(2024, 5, 31));
        list.edtSearch->setText(QStringLiteral("24"));
        QTRY_VERIFY_WITH_TIMEOUT(!list.isSearching() && list.model()->rowCount() == 1, 10000);
        QCOMPARE(list.model()->cell(0, 1), QStringLiteral("2405240000123"));
        list.edtSearch->clear();
        list.startSearch();
        QCOMPARE(list.model()->rowCount(), 1); // the range alone
        QCOMPARE(list.lblListSum->text(), QStringLiteral("金额合计：正在计算…"));
        list.cbListFilter->setCurrentIndex(NoteList::AllNotes);
        QCOMPARE(list.model()->rowCount(), 3);
        // The May sum still being read when the range changed is not shown for the
        // whole list: the first sum shown is the whole list's.
        QTRY_VERIFY_WITH_TIMEOUT(list.lblListSum->text() != QStringLiteral("金额合计：正在计算…"), 10000);
        QCOMPARE(list.lblListSum->text(), QStringLiteral("金额合计：13,605.17"));
    }

    // piaobao --find-notes: the same search, for scripts.
    void commandLine()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        for (const Sample& s : samples())
            QVERIFY(store(s));
        // As another program leaves a note: without its search text, which an open does
        // not look for; the repair gives it one.
        QVERIFY(ADOHelper::ExecStatement(QStringLiteral("delete from tb_NoteSearch where NoteID ="
                                                        " (select min(ID) from tb_DeliveryMain)")));
        ADOHelper::Close(); // the program opens the folder itself
        ProgramRun run = RunProgram({"--data", data.path(), "--find-notes", "1,234.5"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString());
        run = RunProgram({"--data", data.path(), "--repair-search"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("1\n"));
        run = RunProgram({"--data", data.path(), "--find-notes", "1,234.5"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("2405240000123\n"));
        QVERIFY(run.err.contains(QStringLiteral("找到 1 张送货单")));
        run = RunProgram({"--data", data.path(), "--find-notes", "2406", "--from", "2024-06-01", "--to", "2024-06-10"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("2406010000456\n"));
        run = RunProgram({"--data", data.path(), "--find-notes", "zzzz"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString());
        run = RunProgram({"--data", data.path(), "--find-notes", "2406", "--from", "2024-06-01"});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        run = RunProgram({"--data", data.path(), "--find-notes", "  "});
        QCOMPARE(run.exitCode, 2);
        // A range whose first day comes after its last is a mistake on every command
        // that takes one, not an empty period.
        const QStringList reversed{"--from", "2024-06-10", "--to", "2024-06-01"};
        for (const QStringList& command : {QStringList{"--find-notes", "2406"}, QStringList{"--number-gaps"},
                                           QStringList{"--export-statement", "佳美", "--out", data.root() + "/s.xlsx"}}) {
            run = RunProgram(QStringList{"--data", data.path()} + command + reversed);
            QVERIFY2(run.exitCode == 2 && run.err.contains(QStringLiteral("晚于")), qPrintable(command.first() + run.err));
            QCOMPARE(run.out, QString());
        }
    }

    void needles_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("needles");
        QTest::newRow("nothing") << "   " << QStringList{};
        QTest::newRow("letters folded") << "PVC" << QStringList{"pvc"};
        QTest::newRow("grouped amount") << "1,234.5" << QStringList{"1,234.5", "1234.5"};
        // A comma separates thousands only between groups of three.
        QTest::newRow("no groups of three") << "12,3" << QStringList{"12,3"};
        QTest::newRow("a group of two") << "1,25" << QStringList{"1,25"};
        QTest::newRow("two groups of three") << "1,234,567" << QStringList{"1,234,567", "1234567"};
        // Width and case only: superscripts and circled digits are other characters.
        QTest::newRow("superscript two") << "²" << QStringList{"²"};
        QTest::newRow("circled one") << "①" << QStringList{"①"};
        QTest::newRow("full-width blank and comma") << "１，２３４　元" << QStringList{"1,234 元"};
        QTest::newRow("a list, not an amount") << "1,2a" << QStringList{"1,2a"};
        QTest::newRow("full width") << "ＡＢ１２" << QStringList{"ab12"};
    }
    void needles()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, needles);
        QCOMPARE(NoteSearch::Needles(typed), needles);
    }
};

QTEST_MAIN(TestNoteSearch)
#include "tst_notesearch.moc"
