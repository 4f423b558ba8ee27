#include "delivery/note.h"

#include "core/money.h"

#include <QStringList>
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
    return deliveryDate.isValid() ? deliveryDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : storedDateText;
}

namespace Notes {

bool CollectNote(const NoteDraft& draft, Note* note, QString* message)
{
    // The amounts as shown, or as the editor would show them.
    QVector<QString> amounts;
    qint64 computedTotal = 0;
    for (const DraftLine& line : draft.lines) {
        const QString amount = line.shownAmount.isNull() ? computedAmount(line.quantity.trimmed(), line.price.trimmed())
                                                         : line.shownAmount.trimmed();
        amounts << amount;
        qint64 fen = 0;
        if (!amount.isEmpty() && Money::ParseFen(amount, &fen) == Money::Status::Ok)
            computedTotal += fen;
    }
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
    out.totalMoneyBig = MyHelper::MoneyToCapitals(total);
    *note = out;
    return true;
}

QString QuantityText(qint64 hundredths)
{
    QString text = Money::FormatFen(hundredths);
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
    return capitals.isEmpty() ? QStringLiteral("超出金额上限") : capitals;
}

} // namespace Notes
