/*
 * Inserts delivery notes and their lines for the statistics tests through ADOHelper's
 * parameterised inserts. InsertNote writes one tb_DeliveryMain row, then one tb_DeliveryDetail row
 * per given line. InsertFixtureNotes chains five notes and one stray line with &&, so the first
 * failed insert skips the rest and the whole call returns false.
 */
#pragma once
// A small set of notes for the statistics tests, written as the note editor stores them
// (numbers as two-decimal text, which the database keeps as numbers).
#include "core/adohelper.h"

#include <QString>
#include <QStringList>

// One detail line, every field as text, in the order product, unit, quantity, price, subtotal,
// remark; InsertNote binds price before quantity, so the field order is not the column order.
struct FixtureLine {
    QString product, unit, num, price, subTotal, remark;
};

// The contact, phone, address and remark are filled in from the arguments: the contact is "联系人"
// followed by the maker, the remark is "备注" followed by the number, and TotalMoneyBig is bound as
// a null QString. It returns false at the first failed insert and does not undo the rows already
// written.
inline bool InsertNote(const QString& number, const QString& date, const QString& customer, const QString& maker,
                       const QString& total, const QList<FixtureLine>& lines = {})
{
    if (!ADOHelper::ExecInsert(
            ADOHelper::Lines({QStringLiteral(" insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName,"
                                             " CustomerRealName, CustomerPhone, CustomerAddress, TotalMoney,"
                                             " TotalMoneyBig, Remark, CreateRealName) "),
                              QStringLiteral(" values(?,?,?,?,?,?,?,?,?,?)")}),
            {number, date, customer, QStringLiteral("联系人") + maker, QStringLiteral("0755-1234567"),
             QStringLiteral("深圳市南山区"), total, QString(), QStringLiteral("备注") + number, maker}))
        return false;
    // Lines are numbered from 1 in the order given. The column name index is quoted because INDEX
    // is an SQL keyword.
    int index = 1;
    for (const FixtureLine& l : lines) {
        if (!ADOHelper::ExecInsert(
                ADOHelper::Lines({QStringLiteral(" insert into tb_DeliveryDetail (\"index\", DeliveryNO, Product, ProUnit,"
                                                 " Price, Num, SubTotal, Remark) "),
                                  QStringLiteral(" values(?,?,?,?,?,?,?,?)")}),
                {index++, number, l.product, l.unit, l.price, l.num, l.subTotal, l.remark}))
            return false;
    }
    return true;
}

// Five notes around May 2024:
//   XS2404300001  2024-04-30 23:59:59  甲公司  张三     5.55
//   SH2405010001  2024-05-01 00:00:00  甲公司  张三   100.10
//   sh2405150002  2024-05-15 12:00:00  乙公司  李四   200.20
//   SH2405312359  2024-05-31 23:59:59  甲公司  李四     0.30
//   XS2406010001  2024-06-01 00:00:00  乙公司  张三  1000.00
// and one line that belongs to no note.
inline bool InsertFixtureNotes()
{
    // The five notes sit on both sides of May 2024's edges (04-30 23:59:59, 05-01 00:00:00, 05-31
    // 23:59:59, 06-01 00:00:00), and one number is in lower case. Each note's lines add up to its
    // total, e.g. 2.5×12.50=31.25, 0.1×1234.50=123.45 and 0.2×227.50=45.50, which sum to 200.20.
    const QString jia = QStringLiteral("甲公司"), yi = QStringLiteral("乙公司");
    const QString zhang = QStringLiteral("张三"), li = QStringLiteral("李四");
    const QString bolt = QStringLiteral("六角螺栓 M8×30"), pipe = QStringLiteral("PPR给水管");
    const QString piece = QStringLiteral("个"), box = QStringLiteral("箱"), metre = QStringLiteral("米");
    // The last insert writes a line under GONE0001, a number that none of the five notes has, with
    // no index.
    return InsertNote(QStringLiteral("XS2404300001"), QStringLiteral("2024-04-30 23:59:59"), jia, zhang,
                      QStringLiteral("5.55"), {{bolt, piece, QStringLiteral("5"), QStringLiteral("1.11"), QStringLiteral("5.55"), {}}})
           && InsertNote(QStringLiteral("SH2405010001"), QStringLiteral("2024-05-01 00:00:00"), jia, zhang,
                         QStringLiteral("100.10"),
                         {{bolt, piece, QStringLiteral("10"), QStringLiteral("1.10"), QStringLiteral("11.00"), QStringLiteral("急")},
                          {bolt, box, QStringLiteral("2"), QStringLiteral("44.55"), QStringLiteral("89.10"), {}}})
           && InsertNote(QStringLiteral("sh2405150002"), QStringLiteral("2024-05-15 12:00:00"), yi, li,
                         QStringLiteral("200.20"),
                         {{pipe, metre, QStringLiteral("2.5"), QStringLiteral("12.50"), QStringLiteral("31.25"), {}},
                          {bolt, piece, QStringLiteral("0.1"), QStringLiteral("1234.50"), QStringLiteral("123.45"), {}},
                          {pipe, metre, QStringLiteral("0.2"), QStringLiteral("227.50"), QStringLiteral("45.50"), {}}})
           && InsertNote(QStringLiteral("SH2405312359"), QStringLiteral("2024-05-31 23:59:59"), jia, li,
                         QStringLiteral("0.30"),
                         {{pipe, metre, QStringLiteral("0.7"), QStringLiteral("0.43"), QStringLiteral("0.30"), {}}})
           && InsertNote(QStringLiteral("XS2406010001"), QStringLiteral("2024-06-01 00:00:00"), yi, zhang,
                         QStringLiteral("1000.00"),
                         {{QStringLiteral("不锈钢合页"), QStringLiteral("对"), QStringLiteral("8"), QStringLiteral("125.00"),
                           QStringLiteral("1000.00"), {}}})
           && ADOHelper::ExecInsert(
               QStringLiteral("insert into tb_DeliveryDetail (DeliveryNO, Product, ProUnit, Price, Num, SubTotal)"
                              " values(?,?,?,?,?,?)"),
               {QStringLiteral("GONE0001"), bolt, piece, QStringLiteral("1.00"), QStringLiteral("1000"),
                QStringLiteral("1000.00")});
}
