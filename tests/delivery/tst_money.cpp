/*
 * Tests Money's parsing of decimal text, its rounding to fen and its formatting. It also tests
 * MyHelper's helpers that write amounts as Chinese capitals, spread them over per-digit places,
 * and recompute line amounts and totals in a NoteLinesModel. Amounts travel as qint64 fen
 * (hundredths), parsed from text rather than floating point, rounded half away from zero, and
 * capped at 999999999999.99. Each *_data slot fills the rows that the slot of the same name runs.
 * The line tests check that the amount computed from quantity and price equals the product of the
 * two-decimal values that are stored and printed, and that the grid's recalculation agrees.
 */
#include "core/money.h"
#include "delivery/notelinesmodel.h"

#include <QSignalSpy>
#include <QTest>

class TestMoney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rounding_data();
    void rounding();
    void product_data();
    void product();
    void notANumber_data();
    void notANumber();
    void capitals_data();
    void capitals();
    void financialCapitals_data();
    void financialCapitals();
    void capitalsBoundary();
    void digits_data();
    void digits();
    void storedValues_data();
    void storedValues();
    void recalc();
    void recalcSkipsWhatIsNotANumber_data();
    void recalcSkipsWhatIsNotANumber();
    void lineMultipliesOutAsStored_data();
    void lineMultipliesOutAsStored();
    void grouped_data();
    void grouped();
};

void TestMoney::rounding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("twoDecimals");
    // Exact halves at the third decimal round away from zero in both signs. 1.005 and 2.675 also
    // round up, because the text is taken as written and not as its binary value.
    QTest::newRow("0.125 up") << "0.125" << "0.13";
    QTest::newRow("-0.125 away from zero") << "-0.125" << "-0.13";
    QTest::newRow("1.005") << "1.005" << "1.01";
    QTest::newRow("2.675") << "2.675" << "2.68";
    // Just under a half stays down: 1.0049999 gives 1.00.
    QTest::newRow("1.0049999") << "1.0049999" << "1.00";
    QTest::newRow("integer") << "2" << "2.00";
    // Blanks around the number, a leading plus and a trailing point are all accepted.
    QTest::newRow("blanks and plus") << "  +3. " << "3.00";
    QTest::newRow("leading point") << ".5" << "0.50";
    QTest::newRow("zero") << "0" << "0.00";
    // A value that rounds to zero fen formats without a minus sign.
    QTest::newRow("negative zero") << "-0.001" << "0.00";
    // Digits past 18 are accepted when they are trailing zeros. Compare the 19-digit row in
    // notANumber_data, which is refused.
    QTest::newRow("trailing zeros past 18 digits") << "1.50000000000000000000000" << "1.50";
    QTest::newRow("largest") << "999999999999.99" << "999999999999.99";
    // .994 rounds down onto the largest amount, while .995 would round past it and is refused (see
    // notANumber_data).
    QTest::newRow("rounds up to largest") << "999999999999.994" << "999999999999.99";
    // Few significant digits behind many zeros: the scale is far beyond 10^38.
    QTest::newRow("48 decimals") << "0.00000000000000000000000000000242850354906471537" << "0.00";
    QTest::newRow("-40 decimals") << "-0.0000000000000000000000000000000000000009" << "0.00";
}

void TestMoney::rounding()
{
    QFETCH(QString, text);
    QFETCH(QString, twoDecimals);
    // ParseFen rounds the text to whole fen, and FormatFen always writes two decimals.
    qint64 fen = 0;
    QCOMPARE(Money::ParseFen(text, &fen), Money::Status::Ok);
    QCOMPARE(Money::FormatFen(fen), twoDecimals);
}

void TestMoney::product_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");
    // Binary floating point gets every one of these wrong by a fen.
    QTest::newRow("0.125 × 1") << "0.125" << "1" << "0.13";
    QTest::newRow("1.005 × 1") << "1.005" << "1" << "1.01";
    QTest::newRow("2.675 × 1") << "2.675" << "1" << "2.68";
    // 3 × 0.335 is exactly 1.005, so it rounds up to 1.01.
    QTest::newRow("3 × 0.335") << "3" << "0.335" << "1.01";
    QTest::newRow("1.1 × 1.1") << "1.1" << "1.1" << "1.21";
    // 0.5 × 0.05 = 0.025, which rounds to 0.03, and to -0.03 when negative.
    QTest::newRow("0.5 × 0.05 half") << "0.5" << "0.05" << "0.03";
    QTest::newRow("-0.5 × 0.05 half") << "-0.5" << "0.05" << "-0.03";
    QTest::newRow("1000 × 0.035") << "1000" << "0.035" << "35.00";
    QTest::newRow("12.5 × 8.88") << "12.5" << "8.88" << "111.00";
    // The full product 0.999999999999999999 is formed before rounding, so it comes to 1.00.
    QTest::newRow("long fractions") << "0.333333333333333333" << "3" << "1.00";
    // A product of 2e-40 rounds to zero fen instead of failing.
    QTest::newRow("both far behind the point") << "0.00000000000000000001" << "0.00000000000000000002" << "0.00";
}

void TestMoney::product()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    // ParseDecimal keeps every digit, and MultiplyToFen rounds only once, at the end. Contrast
    // LineAmount, tested below.
    Money::Decimal q, p;
    QCOMPARE(Money::ParseDecimal(quantity, &q), Money::Status::Ok);
    QCOMPARE(Money::ParseDecimal(price, &p), Money::Status::Ok);
    qint64 fen = 0;
    QCOMPARE(Money::MultiplyToFen(q, p, &fen), Money::Status::Ok);
    QCOMPARE(Money::FormatFen(fen), amount);
}

void TestMoney::notANumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    // The expected Status is kept as an int so that the data column is a plain int.
    const int nan = int(Money::Status::NotANumber);
    const int range = int(Money::Status::OutOfRange);
    QTest::newRow("empty") << "" << nan;
    QTest::newRow("lone minus") << "-" << nan;
    QTest::newRow("lone point") << "." << nan;
    QTest::newRow("minus point") << "-." << nan;
    QTest::newRow("letters") << "abc" << nan;
    QTest::newRow("two points") << "1.2.3" << nan;
    // Grouping separators are refused, so text produced by GroupedText("-1000") = "-1,000.00" does
    // not parse back.
    QTest::newRow("grouping") << "1,000" << nan;
    QTest::newRow("exponent") << "1e3" << nan;
    QTest::newRow("full-width digits") << "１２" << nan;
    QTest::newRow("inner blank") << "1 2" << nan;
    // Too many digits, or a whole part of one million million or more, gives OutOfRange rather
    // than NotANumber.
    QTest::newRow("19 digits") << "1234567890123456789" << range;
    QTest::newRow("one million million") << "1000000000000" << range;
    QTest::newRow("rounds past the largest") << "999999999999.995" << range;
}

void TestMoney::notANumber()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    qint64 fen = 0;
    QCOMPARE(int(Money::ParseFen(text, &fen)), status);
}

void TestMoney::capitals_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("capitals");
    // The per-place style writes every place from the highest one down, zeros included: 10 gives
    // 壹拾零元零角零分.
    QTest::newRow("0") << "0" << "零元零角零分";
    QTest::newRow("0.5") << "0.5" << "零元伍角零分";
    QTest::newRow("10") << "10" << "壹拾零元零角零分";
    QTest::newRow("123.45") << "123.45" << "壹佰贰拾叁元肆角伍分";
    QTest::newRow("1005.5") << "1005.5" << "壹千零佰零拾伍元伍角零分";
    QTest::newRow("100000") << "100000" << "壹拾零万零千零佰零拾零元零角零分";
    QTest::newRow("1234567890.12") << "1234567890.12" << "壹十贰亿叁千肆佰伍拾陆万柒千捌佰玖拾零元壹角贰分";
    QTest::newRow("-1.5") << "-1.5" << "负壹元伍角零分";
    // The amount is rounded to fen before it is written: 0.125 becomes 13 fen.
    QTest::newRow("rounded first") << "0.125" << "零元壹角叁分";
}

void TestMoney::capitals()
{
    QFETCH(QString, amount);
    QFETCH(QString, capitals);
    qint64 fen = 0;
    QCOMPARE(Money::ParseFen(amount, &fen), Money::Status::Ok);
    QCOMPARE(MyHelper::MoneyToCapitals(fen), capitals);
}

void TestMoney::financialCapitals_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("capitals");
    // The financial style collapses inner zeros into one 零 and ends with 整 when the trailing
    // places are zero. 10050.05 has no 角 digit, so it reads …元零伍分.
    QTest::newRow("0") << "0" << "零元整";
    QTest::newRow("400") << "400" << "肆佰元整";
    QTest::newRow("10") << "10" << "壹拾元整";
    QTest::newRow("10050.05") << "10050.05" << "壹万零伍拾元零伍分";
    QTest::newRow("1001") << "1001" << "壹仟零壹元整";
    QTest::newRow("1010.5") << "1010.5" << "壹仟零壹拾元伍角整";
    QTest::newRow("100010000") << "100010000" << "壹亿零壹万元整";
    QTest::newRow("100000000.01") << "100000000.01" << "壹亿元零壹分";
    QTest::newRow("120003400") << "120003400" << "壹亿贰仟万叁仟肆佰元整"; // a zero where 万 ends may be left out
    // Below one yuan, no 元 place is written at all.
    QTest::newRow("0.35") << "0.35" << "叁角伍分";
    QTest::newRow("0.05") << "0.05" << "伍分";
    QTest::newRow("-1.5") << "-1.5" << "负壹元伍角整";
    QTest::newRow("largest") << "999999999999.99" << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
}

void TestMoney::financialCapitals()
{
    QFETCH(QString, amount);
    QFETCH(QString, capitals);
    qint64 fen = 0;
    QCOMPARE(Money::ParseFen(amount, &fen), Money::Status::Ok);
    QCOMPARE(MyHelper::MoneyToFinancialCapitals(fen), capitals);
    // For every row, CapitalsIn with the PerPlace style gives the same text as MoneyToCapitals.
    QCOMPARE(MyHelper::CapitalsIn(MyHelper::CapitalStyle::PerPlace, fen), MyHelper::MoneyToCapitals(fen));
}

void TestMoney::capitalsBoundary()
{
    // The largest amount is 99999999999999 fen. One fen more, in either sign or either style,
    // gives an empty string.
    qint64 fen = 0;
    QCOMPARE(Money::ParseFen(QStringLiteral("999999999999.99"), &fen), Money::Status::Ok);
    QCOMPARE(MyHelper::MoneyToCapitals(fen), QStringLiteral("玖千玖佰玖十玖亿玖千玖佰玖拾玖万玖千玖佰玖拾玖元玖角玖分"));
    QCOMPARE(MyHelper::MoneyToCapitals(-fen).left(2), QStringLiteral("负玖"));
    // One million million has no capital text; such a total is refused when saving.
    QCOMPARE(MyHelper::MoneyToCapitals(fen + 1), QString());
    QCOMPARE(MyHelper::MoneyToCapitals(-fen - 1), QString());
    QCOMPARE(MyHelper::MoneyToFinancialCapitals(fen + 1), QString());
}

void TestMoney::digits_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QStringList>("money1to9");
    // e stands for places above the highest digit, and y for the place just above the highest
    // digit, which holds ￥.
    const QString e;
    const QString y = QStringLiteral("￥");
    // The places run from lowest to highest: fen, jiao, yuan, tens and so on. 0.50 fills fen 0,
    // jiao 5 and yuan 0, then ￥.
    QTest::newRow("0.50") << "0.50" << QStringList{"0", "5", "0", y, e, e, e, e, e};
    QTest::newRow("1234.50") << "1234.50" << QStringList{"0", "5", "4", "3", "2", "1", y, e, e};
    // Nine digits fill all nine places, leaving no place for ￥.
    QTest::newRow("1234567.89") << "1234567.89" << QStringList{"9", "8", "7", "6", "5", "4", "3", "2", "1"};
    // With ten digits, the highest digit (1) has no place and is not shown.
    QTest::newRow("12345678.90") << "12345678.90" << QStringList{"0", "9", "8", "7", "6", "5", "4", "3", "2"};
    // For a negative amount, the minus sign takes the place after the highest digit, and ￥ the
    // place after that.
    QTest::newRow("-12.50") << "-12.50" << QStringList{"0", "5", "2", "1", "-", y, e, e, e};
}

void TestMoney::digits()
{
    QFETCH(QString, amount);
    QFETCH(QStringList, money1to9);
    QStringList got;
    // MoneyDigitAt works on the amount text, not on fen.
    for (int place : MyHelper::kMoneyDigitPlaces)
        got << MyHelper::MoneyDigitAt(amount, place);
    QCOMPARE(got, money1to9);
}

void TestMoney::storedValues_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("twoDecimals");
    // Values as the database returns them: a real such as 2.675, whose binary value is just under
    // the half, still rounds up as written, and 0.1+0.2 gives 0.30. Null counts as zero.
    QTest::newRow("real 12.35") << QVariant(12.35) << "12.35";
    QTest::newRow("real 2.675 stays a half") << QVariant(2.675) << "2.68";
    QTest::newRow("real 0.1+0.2") << QVariant(0.1 + 0.2) << "0.30";
    QTest::newRow("integer") << QVariant(qlonglong(5)) << "5.00";
    QTest::newRow("text") << QVariant(QStringLiteral("-7.5")) << "-7.50";
    QTest::newRow("null") << QVariant() << "0.00";
}

void TestMoney::storedValues()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, twoDecimals);
    QCOMPARE(Money::TwoDecimals(stored), twoDecimals);
}

void TestMoney::recalc()
{
    // The row and column passed say which cell was edited; the total is a string that is both read
    // and written.
    NoteLinesModel lines;
    QString total = QStringLiteral("0.00");
    // An empty model leaves the total at 0.00.
    MyHelper::RecalcAmounts(lines, 0, NoteLinesModel::ColProduct, total);
    QCOMPARE(total, QStringLiteral("0.00"));

    lines.setCell(0, NoteLinesModel::ColQuantity, QStringLiteral("0.125"));
    lines.setCell(0, NoteLinesModel::ColPrice, QStringLiteral("1"));
    // Row 0: 0.125 × 1 rounds to 0.13.
    MyHelper::RecalcAmounts(lines, 0, NoteLinesModel::ColQuantity, total);
    QCOMPARE(lines.cell(0, NoteLinesModel::ColAmount), QStringLiteral("0.13"));
    lines.setCell(6, NoteLinesModel::ColQuantity, QStringLiteral("3"));
    lines.setCell(6, NoteLinesModel::ColPrice, QStringLiteral("2.5"));
    // Row 6: 3 × 2.5 = 7.50. The total becomes 0.13 + 7.50 = 7.63; the empty rows in between add
    // nothing.
    MyHelper::RecalcAmounts(lines, 6, NoteLinesModel::ColPrice, total);
    QCOMPARE(lines.cell(6, NoteLinesModel::ColAmount), QStringLiteral("7.50"));
    QCOMPARE(total, QStringLiteral("7.63"));

    // Outside the quantity and price columns only the total is summed.
    lines.setCell(6, NoteLinesModel::ColQuantity, QStringLiteral("4"));
    // An edit in the remark column does not recompute row 6, so the new quantity 4 is not applied.
    MyHelper::RecalcAmounts(lines, 6, NoteLinesModel::ColRemark, total);
    QCOMPARE(lines.cell(6, NoteLinesModel::ColAmount), QStringLiteral("7.50"));
    QCOMPARE(total, QStringLiteral("7.63"));

    // An emptied quantity keeps the line's last amount.
    lines.setCell(6, NoteLinesModel::ColQuantity, QString());
    MyHelper::RecalcAmounts(lines, 6, NoteLinesModel::ColQuantity, total);
    QCOMPARE(lines.cell(6, NoteLinesModel::ColAmount), QStringLiteral("7.50"));

    // A lone "-" as price changes neither the amount nor the total.
    lines.setCell(6, NoteLinesModel::ColQuantity, QStringLiteral("4"));
    lines.setCell(6, NoteLinesModel::ColPrice, QStringLiteral("-"));
    // Row 0's amount is set by hand to 100.00, yet the total stays 7.63, which shows the call
    // stops before summing when the price is not a number.
    lines.setCell(0, NoteLinesModel::ColAmount, QStringLiteral("100.00"));
    QString untouched = QStringLiteral("7.63");
    MyHelper::RecalcAmounts(lines, 6, NoteLinesModel::ColPrice, untouched);
    QCOMPARE(lines.cell(6, NoteLinesModel::ColAmount), QStringLiteral("7.50"));
    QCOMPARE(untouched, QStringLiteral("7.63"));

    lines.setCell(6, NoteLinesModel::ColPrice, QStringLiteral("-2"));
    // 4 × -2 = -8.00. The sum now picks up row 0's 100.00: 100.00 − 8.00 = 92.00.
    MyHelper::RecalcAmounts(lines, 6, NoteLinesModel::ColPrice, total);
    QCOMPARE(lines.cell(6, NoteLinesModel::ColAmount), QStringLiteral("-8.00"));
    QCOMPARE(total, QStringLiteral("92.00"));
}

void TestMoney::recalcSkipsWhatIsNotANumber_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::newRow("lone minus quantity") << "-" << "3";
    QTest::newRow("lone point quantity") << "." << "3";
    QTest::newRow("letters") << "2a" << "3";
    QTest::newRow("lone point price") << "2" << ".";
    // 10^8 × 10^8 = 10^16 is far past the largest amount, so it is skipped just like text that is
    // not a number.
    QTest::newRow("beyond the largest amount") << "100000000" << "100000000";
}

void TestMoney::recalcSkipsWhatIsNotANumber()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    NoteLinesModel lines;
    lines.setCell(2, NoteLinesModel::ColAmount, QStringLiteral("5.00"));
    lines.setCell(2, NoteLinesModel::ColQuantity, quantity);
    lines.setCell(2, NoteLinesModel::ColPrice, price);
    QString total;
    // The total starts empty and comes out as 5.00, the amount the row already had, because the
    // row is left unchanged and the existing amounts are summed.
    MyHelper::RecalcAmounts(lines, 2, NoteLinesModel::ColQuantity, total);
    QCOMPARE(lines.cell(2, NoteLinesModel::ColAmount), QStringLiteral("5.00"));
    QCOMPARE(total, QStringLiteral("5.00"));
}

void TestMoney::lineMultipliesOutAsStored_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("storedQuantity");
    QTest::addColumn<QString>("storedPrice");
    QTest::addColumn<QString>("amount");
    // The price prints as 12.35: the amount is 3 × 12.35, not 3 × 12.345 = 37.035 → 37.04.
    QTest::newRow("3 × 12.345") << "3" << "12.345" << "3.00" << "12.35" << "37.05";
    // 0.125 is stored as 0.13, and 0.13 × 8 = 1.04 rather than the 1.00 that 0.125 × 8 would give.
    QTest::newRow("0.125 × 8") << "0.125" << "8" << "0.13" << "8.00" << "1.04";
    // 1.01 × 1.01 = 1.0201, which gives 1.02.
    QTest::newRow("1.005 × 1.005") << "1.005" << "1.005" << "1.01" << "1.01" << "1.02";
    // 3 × 0.34 = 1.02, one fen above MultiplyToFen's 1.01 for the same inputs.
    QTest::newRow("3 × 0.335") << "3" << "0.335" << "3.00" << "0.34" << "1.02";
    QTest::newRow("0.5 × 0.05 half") << "0.5" << "0.05" << "0.50" << "0.05" << "0.03";
    QTest::newRow("-0.125 × 8") << "-0.125" << "8" << "-0.13" << "8.00" << "-1.04";
    QTest::newRow("two decimals already") << "12.5" << "8.88" << "12.50" << "8.88" << "111.00";
    QTest::newRow("1.1 × 1.1") << "1.1" << "1.1" << "1.10" << "1.10" << "1.21";
}

void TestMoney::lineMultipliesOutAsStored()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, storedQuantity);
    QFETCH(QString, storedPrice);
    QFETCH(QString, amount);
    Money::Decimal q, p;
    QCOMPARE(Money::ParseDecimal(quantity, &q), Money::Status::Ok);
    QCOMPARE(Money::ParseDecimal(price, &p), Money::Status::Ok);
    qint64 fen = 0;
    // LineAmount must match the product of the two-decimal values, as the checks below show.
    QCOMPARE(Money::LineAmount(q, p, &fen), Money::Status::Ok);
    QCOMPARE(Money::FormatFen(fen), amount);

    // What is stored and printed multiplies out to the same amount.
    qint64 sq = 0, sp = 0;
    // The quantity is also read through ParseFen, because it is stored to two decimals just as the
    // price is.
    QCOMPARE(Money::ParseFen(quantity, &sq), Money::Status::Ok);
    QCOMPARE(Money::ParseFen(price, &sp), Money::Status::Ok);
    QCOMPARE(Money::FormatFen(sq), storedQuantity);
    QCOMPARE(Money::FormatFen(sp), storedPrice);
    Money::Decimal printedQuantity, printedPrice;
    QCOMPARE(Money::ParseDecimal(storedQuantity, &printedQuantity), Money::Status::Ok);
    QCOMPARE(Money::ParseDecimal(storedPrice, &printedPrice), Money::Status::Ok);
    qint64 printed = 0;
    QCOMPARE(Money::MultiplyToFen(printedQuantity, printedPrice, &printed), Money::Status::Ok);
    // Compared in fen, so the printed line and the stored amount can never differ by a rounding.
    QCOMPARE(printed, fen);

    // The editor's grid computes the same.
    NoteLinesModel lines;
    lines.setCell(4, NoteLinesModel::ColQuantity, quantity);
    lines.setCell(4, NoteLinesModel::ColPrice, price);
    QString total;
    // The grid's recalculation agrees. With a single row, the total equals that row's amount.
    MyHelper::RecalcAmounts(lines, 4, NoteLinesModel::ColPrice, total);
    QCOMPARE(lines.cell(4, NoteLinesModel::ColAmount), amount);
    QCOMPARE(total, amount);
}

// Amounts on screen: separators only between groups of three in the whole part, never
// after the sign, every decimal place kept.
void TestMoney::grouped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("under a thousand") << "999.5" << "999.50";
    // No separator is inserted after a sign, so -100 stays -100.00.
    QTest::newRow("negative hundreds") << "-100" << "-100.00";
    QTest::newRow("negative thousand") << "-1000" << "-1,000.00";
    QTest::newRow("millions") << "4912308.89" << "4,912,308.89";
    // Places beyond two are kept, and only the whole part is grouped.
    QTest::newRow("more places than fen") << "123456.125" << "123,456.125";
    QTest::newRow("plus sign dropped") << "+1234.5678" << "1,234.5678";
    // Text that is not a number is returned unchanged.
    QTest::newRow("no number stays") << "abc" << "abc";
}

void TestMoney::grouped()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(Money::GroupedText(text), shown);
}

// No widgets are used, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
