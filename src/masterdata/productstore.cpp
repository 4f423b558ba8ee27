/*
 * Checks and stores products in tb_Product. CollectProduct tests the typed boxes in a fixed order
 * and stops at the first refusal. ParsePrice, built on isPlainDecimal and withoutExponent, is the
 * one test of a price text. Insert and update apply it when they turn the text into the number
 * they bind. Every statement binds its values through "?" parameters of the data layer.
 */
#include "masterdata/productstore.h"

#include <cmath>

#include "core/adohelper.h"
#include "masterdata/listrows.h"


namespace {
// Parses the price; when it is no number, the refusal goes through the data layer's error report
// before failing, so the caller only sees false.
bool checkedPrice(const QString& text, double* value)
{
    if (ProductStore::ParsePrice(text, value))
        return true;
    ADOHelper::ReportError(QStringLiteral("ExecSql"), QStringLiteral("EConvertError"),
                           QStringLiteral("单价“%1”不是有效的数字。").arg(text));
    return false;
}
}

namespace MyHelper {

bool ProductExists(const QString& productName)
{
    return ADOHelper::Exists(QStringLiteral("tb_Product"), QStringLiteral("Name"), productName, true);
}

bool InsertProduct(const QString& code, const QString& name, const QString& unit, double price,
                   const QString& remark, const QString& barCode)
{
    return ADOHelper::ExecSql(
        ADOHelper::Lines({QStringLiteral(" insert into tb_Product(Code, Name, Unit, Price, Remark, BarCode) "),
                          QStringLiteral(" values(?,?,?,?,?,?)")}),
        {code, name, unit, price, remark, barCode});
}

} // namespace MyHelper

namespace ProductStore {

// An empty barcode needs no lookup and has no owner. An empty or non-numeric id is bound as -1, so
// no stored product is left out of the search. The first name found comes back, or an empty string
// when there is none.
QString BarCodeOwner(const QString& barCode, const QString& id)
{
    if (barCode.isEmpty())
        return QString();
    bool numeric = false;
    const qlonglong self = id.toLongLong(&numeric);
    return ADOHelper::GetList(QStringLiteral("select Name from tb_Product where BarCode = ? and ID <> ?"),
                              {barCode, numeric ? self : qlonglong(-1)})
        .value(0);
}

bool CollectProduct(const ProductValues& typed, bool isNew, ProductValues* values, Field* field, QString* message,
                    const QString& id)
{
    // Only the unit keeps its blanks; every other text is trimmed before any check, so " Tea " is
    // checked and stored as "Tea".
    ProductValues v;
    v.code = typed.code.trimmed();
    v.name = typed.name.trimmed();
    v.unit = typed.unit;
    v.price = typed.price.trimmed();
    v.remark = typed.remark.trimmed();
    v.barCode = typed.barCode.trimmed();
    *field = Field::None;
    // Each check runs only while no earlier one has refused, so at most one box and one message
    // come back. The price is only tested for being filled here.
    if (v.name.isEmpty()) {
        *field = Field::Name;
        *message = QStringLiteral("请填写名称！");
    } else if (v.price.isEmpty()) {
        *field = Field::Price;
        *message = QStringLiteral("请填写单价！");
    } else {
        // A NUL (pasted from a binary file) is no text a server database can hold.
        const struct {
            // These are references into v, which outlives the loop. The table's order decides
            // which box is named when several hold a NUL.
            const QString& value;
            Field field;
            const char* label;
        } texts[] = {{v.code, Field::Code, "助记码"}, {v.name, Field::Name, "产品名称"}, {v.unit, Field::Unit, "单位"},
                     {v.remark, Field::Remark, "备注"}, {v.barCode, Field::BarCode, "条码"}};
        for (const auto& t : texts) {
            if (t.value.contains(QChar(0))) {
                *field = t.field;
                *message = QStringLiteral("%1不能包含空字符（\\0）！").arg(QString::fromUtf8(t.label));
                break;
            }
        }
    }
    // Only a new product is checked against existing names, so an edited product may keep its own
    // name.
    if (*field == Field::None && isNew && MyHelper::ProductExists(v.name)) {
        *field = Field::Name;
        *message = QStringLiteral("产品名称已存在！");
    }
    if (*field == Field::None && !v.barCode.isEmpty()) {
        // A new product passes no id, so any product carrying this barcode counts as its owner.
        const QString owner = BarCodeOwner(v.barCode, isNew ? QString() : id);
        if (!owner.isEmpty()) {
            *field = Field::BarCode;
            *message = QStringLiteral("条码“%1”已是产品“%2”的条码！").arg(v.barCode, owner);
        }
    }
    // *values is written only on success; on refusal it is left as it was.
    if (*field != Field::None)
        return false;
    *values = v;
    return true;
}

namespace {
// "12", "-12.5", "12.", ".5": an optional minus, digits with at most one point.
bool isPlainDecimal(const QString& t)
{
    // A minus is taken only as the first character. "-" or "." alone has no digit and fails.
    int i = 0;
    if (i < t.size() && t.at(i) == QLatin1Char('-'))
        ++i;
    int digits = 0;
    int points = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && points == 0)
            ++points;
        else
            return false;
    }
    return digits > 0;
}

// "1.00E+03" → "100.0", "-2.5e-1" → "-0.25": the exponent form of a plain decimal (what
// a spreadsheet writes into a CSV for a number typed as 1e3) moved into the plain form
// by shifting the point, so it is read by the same rule, digit for digit. Empty when
// the text is no such form.
QString withoutExponent(const QString& t)
{
    // Traced: "1.00E+03" gives mantissa "1.00" and exponent 3. The digits become "100" with the
    // point after index 1, moved to 4, so one zero is appended and the result is "1000.". "5e-2"
    // moves the point to -1, so "0" is prepended, giving ".05".
    const qsizetype e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    // With no exponent the text comes back unchanged, for isPlainDecimal to judge.
    if (e < 0)
        return t;
    const QString mantissa = t.left(e);
    QString exponentText = t.mid(e + 1);
    if (exponentText.startsWith(QLatin1Char('+')))
        exponentText.remove(0, 1);
    const bool negativeExponent = exponentText.startsWith(QLatin1Char('-'));
    if (negativeExponent)
        exponentText.remove(0, 1);
    // Three digits reach past the largest double: anything longer is no price.
    if (!isPlainDecimal(mantissa) || exponentText.isEmpty() || exponentText.size() > 3)
        return QString();
    for (QChar c : exponentText)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    const int exponent = (negativeExponent ? -1 : 1) * exponentText.toInt();
    const bool negative = mantissa.startsWith(QLatin1Char('-'));
    QString digits = negative ? mantissa.mid(1) : mantissa;
    qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = digits.size();
    else
        digits.remove(point, 1);
    // A negative point position gets zeros in front and a position past the end gets zeros
    // appended, so the insert index always lies within 0..size.
    point += exponent;
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    } else if (point > digits.size()) {
        digits.append(QString(point - digits.size(), QLatin1Char('0')));
    }
    digits.insert(point, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + digits;
}
} // namespace

bool ParsePrice(const QString& text, double* value)
{
    // Trimming comes before the exponent is unfolded, so " 1e3 " is read like "1e3".
    const QString t = withoutExponent(text.trimmed());
    if (!isPlainDecimal(t))
        return false;
    bool ok = false;
    double v = t.toDouble(&ok);
    // An exponent of up to three digits can still reach past a double; such a value fails here.
    if (!ok || !std::isfinite(v))
        return false;
    if (v == 0.0)
        v = 0.0; // no negative zero in the table
    // With a null value pointer the call only tests the text.
    if (value)
        *value = v;
    return true;
}

// Backspace always passes, and a minus passes only into an empty box, so it can only come first.
// The filter sees the box text but not the cursor.
bool PriceKeyAccepted(const QString& text, QChar key)
{
    if (key == QChar(8))
        return true;
    if (key == QLatin1Char('.'))
        return !text.contains(QLatin1Char('.'));
    if (key == QLatin1Char('-'))
        return text.isEmpty() && !text.contains(QLatin1Char('-'));
    return key >= QLatin1Char('0') && key <= QLatin1Char('9');
}

QVector<QStringList> LoadProductRows()
{
    return MasterData::ReadRows(ADOHelper::Lines({QStringLiteral(" select ID, Code, Name, Unit, Price, Remark, BarCode "),
                                                  QStringLiteral(" from tb_Product "),
                                                  QStringLiteral(" order by ID desc ")}));
}

bool InsertProduct(const ProductValues& v)
{
    double price = 0;
    // The price is converted here, not in CollectProduct. A non-number is reported by checkedPrice
    // and nothing is written.
    if (!checkedPrice(v.price, &price))
        return false;
    return MyHelper::InsertProduct(v.code, v.name, v.unit, price, v.remark, v.barCode);
}

bool UpdateProduct(const QString& id, const ProductValues& v)
{
    double price = 0;
    if (!checkedPrice(v.price, &price))
        return false;
    // The binding order follows the set list, with id last for the where clause.
    return ADOHelper::ExecSql(ADOHelper::Lines({QStringLiteral(" update tb_Product "), QStringLiteral(" set Code=?"),
                                                QStringLiteral("    ,Name=?"), QStringLiteral("    ,Unit=?"),
                                                QStringLiteral("    ,Price=?"), QStringLiteral("    ,Remark=?"),
                                                QStringLiteral("    ,BarCode=?"), QStringLiteral(" where ID=?")}),
                              {v.code, v.name, v.unit, price, v.remark, v.barCode, id});
}

bool DeleteProduct(const QString& id)
{
    return ADOHelper::ExecSql(
        ADOHelper::Lines({QStringLiteral(" delete from tb_Product "), QStringLiteral(" where ID=?")}), {id});
}

} // namespace ProductStore
