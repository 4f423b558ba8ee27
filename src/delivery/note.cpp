/*
 * Turns a note as typed in the editor into a checked Note, and keeps the delivery number scheme: a
 * custom prefix, an optional date part and a running number held in the number settings.
 * CollectNote fills in amounts the editor did not show and checks every line with checkLine. It
 * rejects the note with one message listing all problems, so a note it returns has each amount
 * equal to quantity × price and a total equal to their sum. The number helpers compose a number
 * from the three settings without moving it. AdvanceDeliveryNO and FindFreeDeliveryNO write the
 * running number back.
 */
#include "delivery/note.h"

#include "core/adohelper.h"
#include "core/clock.h"
#include "core/datafolder.h"
#include "core/money.h"
#include "core/storage.h"

#include <QSqlQuery>
#include <QStringList>
#include <limits>
#include <tuple>

namespace {

QString lineProblem(int line, const QString& what, const QString& text, Money::Status status)
{
    // Empty text is reported as empty and OutOfRange as out of range; every other status reads as
    // not a valid number.
    if (text.isEmpty())
        return QStringLiteral("第%1行：%2为空").arg(line).arg(what);
    if (status == Money::Status::OutOfRange)
        return QStringLiteral("第%1行：%2“%3”超出范围").arg(line).arg(what, text);
    return QStringLiteral("第%1行：%2“%3”不是有效的数字").arg(line).arg(what, text);
}

// The amount of a line as the editor computes it while typing: empty when the quantity
// or the price is missing, no number, or the product is out of range.
QString computedAmount(const QString& quantityText, const QString& priceText)
{
    Money::Decimal quantity, price;
    qint64 amount = 0;
    if (quantityText.isEmpty() || priceText.isEmpty() || Money::ParseDecimal(quantityText, &quantity) != Money::Status::Ok
        || Money::ParseDecimal(priceText, &price) != Money::Status::Ok
        || Money::LineAmount(quantity, price, &amount) != Money::Status::Ok)
        return QString();
    return Money::FormatFen(amount);
}

// One line checked into *line; false with its problems appended.
bool checkLine(const DraftLine& draft, const QString& amountText, NoteLine* line, QStringList* problems)
{
    const int row = draft.row;
    const QString quantityText = draft.quantity.trimmed();
    const QString priceText = draft.price.trimmed();
    Money::Decimal quantity, price;
    const Money::Status qs = Money::ParseDecimal(quantityText, &quantity);
    const Money::Status ps = Money::ParseDecimal(priceText, &price);
    qint64 num = 0, unitPrice = 0, amount = 0, product = 0;
    bool ok = true;
    // A figure that parses but that ToFen cannot hold in hundredths has an Ok status of its own,
    // so it is reported as out of range.
    if (qs != Money::Status::Ok || Money::ToFen(quantity, &num) != Money::Status::Ok) {
        *problems << lineProblem(row, QStringLiteral("数量"), quantityText,
                                 qs == Money::Status::Ok ? Money::Status::OutOfRange : qs);
        ok = false;
    }
    if (ps != Money::Status::Ok || Money::ToFen(price, &unitPrice) != Money::Status::Ok) {
        *problems << lineProblem(row, QStringLiteral("单价"), priceText,
                                 ps == Money::Status::Ok ? Money::Status::OutOfRange : ps);
        ok = false;
    }
    // Stored with two decimals, a quantity or price typed non-zero must not become 0:
    // the line would print as nothing delivered, or delivered for nothing.
    for (const auto& [name, typed, decimal, fen] :
         {std::tuple<QString, QString, Money::Decimal, qint64>{QStringLiteral("数量"), quantityText, quantity, num},
          std::tuple<QString, QString, Money::Decimal, qint64>{QStringLiteral("单价"), priceText, price, unitPrice}}) {
        if (ok && decimal.digits != 0 && fen == 0) {
            *problems << QStringLiteral("第%1行：%2“%3”按两位小数保存会成为 0，请至少填 0.01").arg(row).arg(name, typed);
            ok = false;
        }
    }
    if (ok && Money::LineAmount(quantity, price, &product) != Money::Status::Ok) {
        *problems << QStringLiteral("第%1行：金额超出范围").arg(row);
        ok = false;
    }
    // The amount is parsed in every case but reported only when the figures passed, so a line with
    // a bad figure is not named again for its amount.
    const Money::Status as = Money::ParseFen(amountText, &amount);
    if (ok && as != Money::Status::Ok) {
        *problems << lineProblem(row, QStringLiteral("金额"), amountText, as);
        ok = false;
    }
    // The paper shows the stored quantity, price and amount: they must multiply out.
    if (ok && amount != product) {
        *problems << QStringLiteral("第%1行：金额“%2”与数量 × 单价（%3 × %4 = %5）不符")
                         .arg(row)
                         .arg(amountText, Money::FormatFen(num), Money::FormatFen(unitPrice), Money::FormatFen(product));
        ok = false;
    }
    if (!ok)
        return false;
    // Only a line that passed every check is filled. The texts are trimmed and the subtotal is the
    // product, which equals the typed amount by now.
    line->product = draft.product.trimmed();
    line->unit = draft.unit.trimmed();
    line->remark = draft.remark.trimmed();
    line->num = num;
    line->price = unitPrice;
    line->subTotal = product;
    return true;
}

} // namespace

QString Note::dateText() const
{
    // An invalid date falls back to the text the date was stored as.
    return deliveryDate.isValid() ? deliveryDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : storedDateText;
}

namespace Notes {

bool CollectNote(const NoteDraft& draft, Note* note, QString* message)
{
    // The amounts as shown, or as the editor would show them.
    QVector<QString> amounts;
    qint64 computedTotal = 0;
    for (const DraftLine& line : draft.lines) {
        // A null shownAmount means the editor showed none, so it is computed as the editor would.
        // An empty but non-null one stays empty, and the line counts as having no amount.
        const QString amount = line.shownAmount.isNull() ? computedAmount(line.quantity.trimmed(), line.price.trimmed())
                                                         : line.shownAmount.trimmed();
        amounts << amount;
        qint64 fen = 0;
        // An amount that does not parse adds nothing here; checkLine names it below.
        if (!amount.isEmpty() && Money::ParseFen(amount, &fen) == Money::Status::Ok)
            computedTotal += fen;
    }
    // Without a shown total, the sum just computed is the total.
    const QString totalText = draft.totalMoney.isNull() ? Money::FormatFen(computedTotal) : draft.totalMoney;
    qint64 total = 0;
    const Money::Status totalStatus = Money::ParseFen(totalText, &total);
    if (totalStatus == Money::Status::OutOfRange || (totalStatus == Money::Status::Ok && qAbs(total) > Money::kMaxFen)) {
        *message = QStringLiteral("总金额超出范围，最大为 %1。\r\r送货单没有保存！").arg(Money::FormatFen(Money::kMaxFen));
        return false;
    }
    if (totalStatus != Money::Status::Ok) {
        *message = QStringLiteral("总金额“%1”不是有效的数字，送货单没有保存！").arg(totalText);
        return false;
    }
    // A zero total is rejected whether every line is empty or the amounts cancel out.
    if (total == 0) {
        *message = QStringLiteral("总金额不能为: ") + Money::FormatFen(total) + QStringLiteral("\r\r")
                   + QStringLiteral("无送货单内容可保存！");
        return false;
    }

    Note out;
    out.deliveryNo = draft.deliveryNo;
    out.deliveryDate = QDateTime(draft.deliveryDate, draft.deliveryTime);
    // Stored without the blanks around it, as receipts, statements and balances look
    // the customer up: "何记 " and "何记" are one customer.
    out.customerName = draft.customerName.trimmed();
    out.customerRealName = draft.customerRealName;
    out.customerPhone = draft.customerPhone;
    out.customerAddress = draft.customerAddress;
    out.remark = draft.remark;
    out.createRealName = draft.createRealName;

    QStringList problems;
    qint64 sum = 0;
    // amounts is indexed like draft.lines. A line without an amount is skipped, and is named as a
    // problem only when it holds both a quantity and a price.
    for (int i = 0; i < draft.lines.size(); ++i) {
        const DraftLine& line = draft.lines.at(i);
        const QString& amountText = amounts.at(i);
        if (amountText.isEmpty()) {
            // A line with a quantity and a price but no amount could not be computed (a
            // figure too long or too large): it is named, never left out of the note.
            if (!line.quantity.trimmed().isEmpty() && !line.price.trimmed().isEmpty())
                problems << QStringLiteral("第%1行：数量“%2”乘单价“%3”无法算出金额（数字过长或超出范围）")
                                .arg(line.row)
                                .arg(line.quantity.trimmed(), line.price.trimmed());
            continue;
        }
        NoteLine stored;
        if (!checkLine(line, amountText, &stored, &problems))
            continue;
        stored.index = int(out.lines.size()) + 1;
        sum += stored.subTotal;
        out.lines.append(stored);
    }
    // One bad line rejects the whole note, and every problem found is listed at once.
    if (!problems.isEmpty()) {
        *message = QStringLiteral("下列明细的数量或单价有误，请改正后再保存：\r\r") + problems.join(QLatin1Char('\r'));
        return false;
    }
    // The total printed is the sum of the amounts printed above it.
    if (sum != total) {
        *message = QStringLiteral("总金额“%1”与明细金额合计 %2 不符，送货单没有保存！").arg(totalText, Money::FormatFen(sum));
        return false;
    }
    out.totalMoney = total;
    // The stored capitals use the per-place form, whatever CapitalStyle is configured.
    out.totalMoneyBig = MyHelper::MoneyToCapitals(total);
    *note = out;
    return true;
}

QString QuantityText(qint64 hundredths)
{
    QString text = Money::FormatFen(hundredths);
    // For 150 hundredths, 1.50 becomes 1.5. For 200, 2.00 becomes 2. and then 2, and 0.00 becomes
    // 0.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString CapitalsOfTotalText(const QString& totalText)
{
    qint64 fen = 0;
    const QString capitals =
        Money::ParseFen(totalText, &fen) == Money::Status::Ok ? MyHelper::MoneyToCapitals(fen) : QString();
    // A total that does not parse and one beyond the capital range show the same label.
    return capitals.isEmpty() ? QStringLiteral("超出金额上限") : capitals;
}

} // namespace Notes

namespace {
const QString kMain = QStringLiteral("Main");
const QString kPreCustom = QStringLiteral("DeliveryNOPreCustom");
const QString kPreDate = QStringLiteral("DeliveryNOPreDate");
const QString kBeginNum = QStringLiteral("DeliveryNOBeginNum");

// Searching past this many taken numbers means the scheme is pointed at a region
// that is full; the operator has to choose another start.
constexpr int kSearchLimit = 1000000;
}

namespace MyHelper {

namespace NoteNumber {

// Two digits each of year, month and day.
QString DatePart(const QDate& date) { return date.toString(QStringLiteral("yyMMdd")); }

bool DatePrefixOn(const QString& storedFlag)
{
    bool ok = false;
    const bool on = IniHelper::ParseBoolText(storedFlag, &ok);
    // Only a flag that parses as true turns the date part on; an unreadable flag counts as off.
    return ok && on;
}

bool IsRunningNumber(const QString& running)
{
    if (running.isEmpty())
        return false;
    for (QChar c : running)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // After the digit check, toLongLong rejects digit runs too long for qint64.
    bool ok = false;
    running.toLongLong(&ok);
    return ok;
}

bool Advance(const QString& running, QString* next)
{
    if (!IsRunningNumber(running))
        return false;
    const qint64 value = running.toLongLong();
    // The largest qint64 cannot grow; BadRunningNumberMessage then reports it as at its maximum.
    if (value == std::numeric_limits<qint64>::max())
        return false;
    *next = QStringLiteral("%1").arg(value + 1, int(running.size()), 10, QLatin1Char('0'));
    return true;
}

QString Compose(const QString& prefix, bool withDate, const QDate& date, const QString& running)
{
    return prefix + (withDate ? DatePart(date) : QString()) + running;
}

QString BadRunningNumberMessage(const QString& running)
{
    QString why;
    // All digits that fit can only be bad here because Advance refused them at the maximum.
    if (running.isEmpty())
        why = QStringLiteral("起始数为空");
    else if (IsRunningNumber(running))
        why = QStringLiteral("起始数“%1”已到最大值").arg(running);
    else
        why = QStringLiteral("起始数“%1”不是数字").arg(running);
    return QStringLiteral("无法生成送货单号：") + why + QStringLiteral("。\r\r")
           + QStringLiteral("请在“送货单号”窗口（基础资料 → 送货单号）中设置自定义起始数（只能是数字）。");
}

} // namespace NoteNumber

QString ReadNumberSetting(const QString& key) { return Storage::ReadNumberSetting(key); }

bool WriteNumberSetting(const QString& key, const QString& value) { return Storage::WriteNumberSetting(key, value); }

NumberScheme LoadNumberScheme()
{
    NumberScheme scheme;
    scheme.custom = ReadNumberSetting(kPreCustom);
    // An empty prefix counts as off, and SaveNumberScheme writes an empty prefix when the prefix
    // is off.
    scheme.customOn = !scheme.custom.isEmpty();
    scheme.dateOn = NoteNumber::DatePrefixOn(ReadNumberSetting(kPreDate));
    scheme.beginNum = ReadNumberSetting(kBeginNum);
    return scheme;
}

bool SaveNumberScheme(const NumberScheme& scheme)
{
    // All three writes run even when one fails; the result is true only when each one succeeded.
    const bool custom = WriteNumberSetting(kPreCustom, scheme.customOn ? scheme.custom.trimmed() : QString());
    const bool date = WriteNumberSetting(kPreDate, scheme.dateOn ? QStringLiteral("-1") : QStringLiteral("0"));
    const bool begin = WriteNumberSetting(kBeginNum, scheme.beginNum.trimmed());
    return custom && date && begin;
}

QString PreviewNumber(const NumberScheme& scheme, const QString& datePart)
{
    // The date part is passed in and each piece is trimmed, so a scheme that is not yet saved can
    // be previewed.
    return (scheme.customOn ? scheme.custom.trimmed() : QString()) + (scheme.dateOn ? datePart.trimmed() : QString())
           + scheme.beginNum.trimmed();
}

bool LockNumberCounter()
{
    // Inside the saving transaction: every workstation that saves a new note waits
    // here until the one before it has committed.
    return Storage::LockNumberSetting(kBeginNum);
}

QString GetDeliveryNOBeginNum() { return ReadNumberSetting(kBeginNum); }

bool GetNextDeliveryNO(QString* number, QString* error)
{
    // Only reads: two calls give the same number until AdvanceDeliveryNO moves the running number.
    const QString running = GetDeliveryNOBeginNum();
    if (!NoteNumber::IsRunningNumber(running)) {
        if (error)
            *error = NoteNumber::BadRunningNumberMessage(running);
        number->clear();
        return false;
    }
    *number = NoteNumber::Compose(ReadNumberSetting(kPreCustom), NoteNumber::DatePrefixOn(ReadNumberSetting(kPreDate)),
                                  Clock::Now().date(), running);
    return true;
}

QString GetNextDeliveryNO()
{
    QString number;
    // The error text is dropped; a bad running number gives an empty number.
    GetNextDeliveryNO(&number, nullptr);
    return number;
}

bool AdvanceDeliveryNO(QString* error)
{
    const QString running = GetDeliveryNOBeginNum();
    QString next;
    if (!NoteNumber::Advance(running, &next)) {
        if (error)
            *error = NoteNumber::BadRunningNumberMessage(running);
        return false;
    }
    // When the write fails, the stored running number stays as it was.
    if (!WriteNumberSetting(kBeginNum, next)) {
        if (error)
            *error = QStringLiteral("无法保存送货单号的起始数，起始数没有增加。");
        return false;
    }
    return true;
}

bool DeliveryNOExists(const QString& number)
{
    return ADOHelper::Exists(QStringLiteral("tb_DeliveryMain"), QStringLiteral("DeliveryNO"), number, true);
}

bool FindFreeDeliveryNO(QString* number, QString* error)
{
    QString running = GetDeliveryNOBeginNum();
    if (!NoteNumber::IsRunningNumber(running)) {
        if (error)
            *error = NoteNumber::BadRunningNumberMessage(running);
        return false;
    }
    const QString prefix = ReadNumberSetting(kPreCustom);
    const bool withDate = NoteNumber::DatePrefixOn(ReadNumberSetting(kPreDate));
    // The date is taken once, so every candidate of one search uses the same date.
    const QDate today = Clock::Now().date();
    const QString stored = running;
    // Each taken candidate moves the running number by one, for at most kSearchLimit tries. With
    // prefix A and running 0007, if A0007 and A0008 exist, the result is A0009 and 0009 is stored.
    for (int i = 0; i < kSearchLimit; ++i) {
        const QString candidate = NoteNumber::Compose(prefix, withDate, today, running);
        if (!DeliveryNOExists(candidate)) {
            // The setting is written only when the search moved. The number returned is the stored
            // running number itself, not advanced past here.
            if (running != stored && !WriteNumberSetting(kBeginNum, running)) {
                if (error)
                    *error = QStringLiteral("无法保存送货单号的起始数，起始数没有更新。");
                return false;
            }
            *number = candidate;
            return true;
        }
        QString next;
        if (!NoteNumber::Advance(running, &next)) {
            if (error)
                *error = NoteNumber::BadRunningNumberMessage(running);
            return false;
        }
        running = next;
    }
    if (error)
        *error = QStringLiteral("从起始数“%1”往后的送货单号都已被使用。\r\r请在“送货单号”窗口（基础资料 → 送货单号）中重新设置。")
                     .arg(stored);
    return false;
}

} // namespace MyHelper
