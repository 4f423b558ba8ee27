/*
 * Stores, replaces, deletes, voids and restores delivery notes, and writes and reads their history
 * in tb_NoteLog. SaveNewNote, SaveOver, DeleteNotes and setVoided each open one write Transaction
 * and run their steps joined by &&, so the first failure stops the chain and commit is reached
 * only when every step succeeded. The steps are the main row with its search text, the detail
 * lines, the customers' last prices (released before a note goes, refilled afterwards, taken for a
 * note that stays) and a log row. The May* checks run before any transaction and let only the
 * admin role through, except MayDeletePrinted, which also passes notes that were never printed.
 * LoadNote and GridCells read a note back and turn its lines into grid cells.
 */
#include "delivery/notestore.h"

#include "core/adohelper.h"
#include "core/clock.h"
#include "core/lastprices.h"
#include "core/money.h"
#include "core/myhelper.h"
#include "core/notesearch.h"
#include "core/schema.h"
#include "core/storage.h"
#include "delivery/note.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Text columns hold the empty text, never NULL.
QVariant text(const QString& value) { return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value); }

// Before the note itself, while its number still leads to its key.
const QString kDeleteSearchText = QStringLiteral(
    " delete from tb_NoteSearch where NoteID in (select ID from tb_DeliveryMain where DeliveryNO=?)");

const QString kSaveFailed = QStringLiteral("送货单没有保存，请检查数据库后重试。");

// The customers' last prices follow the note in its transaction (LastPrices).
bool releasePrices(const QString& deliveryNo, LastPrices::Held* held)
{
    // The three price helpers share one shape: LastPrices writes into a local message, which goes
    // to the data layer's error report before false is returned.
    QString error;
    if (LastPrices::Release(ADOHelper::Database(), deliveryNo, held, &error))
        return true;
    ADOHelper::ReportError(QStringLiteral("ExecSql"), QStringLiteral("ESqlStatementError"), error);
    return false;
}

bool refillPrices(const LastPrices::Held& held)
{
    QString error;
    if (LastPrices::Refill(ADOHelper::Database(), held, &error))
        return true;
    ADOHelper::ReportError(QStringLiteral("ExecSql"), QStringLiteral("ESqlStatementError"), error);
    return false;
}

bool takePrices(const QString& deliveryNo)
{
    QString error;
    if (LastPrices::Take(ADOHelper::Database(), deliveryNo, &error))
        return true;
    ADOHelper::ReportError(QStringLiteral("ExecSql"), QStringLiteral("ESqlStatementError"), error);
    return false;
}

} // namespace

namespace NoteStore {

bool InsertNoteMain(const Note& note)
{
    // Ten placeholders are bound in column order; the total goes in as Money::FormatFen text.
    if (!ADOHelper::ExecInsert(
            ADOHelper::Lines({QStringLiteral(" insert into tb_DeliveryMain "),
                              QStringLiteral(" (DeliveryNO, DeliveryDate, CustomerName, CustomerRealName, CustomerPhone,"
                                             " CustomerAddress, TotalMoney, TotalMoneyBig, Remark, CreateRealName) "),
                              QStringLiteral(" values( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")}),
            {note.deliveryNo, note.dateText(), note.customerName, note.customerRealName, note.customerPhone,
             note.customerAddress, Money::FormatFen(note.totalMoney), note.totalMoneyBig, note.remark,
             note.createRealName}))
        return false;
    // The note list's search box finds the note by this text.
    NoteSearch::NoteTexts texts{note.deliveryNo, note.customerName,    note.customerRealName, note.customerPhone,
                                note.customerAddress, note.remark, Money::FormatFen(note.totalMoney), {}, {}};
    // Products and line remarks are gathered in line order into the two list fields left empty
    // above.
    for (const NoteLine& line : note.lines) {
        texts.products << line.product;
        texts.lineRemarks << line.remark;
    }
    QString error;
    // The note counts as inserted only when its search text is written as well.
    if (NoteSearch::WriteFor(ADOHelper::Database(), note.deliveryNo, NoteSearch::Compose(texts), &error))
        return true;
    ADOHelper::ReportError(QStringLiteral("ExecSql"), QStringLiteral("ESqlStatementError"), error);
    return false;
}

bool InsertNoteLines(const Note& note)
{
    // A note without lines has nothing to insert, and that counts as success.
    if (note.lines.isEmpty())
        return true;
    if (!ADOHelper::IsOpen()) {
        ADOHelper::ReportError(QStringLiteral("ExecSql"), QStringLiteral("EDatabaseConnectionError"),
                               QStringLiteral("数据库未打开。"));
        return false;
    }
    // The lines a hundred at a time (a note has at most fifty): on a server each statement
    // is a round trip, and its sales totals move once per statement, not once per line.
    constexpr int kColumns = 17, kLinesAtOnce = 100;
    QSqlQuery insert(ADOHelper::Database());
    bool ok = true;
    // The loop stops at the first failed prepare or exec, and ok then stays false for the report
    // below.
    for (int from = 0; ok && from < note.lines.size(); from += kLinesAtOnce) {
        // The last chunk is the remainder: 120 lines would give statements of 100 and 20 rows,
        // each prepared anew because the placeholder count changes.
        const int count = std::min(kLinesAtOnce, int(note.lines.size()) - from);
        // index is double-quoted because it is also an SQL keyword.
        ok = insert.prepare(ADOHelper::Lines(
            {QStringLiteral(" insert into tb_DeliveryDetail "),
             QStringLiteral(" (\"index\", DeliveryNO, Product, ProUnit, Price, Num, SubTotal, Remark,"
                            " Money9, Money8, Money7, Money6, Money5, Money4, Money3, Money2, Money1) "),
             QStringLiteral(" values") + ADOHelper::ValueRows(count, kColumns)}));
        for (int i = 0; ok && i < count; ++i) {
            const NoteLine& line = note.lines.at(from + i);
            // The subtotal text is formatted once and used both as SubTotal and as the source of
            // the nine digit columns.
            const QString amount = Money::FormatFen(line.subTotal);
            const QVariantList values{line.index,
                                      text(note.deliveryNo),
                                      text(line.product),
                                      text(line.unit),
                                      Money::FormatFen(line.price),
                                      Money::FormatFen(line.num),
                                      amount,
                                      text(line.remark)};
            // Placeholders are numbered across the whole statement: row i starts at i × 17, so row
            // 2 uses positions 34 to 50.
            const int at = i * kColumns;
            for (int v = 0; v < values.size(); ++v)
                insert.bindValue(at + v, values.at(v));
            // Positions at+8 to at+16 match Money9 down to Money1: k = 8 fills Money9 from
            // kMoneyDigitPlaces[8], and k = 0 fills Money1 from kMoneyDigitPlaces[0].
            for (int k = 8; k >= 0; --k)
                insert.bindValue(at + 8 + (8 - k), text(MyHelper::MoneyDigitAt(amount, MyHelper::kMoneyDigitPlaces[k])));
        }
        ok = ok && insert.exec();
    }
    if (!ok)
        ADOHelper::ReportError(QStringLiteral("ExecSql"), QStringLiteral("ESqlStatementError"), insert.lastError().text());
    return ok;
}

bool DeleteNote(const QString& deliveryNo)
{
    // The three deletes run in this order and stop at the first failure; this opens no transaction
    // of its own, so it belongs to the caller's.
    return ADOHelper::ExecStatement(kDeleteSearchText, {deliveryNo})
           && ADOHelper::ExecStatement(QStringLiteral(" delete from tb_DeliveryMain   where DeliveryNO=?\r\n"), {deliveryNo})
           && ADOHelper::ExecStatement(QStringLiteral(" delete from tb_DeliveryDetail where DeliveryNO=?\r\n"),
                                       {deliveryNo});
}

bool SaveNewNote(Note* note, QString* error, QString* warning)
{
    // One write transaction covers the number check, the inserts, the prices, the log row and the
    // counter.
    Transaction transaction(Transaction::Write);
    if (!transaction.isActive()) {
        *error = kSaveFailed + QStringLiteral("\r\r") + transaction.errorText();
        return false;
    }
    // The lock is taken before the number is checked, so two saves cannot both find the same
    // number free.
    if (!MyHelper::LockNumberCounter()) {
        *error = kSaveFailed;
        return false;
    }
    // An empty number, or one stored meanwhile, is replaced by the first free one and written back
    // into *note, so the caller sees the number actually used.
    if (note->deliveryNo.isEmpty() || MyHelper::DeliveryNOExists(note->deliveryNo)) {
        QString number, why;
        if (!MyHelper::FindFreeDeliveryNO(&number, &why)) {
            *error = why;
            return false;
        }
        note->deliveryNo = number;
    }
    // The chain short-circuits at the first failure; none of these steps writes *error, which gets
    // the generic message.
    if (!InsertNoteMain(*note) || !InsertNoteLines(*note) || !takePrices(note->deliveryNo)
        || !NoteLog::Record(note->deliveryNo, NoteLog::kCreated)) {
        *error = kSaveFailed;
        return false;
    }
    // The counter advances while this save still holds the write lock, so no other copy
    // reads it in between (which would skip a number). On a server it is a row of the
    // note's transaction; the embedded file keeps it in Config.ini, outside any
    // transaction, so a refused commit puts the old value back: a refused save does not
    // use up a number.
    const QString before = MyHelper::GetDeliveryNOBeginNum();
    QString why;
    const bool advanced = MyHelper::AdvanceDeliveryNO(&why);
    if (!transaction.commit()) {
        if (advanced && !Storage::NumberSettingInTransaction())
            MyHelper::WriteNumberSetting(QStringLiteral("DeliveryNOBeginNum"), before);
        *error = kSaveFailed + QStringLiteral("\r\r") + transaction.errorText();
        return false;
    }
    // A number that could not advance does not undo the save: the note is committed, and the
    // reason comes back as a warning when one was asked for.
    if (!advanced && warning)
        *warning = why;
    return true;
}

bool SaveOver(const QString& storedNo, const Note& note, QString* error)
{
    Transaction transaction(Transaction::Write);
    if (!transaction.isActive()) {
        *error = QStringLiteral("送货单没有修改，已保存的送货单保持原样。请检查数据库后重试。");
        return false;
    }
    // Voided on another workstation since it was opened: a voided note stays as it is.
    if (IsVoided(storedNo)) {
        *error = VoidedNoEditMessage(storedNo);
        return false;
    }
    // held carries what releasePrices gathered for the stored note to refillPrices, which runs
    // after the replacement rows are in.
    LastPrices::Held held;
    // The stored note is checked, released and deleted by storedNo, then inserted and logged under
    // note.deliveryNo; commit is the last link of the chain.
    if (releasePrices(storedNo, &held) && DeleteNote(storedNo) && InsertNoteMain(note) && InsertNoteLines(note)
        && refillPrices(held) && takePrices(note.deliveryNo) && NoteLog::Record(note.deliveryNo, NoteLog::kChanged)
        && transaction.commit()) {
        Schema::RetryUniqueNumbers();
        return true;
    }
    *error = QStringLiteral("送货单没有修改，已保存的送货单保持原样。请检查数据库后重试。");
    return false;
}

bool MayEditNotes(const QString& power, QString* message)
{
    if (power == MyHelper::kRoleAdmin)
        return true;
    *message = QStringLiteral("只有管理员才能修改送货单：请管理员登录后修改，或作废后重开一张。");
    return false;
}

bool MayDeleteNotes(const QString& power, QString* message)
{
    if (power == MyHelper::kRoleAdmin)
        return true;
    *message = QStringLiteral("只有管理员才能删除送货单！");
    return false;
}

bool SaveOpenedNote(const QString& openedNo, const Note& note, const QString& power, QString* error)
{
    if (!MayEditNotes(power, error))
        return false;
    if (note.deliveryNo.isEmpty()) {
        *error = QStringLiteral("送货单号不能为空！");
        return false;
    }
    // The comparison ignores case, as DeliveryNOExists does, so a note renamed to a case variant
    // of its own number is not treated as a clash.
    if (note.deliveryNo.compare(openedNo, Qt::CaseInsensitive) != 0 && MyHelper::DeliveryNOExists(note.deliveryNo)) {
        *error = QStringLiteral("送货单号“%1”已被另一张送货单使用，不能覆盖。\r\r请双击列表重新打开要修改的送货单。")
                     .arg(note.deliveryNo);
        return false;
    }
    // Permission and number checks all run before SaveOver opens its transaction.
    return SaveOver(note.deliveryNo, note, error);
}

bool MayDeletePrinted(const QStringList& numbers, const QString& power, QString* message)
{
    if (power == MyHelper::kRoleAdmin)
        return true;
    // Admins skip this lookup; for anyone else, any printed number in the list blocks the whole
    // deletion.
    const QStringList printed = NoteLog::PrintedAmong(numbers);
    if (printed.isEmpty())
        return true;
    *message = QStringLiteral("送货单 %1 已经打印过，只有管理员才能删除。\r\r打印过的送货单请改用“作废”。")
                   .arg(printed.mid(0, 5).join(QStringLiteral("、")));
    return false;
}

bool DeleteNotes(const QStringList& numbers, const QString& power, QString* error)
{
    // The printed check comes first, so a non-admin deleting printed notes sees that message; with
    // none printed, MayDeleteNotes still refuses a non-admin.
    if (!MayDeletePrinted(numbers, power, error) || !MayDeleteNotes(power, error))
        return false;
    Transaction transaction(Transaction::Write);
    QSqlQuery main(ADOHelper::Database());
    QSqlQuery detail(ADOHelper::Database());
    QSqlQuery search(ADOHelper::Database());
    // Prepared once: "delete all" may cover a hundred thousand notes.
    bool ok = transaction.isActive() && search.prepare(kDeleteSearchText)
              && main.prepare(QStringLiteral(" delete from tb_DeliveryMain   where DeliveryNO=?\r\n"))
              && detail.prepare(QStringLiteral(" delete from tb_DeliveryDetail where DeliveryNO=?\r\n"));
    QStringList deleted;
    LastPrices::Held held;
    // For each note, its prices are released into the shared held, then the search text, the main
    // row and the lines are deleted, in that order.
    for (int i = 0; ok && i < numbers.size(); ++i) {
        main.bindValue(0, numbers.at(i));
        detail.bindValue(0, numbers.at(i));
        search.bindValue(0, numbers.at(i));
        ok = releasePrices(numbers.at(i), &held) && search.exec() && main.exec() && detail.exec();
        // numRowsAffected of the main delete tells a stored number from one that is already gone.
        if (ok && main.numRowsAffected() > 0)
            deleted << numbers.at(i);
    }
    // Once for all the notes: the customers' next latest notes give the prices back.
    ok = ok && refillPrices(held);
    // Only what was stored is logged as deleted (the list may be out of date).
    ok = ok && NoteLog::Record(deleted, NoteLog::kDeleted);
    if (!ok) {
        // Reports the first of the three queries that carries an error, checking search first.
        const QSqlError e = search.lastError().isValid() ? search.lastError()
                            : main.lastError().isValid() ? main.lastError()
                                                         : detail.lastError();
        ADOHelper::ReportError(QStringLiteral("ExecSql"), QStringLiteral("ESqlStatementError"), e.text());
    }
    // Commit is attempted only when every step succeeded.
    if (ok && transaction.commit()) {
        Schema::RetryUniqueNumbers();
        return true;
    }
    *error = QStringLiteral("送货单没有删除，请检查数据库后重试。");
    return false;
}

bool MayVoidNotes(const QString& power, QString* message)
{
    if (power == MyHelper::kRoleAdmin)
        return true;
    *message = QStringLiteral("只有管理员才能作废送货单！");
    return false;
}

bool MayRestoreNotes(const QString& power, QString* message)
{
    if (power == MyHelper::kRoleAdmin)
        return true;
    *message = QStringLiteral("只有管理员才能恢复作废的送货单！");
    return false;
}

bool IsVoided(const QString& deliveryNo)
{
    // An unknown number gives an empty list, value(0) gives empty text and toInt gives 0, so a
    // missing note counts as not voided.
    return ADOHelper::GetList(QStringLiteral("select Voided from tb_DeliveryMain where DeliveryNO = ?"), {deliveryNo})
               .value(0)
               .toInt()
           != 0;
}

QString VoidedNoEditMessage(const QString& deliveryNo)
{
    return QStringLiteral("送货单 %1 已作废，不能修改。\r\r如需修改，请管理员先恢复该送货单。").arg(deliveryNo);
}

namespace {
// Voids (voided true) or restores one note, flag and log in one transaction.
bool setVoided(const QString& deliveryNo, bool voided, QString* error)
{
    Transaction transaction(Transaction::Write);
    if (!transaction.isActive()) {
        *error = QStringLiteral("数据库忙，请稍后重试。\r\r") + transaction.errorText();
        return false;
    }
    const QStringList stored =
        ADOHelper::GetList(QStringLiteral("select Voided from tb_DeliveryMain where DeliveryNO = ?"), {deliveryNo});
    if (stored.isEmpty()) {
        *error = QStringLiteral("找不到送货单：%1").arg(deliveryNo);
        return false;
    }
    // Voiding a voided note, or restoring one that is not voided, is refused with its own message.
    if ((stored.first().toInt() != 0) == voided) {
        *error = voided ? QStringLiteral("送货单 %1 已经作废。").arg(deliveryNo)
                        : QStringLiteral("送货单 %1 没有作废，无需恢复。").arg(deliveryNo);
        return false;
    }
    LastPrices::Held held;
    // Voiding releases the note's prices before the flag is set and refills from held after it;
    // restoring sets the flag back and then takes the note's prices. The log row and the commit
    // end either chain.
    if ((voided && !releasePrices(deliveryNo, &held))
        || !ADOHelper::ExecUpdate(QStringLiteral("update tb_DeliveryMain set Voided = ? where DeliveryNO = ?"),
                                  {voided ? 1 : 0, deliveryNo})
        || !(voided ? refillPrices(held) : takePrices(deliveryNo)) || !NoteLog::Record(deliveryNo, voided ? NoteLog::kVoided : NoteLog::kRestored) || !transaction.commit()) {
        *error = voided ? QStringLiteral("送货单没有作废，请检查数据库后重试。")
                        : QStringLiteral("送货单没有恢复，请检查数据库后重试。");
        return false;
    }
    return true;
}
} // namespace

bool VoidNote(const QString& deliveryNo, const QString& power, QString* error)
{
    return MayVoidNotes(power, error) && setVoided(deliveryNo, true, error);
}

bool RestoreNote(const QString& deliveryNo, const QString& power, QString* error)
{
    return MayRestoreNotes(power, error) && setVoided(deliveryNo, false, error);
}

bool LoadNote(const QString& deliveryNo, Note* note, bool* readFailed)
{
    // readFailed starts true so that every failed query reports a read failure; it is cleared when
    // the read worked, whether or not a note was found.
    if (readFailed)
        *readFailed = true;
    QSqlQuery main;
    if (!ADOHelper::GetQuery(main,
                             ADOHelper::Lines({QStringLiteral(" select ID, DeliveryNO, DeliveryDate, CustomerName, CustomerRealName,"
                                                              " CustomerPhone, CustomerAddress, TotalMoney, TotalMoneyBig, Remark,"
                                                              " CreateRealName, Voided "),
                                               QStringLiteral(" from tb_DeliveryMain "), QStringLiteral(" where DeliveryNO =?")}),
                             {deliveryNo}))
        return false;
    // An invalid record after a successful query means no note carries this number, so this
    // returns false with readFailed false.
    if (!main.isValid()) {
        if (readFailed)
            *readFailed = false;
        return false;
    }
    // The fields fill a local Note that is copied to *note only after both queries succeed, so a
    // failed read leaves *note as it was.
    Note out;
    out.id = main.value(0).toLongLong();
    out.deliveryNo = main.value(1).toString();
    const QString date = main.value(2).toString();
    // A date text not in this exact format is kept verbatim in storedDateText, with deliveryDate
    // left invalid.
    out.deliveryDate = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!out.deliveryDate.isValid())
        out.storedDateText = date;
    out.customerName = main.value(3).toString();
    out.customerRealName = main.value(4).toString();
    out.customerPhone = main.value(5).toString();
    out.customerAddress = main.value(6).toString();
    Money::FenFromVariant(main.value(7), &out.totalMoney);
    out.totalMoneyBig = main.value(8).toString();
    out.remark = main.value(9).toString();
    out.createRealName = main.value(10).toString();
    out.voided = main.value(11).toInt() != 0;

    QSqlQuery lines;
    if (!ADOHelper::GetQuery(lines,
                             ADOHelper::Lines({QStringLiteral(" select ID, \"index\", Product, ProUnit, Num, Price, SubTotal, Remark "),
                                               QStringLiteral(" from tb_DeliveryDetail "),
                                               QStringLiteral(" where DeliveryNO =?"),
                                               QStringLiteral(" order by ID asc ")}),
                             {deliveryNo}))
        return false;
    // Positioned before the first row so that the loop's first next() reads line one.
    lines.seek(QSql::BeforeFirstRow);
    while (lines.next()) {
        NoteLine line;
        line.id = lines.value(0).toLongLong();
        line.index = lines.value(1).toInt();
        line.product = lines.value(2).toString();
        line.unit = lines.value(3).toString();
        // Stored with two decimals: hundredths and fen read back exactly.
        Money::FenFromVariant(lines.value(4), &line.num);
        Money::FenFromVariant(lines.value(5), &line.price);
        Money::FenFromVariant(lines.value(6), &line.subTotal);
        line.remark = lines.value(7).toString();
        out.lines.append(line);
    }
    *note = out;
    if (readFailed)
        *readFailed = false;
    return true;
}

QVector<QStringList> GridCells(const Note& note)
{
    QVector<QStringList> rows;
    // Six cells per line, in grid order: product, unit, quantity, price, subtotal and remark;
    // index and ID are left out.
    for (const NoteLine& line : note.lines)
        rows.append({line.product, line.unit, Notes::QuantityText(line.num), Money::FormatFen(line.price),
                     Money::FormatFen(line.subTotal), line.remark});
    return rows;
}

} // namespace NoteStore

namespace NoteLog {

namespace {

const QString kStamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Finished prints since the note was last made or deleted under this number.
const QString kPrintCount = QStringLiteral(
    "select count(*) from tb_NoteLog where DeliveryNO = ? and Action = ? and coalesce(Detail, '') <> ? and ID >"
    " (select coalesce(max(ID), 0) from tb_NoteLog where DeliveryNO = ? and (Action = ? or Action = ?))");

QVariantList printCountParams(const QString& deliveryNo)
{
    // The values follow kPrintCount's six placeholders. Worked: log IDs 1 新建, 2 打印, 3 删除, 4 新建, 5
    // 打印 give a max ID of 4 and a count of 1; a NULL detail counts as a finished print.
    return {deliveryNo, kPrinted, kUnfinished, deliveryNo, kCreated, kDeleted};
}

// On a server the log is the server's: every change of a note is logged by its trigger,
// under the account that made it and the server's time, in the note's own transaction;
// prints and exports, which change no row, go through a function that logs only those.
// Nobody may write the log directly.
bool recordOnServer(const QStringList& numbers, const QString& action, const QString& detail)
{
    // Other actions are logged by the server's triggers, so this returns true without writing.
    if (action != kPrinted && action != kExported)
        return true;
    QSqlQuery call(ADOHelper::Database());
    // Prepared once and run once per number, each call passing a one-element array.
    bool ok = call.prepare(QStringLiteral("select pb_log_note(array[?]::text[], ?, ?)"));
    for (int i = 0; ok && i < numbers.size(); ++i) {
        call.bindValue(0, numbers.at(i));
        call.bindValue(1, action);
        call.bindValue(2, ADOHelper::BindableValue(detail));
        ok = call.exec();
    }
    if (!ok)
        ADOHelper::ReportError(QStringLiteral("NoteLog::Record"), QStringLiteral("ESqlStatementError"),
                               call.lastError().text());
    return ok;
}

} // namespace

QString CurrentOperator()
{
    return MyHelper::CurrentRealName.isEmpty() ? QStringLiteral("命令行") : MyHelper::CurrentRealName;
}

bool Record(const QString& deliveryNo, const QString& action, const QString& detail)
{
    return Record(QStringList{deliveryNo}, action, detail);
}

bool Record(const QStringList& numbers, const QString& action, const QString& detail)
{
    // An empty list writes nothing and succeeds, which DeleteNotes relies on when none of its
    // numbers was stored.
    if (numbers.isEmpty())
        return true;
    if (!ADOHelper::IsOpen())
        return false;
    // On a server nothing is inserted here; only prints and exports reach the database from this
    // call.
    if (Storage::NoteLogWrittenByServer())
        return recordOnServer(numbers, action, detail);
    // Operator and time are taken once, so every row of one call carries the same pair.
    const QString who = CurrentOperator();
    const QString when = Clock::Now().toString(kStamp);
    QSqlQuery insert(ADOHelper::Database());
    bool ok = insert.prepare(QStringLiteral(
        "insert into tb_NoteLog (DeliveryNO, Action, Detail, Operator, LogTime) values (?, ?, ?, ?, ?)"));
    // Stops at the first failed insert, which is reported once below.
    for (int i = 0; ok && i < numbers.size(); ++i) {
        const QVariantList values{numbers.at(i), action, detail, who, when};
        for (int v = 0; v < values.size(); ++v)
            insert.bindValue(v, ADOHelper::BindableValue(values.at(v)));
        ok = insert.exec();
    }
    if (!ok)
        ADOHelper::ReportError(QStringLiteral("NoteLog::Record"), QStringLiteral("ESqlStatementError"),
                               insert.lastError().text());
    return ok;
}

bool RecordPrint(const QString& deliveryNo, const QString& detail)
{
    QStringList parts;
    // Counted before this print is written, so the first print has no 补打; a second print with
    // detail A is logged as 补打，A.
    if (PrintCount(deliveryNo) > 0)
        parts << kReprint;
    if (!detail.isEmpty())
        parts << detail;
    return Record(deliveryNo, kPrinted, parts.join(QStringLiteral("，")));
}

bool RecordExport(const QString& deliveryNo, const QString& detail) { return Record(deliveryNo, kExported, detail); }

int PrintCount(const QString& deliveryNo)
{
    return ADOHelper::GetList(kPrintCount, printCountParams(deliveryNo)).value(0).toInt();
}

QStringList PrintedAmong(const QStringList& numbers)
{
    QStringList printed;
    // An empty list or a closed database returns no numbers, which MayDeletePrinted takes as
    // nothing printed.
    if (numbers.isEmpty() || !ADOHelper::IsOpen())
        return printed;
    // Past the data layer's seam: a server session that is gone is reopened here too,
    // once, and the number asked again.
    bool reopened = false;
    QSqlQuery query(ADOHelper::Database());
    if (!query.prepare(kPrintCount)) {
        if (!ADOHelper::ReopenAfterFailedRead(query.lastError()))
            return printed;
        reopened = true;
        query = QSqlQuery(ADOHelper::Database());
        if (!query.prepare(kPrintCount))
            return printed;
    }
    for (int i = 0; i < numbers.size(); ++i) {
        const QVariantList values = printCountParams(numbers.at(i));
        for (int v = 0; v < values.size(); ++v)
            query.bindValue(v, values.at(v));
        if (!query.exec()) {
            // After the one reopen, or when reopening fails, the number is skipped and counts as
            // not printed.
            if (reopened || !ADOHelper::ReopenAfterFailedRead(query.lastError()))
                continue;
            reopened = true;
            query = QSqlQuery(ADOHelper::Database());
            if (!query.prepare(kPrintCount))
                return printed;
            // Stepping i back makes the loop ask the same number again on the new query.
            --i;
            continue;
        }
        if (query.next() && query.value(0).toInt() > 0)
            printed << numbers.at(i);
        // finish releases the result before the same query runs for the next number.
        query.finish();
    }
    return printed;
}

QVector<Entry> EntriesOf(const QString& deliveryNo)
{
    QVector<Entry> entries;
    QSqlQuery query;
    // A failed read returns no entries.
    if (!ADOHelper::GetQuery(query,
                             QStringLiteral("select DeliveryNO, Action, Detail, Operator, LogTime from tb_NoteLog"
                                            " where DeliveryNO = ? order by ID"),
                             {deliveryNo}))
        return entries;
    // Positioned before the first row so that next() reads the oldest entry first.
    query.seek(QSql::BeforeFirstRow);
    while (query.next())
        entries.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString(), query.value(4).toString()});
    return entries;
}

} // namespace NoteLog
