/*
 * Tells scanned codes from typed keys by timing and turns a scanned code into a note line.
 * ScanInput collects characters whose gaps are at most kMaxGapMs into one run. enter() hands the
 * run back only when it is long enough and Enter followed just as fast; any other key calls
 * reset(). ScannedProducts looks the code up in tb_Product, newest row first, and AddLine either
 * raises the last line's quantity by one or writes a new line.
 */
#include "delivery/scaninput.h"

#include "core/adohelper.h"
#include "core/money.h"
#include "delivery/notelinesmodel.h"
#include "delivery/pricememory.h"

#include <QSqlQuery>

void ScanInput::key(QChar c, qint64 ms)
{
    // A gap over 30 ms, or the first key after reset, starts a new run: keys at 0, 10 and 20
    // followed by one at 100 leave a run of only the last key.
    if (m_last < 0 || ms - m_last > kMaxGapMs)
        m_run.clear();
    m_run += c;
    m_last = ms;
}

QString ScanInput::enter(qint64 ms)
{
    // Enter must come within the same gap: a run of four keys at 0 to 30 ms with Enter at 45 is a
    // code, and with Enter at 100 it is not.
    const bool scanned = m_run.size() >= kMinLength && m_last >= 0 && ms - m_last <= kMaxGapMs;
    const QString code = scanned ? m_run : QString();
    reset();
    return code;
}

void ScanInput::reset()
{
    m_run.clear();
    m_last = -1;
}

namespace ScannedProducts {

namespace {
bool readOne(const QString& where, const QString& code, Product* product)
{
    QSqlQuery query;
    // The code is bound as a value; only the fixed where text is formatted in. With several
    // matches the row of the highest ID is read.
    if (!ADOHelper::GetQuery(query,
                             QStringLiteral("select Name, Unit, Price, Remark from tb_Product where %1 order by ID desc")
                                 .arg(where),
                             {code})
        || !query.isValid())
        return false;
    product->name = query.value(0).toString();
    product->unit = query.value(1).toString();
    product->price = Money::TwoDecimals(query.value(2));
    product->remark = query.value(3).toString();
    return true;
}

// "2" + 1 = "3", "1.50" + 1 = "2.50": exact, in the places the quantity was written with.
QString plusOne(const QString& quantity)
{
    Money::Decimal d;
    if (Money::ParseDecimal(quantity, &d) != Money::Status::Ok)
        return QString();
    // For "1.50" the digits are 150 at scale 2, so unit is 100 and the sum is 250, written "2.50";
    // for "-0.5" the digits are -5, and -5 + 10 gives 5.
    qint64 unit = 1;
    for (int i = 0; i < d.scale; ++i)
        unit *= 10;
    const qint64 digits = d.digits + unit;
    if (d.scale == 0)
        return QString::number(digits);
    const QString sign = digits < 0 ? QStringLiteral("-") : QString();
    // Padding to scale + 1 digits keeps a 0 before the point: 5 at scale 1 becomes "05", and so
    // "0.5".
    const QString text = QString::number(qAbs(digits)).rightJustified(d.scale + 1, QLatin1Char('0'));
    return sign + text.left(text.size() - d.scale) + QLatin1Char('.') + text.right(d.scale);
}
} // namespace

bool FindByBarCode(const QString& barCode, Product* product)
{
    const QString typed = barCode.trimmed();
    return !typed.isEmpty() && readOne(QStringLiteral("BarCode = ?"), typed, product);
}

bool Find(const QString& code, Product* product)
{
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return false;
    // Each lookup runs only when the one before found nothing, so a barcode wins over an equal
    // 助记码.
    return readOne(QStringLiteral("BarCode = ?"), typed, product) || readOne(QStringLiteral("Code = ?"), typed, product)
        || readOne(QStringLiteral("lower(Code) = lower(?)"), typed, product);
}

int AddLine(NoteLinesModel& lines, const Product& product, const QString& price)
{
    const int last = lines.lastUsedLine();
    // Names compare by PriceMemory::Key, so letter case and surrounding blanks do not turn a
    // repeat scan into a new line.
    if (last >= 0 && PriceMemory::Key(lines.cell(last, NoteLinesModel::ColProduct)) == PriceMemory::Key(product.name)) {
        const QString more = plusOne(lines.cell(last, NoteLinesModel::ColQuantity));
        // A quantity that is not a number gives empty text, and a new line is written instead.
        if (!more.isEmpty()) {
            lines.setCell(last, NoteLinesModel::ColQuantity, more);
            return last;
        }
    }
    const int row = last + 1;
    if (row >= NoteLinesModel::kLineCount)
        return -1;
    lines.setLine(row, {product.name, product.unit, QStringLiteral("1"), price, price, product.remark});
    return row;
}

} // namespace ScannedProducts
