#include "delivery/notestore.h"

#include "core/adohelper.h"
#include "core/dbengine.h"
#include "core/myhelper.h"
#include "core/notesearch.h"
#include "core/notelog.h"
#include "core/schema.h"
#include "core/transaction.h"
#include "delivery/money.h"
#include "delivery/moneytext.h"
#include "delivery/notelinesmodel.h"
#include "delivery/notenumber.h"

#include <QSqlError>
#include <QSqlQuery>
#include <tuple>

namespace {

QString lineProblem(int line, const QString& what, const QString& text, Money::Status status)
{
    if (text.isEmpty())
        return QStringLiteral("第%1行：%2为空").arg(line).arg(what);
    if (status == Money::Status::OutOfRange)
        return QStringLiteral("第%1行：%2“%3”超出范围").arg(line).arg(what, text);
    return QStringLiteral("第%1行：%2“%3”不是有效的数字").arg(line).arg(what, text);
}

// Text columns hold the empty text, never NULL.
QVariant text(const QString& value) { return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value); }

// Before the note itself, while its number still leads to its key.
const QString kDeleteSearchText = QStringLiteral(
    " delete from tb_NoteSearch where NoteID in (select ID from tb_DeliveryMain where DeliveryNO=?)");

const QString kSaveFailed = QStringLiteral("送货单没有保存，请检查数据库后重试。");

} // namespace

namespace NoteStore {

bool CollectNote(const NoteInput& input, DeliveryNote* note, QString* message)
{
    qint64 total = 0;
    const Money::Status totalStatus = Money::ParseFen(input.totalMoney, &total);
    if (totalStatus == Money::Status::OutOfRange) {
        *message = QStringLiteral("总金额超出范围，最大为 %1。\r\r送货单没有保存！").arg(Money::FormatFen(Money::kMaxFen));
        return false;
    }
    if (totalStatus != Money::Status::Ok) {
        *message = QStringLiteral("总金额“%1”不是有效的数字，送货单没有保存！").arg(input.totalMoney);
        return false;
    }
    if (total == 0) {
        *message = QStringLiteral("总金额不能为: ") + Money::FormatFen(total) + QStringLiteral("\r\r")
                   + QStringLiteral("无送货单内容可保存！");
        return false;
    }

    DeliveryNote out;
    out.deliveryNo = input.deliveryNo;
    out.deliveryDate = input.deliveryDate.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                       + input.deliveryTime.toString(QStringLiteral("HH:mm:ss"));
    // Stored without the blanks around it, as receipts, statements and balances look
    // the customer up: "何记 " and "何记" are one customer.
    out.customerName = input.customerName.trimmed();
    out.customerRealName = input.customerRealName;
    out.customerPhone = input.customerPhone;
    out.customerAddress = input.customerAddress;
    out.totalMoney = Money::FormatFen(total);
    out.totalMoneyBig = input.totalMoneyBig;
    out.remark = input.remark;
    out.createRealName = input.createRealName;

    QStringList problems;
    const NoteLinesModel& grid = *input.lines;
    for (int row = 0; row < NoteLinesModel::kLineCount; ++row) {
        const QString amountText = grid.cell(row, NoteLinesModel::ColAmount).trimmed();
        const int line = row + 1;
        const QString quantityText = grid.cell(row, NoteLinesModel::ColQuantity).trimmed();
        const QString priceText = grid.cell(row, NoteLinesModel::ColPrice).trimmed();
        if (amountText.isEmpty()) {
            // A line with a quantity and a price but no amount could not be computed (a
            // figure too long or too large): it is named, never left out of the note.
            if (!quantityText.isEmpty() && !priceText.isEmpty())
                problems << QStringLiteral("第%1行：数量“%2”乘单价“%3”无法算出金额（数字过长或超出范围）")
                                .arg(line)
                                .arg(quantityText, priceText);
            continue;
        }
        Money::Decimal quantity, price;
        const Money::Status qs = Money::ParseDecimal(quantityText, &quantity);
        const Money::Status ps = Money::ParseDecimal(priceText, &price);
        qint64 num = 0, unitPrice = 0, amount = 0, product = 0;
        bool ok = true;
        if (qs != Money::Status::Ok || Money::ToFen(quantity, &num) != Money::Status::Ok) {
            problems << lineProblem(line, QStringLiteral("数量"), quantityText,
                                    qs == Money::Status::Ok ? Money::Status::OutOfRange : qs);
            ok = false;
        }
        if (ps != Money::Status::Ok || Money::ToFen(price, &unitPrice) != Money::Status::Ok) {
            problems << lineProblem(line, QStringLiteral("单价"), priceText,
                                    ps == Money::Status::Ok ? Money::Status::OutOfRange : ps);
            ok = false;
        }
        // Stored with two decimals, a quantity or price typed non-zero must not become 0:
        // the line would print as nothing delivered, or delivered for nothing.
        for (const auto& [name, typed, decimal, fen] :
             {std::tuple<QString, QString, Money::Decimal, qint64>{QStringLiteral("数量"), quantityText, quantity, num},
              std::tuple<QString, QString, Money::Decimal, qint64>{QStringLiteral("单价"), priceText, price, unitPrice}}) {
            if (ok && decimal.digits != 0 && fen == 0) {
                problems << QStringLiteral("第%1行：%2“%3”按两位小数保存会成为 0，请至少填 0.01").arg(line).arg(name, typed);
                ok = false;
            }
        }
        if (ok && Money::LineAmount(quantity, price, &product) != Money::Status::Ok) {
            problems << QStringLiteral("第%1行：金额超出范围").arg(line);
            ok = false;
        }
        const Money::Status as = Money::ParseFen(amountText, &amount);
        if (ok && as != Money::Status::Ok) {
            problems << lineProblem(line, QStringLiteral("金额"), amountText, as);
            ok = false;
        }
        // The paper shows the stored quantity, price and amount: they must multiply out.
        if (ok && amount != product) {
            problems << QStringLiteral("第%1行：金额“%2”与数量 × 单价（%3 × %4 = %5）不符")
                            .arg(line)
                            .arg(amountText, Money::FormatFen(num), Money::FormatFen(unitPrice), Money::FormatFen(product));
            ok = false;
        }
        if (!ok)
            continue;
        StoredLine stored;
        stored.index = int(out.lines.size()) + 1;
        stored.product = grid.cell(row, NoteLinesModel::ColProduct).trimmed();
        stored.unit = grid.cell(row, NoteLinesModel::ColUnit).trimmed();
        stored.price = Money::FormatFen(unitPrice);
        stored.num = Money::FormatFen(num);
        stored.subTotal = Money::FormatFen(amount);
        stored.remark = grid.cell(row, NoteLinesModel::ColRemark).trimmed();
        out.lines.append(stored);
    }
    if (!problems.isEmpty()) {
        *message = QStringLiteral("下列明细的数量或单价有误，请改正后再保存：\r\r") + problems.join(QLatin1Char('\r'));
        return false;
    }
    *note = out;
    return true;
}

bool InsertNoteMain(const DeliveryNote& note)
{
    if (!ADOHelper::ExecInsert(
            ADOHelper::Lines({QStringLiteral(" insert into tb_DeliveryMain "),
                              QStringLiteral(" (DeliveryNO, DeliveryDate, CustomerName, CustomerRealName, CustomerPhone,"
                                             " CustomerAddress, TotalMoney, TotalMoneyBig, Remark, CreateRealName) "),
                              QStringLiteral(" values( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")}),
            {note.deliveryNo, note.deliveryDate, note.customerName, note.customerRealName, note.customerPhone,
             note.customerAddress, note.totalMoney, note.totalMoneyBig, note.remark, note.createRealName}))
        return false;
    // The note list's search box finds the note by this text.
    NoteSearch::NoteTexts texts{note.deliveryNo, note.customerName,    note.customerRealName, note.customerPhone,
                                note.customerAddress, note.remark, note.totalMoney, {}, {}};
    for (const StoredLine& line : note.lines) {
        texts.products << line.product;
        texts.lineRemarks << line.remark;
    }
    QString error;
    if (NoteSearch::WriteFor(ADOHelper::Database(), note.deliveryNo, NoteSearch::Compose(texts), &error))
        return true;
    ADOHelper::ReportError(QStringLiteral("ExecSql"), QStringLiteral("ESqlStatementError"), error);
    return false;
}

bool InsertNoteLines(const DeliveryNote& note)
{
    if (note.lines.isEmpty())
        return true;
    if (!ADOHelper::IsOpen()) {
        ADOHelper::ReportError(QStringLiteral("ExecSql"), QStringLiteral("EDatabaseConnectionError"),
                               QStringLiteral("数据库未打开。"));
        return false;
    }
    // One statement prepared for all the lines of the note.
    QSqlQuery insert(ADOHelper::Database());
    bool ok = insert.prepare(ADOHelper::Lines(
        {QStringLiteral(" insert into tb_DeliveryDetail "),
         QStringLiteral(" (\"index\", DeliveryNO, Product, ProUnit, Price, Num, SubTotal, Remark,"
                        " Money9, Money8, Money7, Money6, Money5, Money4, Money3, Money2, Money1) "),
         QStringLiteral(" values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")}));
    for (int i = 0; ok && i < note.lines.size(); ++i) {
        const StoredLine& line = note.lines.at(i);
        const QVariantList values{line.index,      text(note.deliveryNo), text(line.product), text(line.unit),
                                  line.price,      line.num,              line.subTotal,      text(line.remark)};
        for (int v = 0; v < values.size(); ++v)
            insert.bindValue(v, values.at(v));
        for (int k = 8; k >= 0; --k)
            insert.bindValue(8 + (8 - k), text(MyHelper::MoneyDigitAt(line.subTotal, MyHelper::kMoneyDigitPlaces[k])));
        ok = insert.exec();
    }
    if (!ok)
        ADOHelper::ReportError(QStringLiteral("ExecSql"), QStringLiteral("ESqlStatementError"), insert.lastError().text());
    return ok;
}

bool DeleteNote(const QString& deliveryNo)
{
    return ADOHelper::ExecStatement(kDeleteSearchText, {deliveryNo})
           && ADOHelper::ExecStatement(QStringLiteral(" delete from tb_DeliveryMain   where DeliveryNO=?\r\n"), {deliveryNo})
           && ADOHelper::ExecStatement(QStringLiteral(" delete from tb_DeliveryDetail where DeliveryNO=?\r\n"),
                                       {deliveryNo});
}

bool SaveNew(const DeliveryNote& note, QString* error)
{
    Transaction transaction(Transaction::Write);
    if (transaction.isActive() && InsertNoteMain(note) && InsertNoteLines(note)
        && NoteLog::Record(note.deliveryNo, NoteLog::kCreated) && transaction.commit())
        return true;
    *error = kSaveFailed;
    return false;
}

bool SaveNewNote(DeliveryNote* note, QString* error, QString* warning)
{
    Transaction transaction(Transaction::Write);
    if (!transaction.isActive()) {
        *error = kSaveFailed + QStringLiteral("\r\r") + transaction.errorText();
        return false;
    }
    if (!MyHelper::LockNumberCounter()) {
        *error = kSaveFailed;
        return false;
    }
    if (note->deliveryNo.isEmpty() || MyHelper::DeliveryNOExists(note->deliveryNo)) {
        QString number, why;
        if (!MyHelper::FindFreeDeliveryNO(&number, &why)) {
            *error = why;
            return false;
        }
        note->deliveryNo = number;
    }
    if (!InsertNoteMain(*note) || !InsertNoteLines(*note) || !NoteLog::Record(note->deliveryNo, NoteLog::kCreated)) {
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
        if (advanced && !DbEngine::IsServer())
            MyHelper::WriteNumberSetting(QStringLiteral("DeliveryNOBeginNum"), before);
        *error = kSaveFailed + QStringLiteral("\r\r") + transaction.errorText();
        return false;
    }
    if (!advanced && warning)
        *warning = why;
    return true;
}

bool SaveOver(const QString& storedNo, const DeliveryNote& note, QString* error)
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
    if (DeleteNote(storedNo) && InsertNoteMain(note) && InsertNoteLines(note)
        && NoteLog::Record(note.deliveryNo, NoteLog::kChanged) && transaction.commit()) {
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

bool SaveOpenedNote(const QString& openedNo, const DeliveryNote& note, const QString& power, QString* error)
{
    if (!MayEditNotes(power, error))
        return false;
    if (note.deliveryNo.isEmpty()) {
        *error = QStringLiteral("送货单号不能为空！");
        return false;
    }
    if (note.deliveryNo.compare(openedNo, Qt::CaseInsensitive) != 0 && MyHelper::DeliveryNOExists(note.deliveryNo)) {
        *error = QStringLiteral("送货单号“%1”已被另一张送货单使用，不能覆盖。\r\r请双击列表重新打开要修改的送货单。")
                     .arg(note.deliveryNo);
        return false;
    }
    return SaveOver(note.deliveryNo, note, error);
}

bool MayDeletePrinted(const QStringList& numbers, const QString& power, QString* message)
{
    if (power == MyHelper::kRoleAdmin)
        return true;
    const QStringList printed = NoteLog::PrintedAmong(numbers);
    if (printed.isEmpty())
        return true;
    *message = QStringLiteral("送货单 %1 已经打印过，只有管理员才能删除。\r\r打印过的送货单请改用“作废”。")
                   .arg(printed.mid(0, 5).join(QStringLiteral("、")));
    return false;
}

bool DeleteNotes(const QStringList& numbers, const QString& power, QString* error)
{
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
    for (int i = 0; ok && i < numbers.size(); ++i) {
        main.bindValue(0, numbers.at(i));
        detail.bindValue(0, numbers.at(i));
        search.bindValue(0, numbers.at(i));
        ok = search.exec() && main.exec() && detail.exec();
        if (ok && main.numRowsAffected() > 0)
            deleted << numbers.at(i);
    }
    // Only what was stored is logged as deleted (the list may be out of date).
    ok = ok && NoteLog::Record(deleted, NoteLog::kDeleted);
    if (!ok) {
        const QSqlError e = search.lastError().isValid() ? search.lastError()
                            : main.lastError().isValid() ? main.lastError()
                                                         : detail.lastError();
        ADOHelper::ReportError(QStringLiteral("ExecSql"), QStringLiteral("ESqlStatementError"), e.text());
    }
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
    if ((stored.first().toInt() != 0) == voided) {
        *error = voided ? QStringLiteral("送货单 %1 已经作废。").arg(deliveryNo)
                        : QStringLiteral("送货单 %1 没有作废，无需恢复。").arg(deliveryNo);
        return false;
    }
    if (!ADOHelper::ExecUpdate(QStringLiteral("update tb_DeliveryMain set Voided = ? where DeliveryNO = ?"),
                               {voided ? 1 : 0, deliveryNo})
        || !NoteLog::Record(deliveryNo, voided ? NoteLog::kVoided : NoteLog::kRestored) || !transaction.commit()) {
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

QVector<QStringList> LoadLines(const QString& deliveryNo)
{
    QVector<QStringList> rows;
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query,
                             ADOHelper::Lines({QStringLiteral(" select Product, ProUnit, Num, Price, SubTotal, Remark "),
                                               QStringLiteral(" from tb_DeliveryDetail "),
                                               QStringLiteral(" where DeliveryNO =?"),
                                               QStringLiteral(" order by ID asc ")}),
                             {deliveryNo}))
        return rows;
    query.seek(QSql::BeforeFirstRow);
    while (query.next()) {
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                     Money::TwoDecimals(query.value(3)), Money::TwoDecimals(query.value(4)),
                     query.value(5).toString()});
    }
    return rows;
}

} // namespace NoteStore
