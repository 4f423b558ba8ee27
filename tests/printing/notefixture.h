#pragma once
#include "core/adohelper.h"

#include <QString>
#include <QStringList>

// Stores a delivery note straight into the tables, as the note editor would leave it:
// a header row and numbered lines with amounts and money digits.
namespace NoteFixture {

inline QString money(qint64 fen)
{
    return QStringLiteral("%1.%2").arg(fen / 100).arg(fen % 100, 2, 10, QLatin1Char('0'));
}

// Lines are "产品 i" with a long name every seventh line; price 12.50 + i, quantity i.
inline bool InsertNote(const QString& no, int lines, const QString& customer = QStringLiteral("华北五金机电有限公司"))
{
    qint64 total = 0;
    for (int i = 1; i <= lines; ++i) {
        const qint64 price = 1250 + i * 100;
        const qint64 subTotal = price * i;
        total += subTotal;
        const QString product = i % 7 == 0 ? QStringLiteral("不锈钢六角螺栓 M%1×80（国标 GB/T 5782）").arg(i)
                                           : QStringLiteral("产品%1 规格%2").arg(i).arg(i * 10);
        QVariantList values{i, no, product, QStringLiteral("个"), money(price), QString::number(i), money(subTotal),
                            i == 2 ? QStringLiteral("加急") : QString()};
        // Money1 is the hundredths, Money9 the highest place.
        const QString digits = QString::number(subTotal).rightJustified(9, QLatin1Char(' '));
        for (int d = 1; d <= 9; ++d)
            values << QString(digits.at(9 - d)).trimmed();
        if (!ADOHelper::ExecInsert(
                QStringLiteral("insert into tb_DeliveryDetail(\"index\",DeliveryNO,Product,ProUnit,Price,Num,SubTotal,Remark,"
                               "Money1,Money2,Money3,Money4,Money5,Money6,Money7,Money8,Money9) "
                               "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                values))
            return false;
    }
    return ADOHelper::ExecInsert(
        QStringLiteral("insert into tb_DeliveryMain(DeliveryNO,DeliveryDate,CustomerName,CustomerRealName,CustomerPhone,"
                       "CustomerAddress,TotalMoney,TotalMoneyBig,Remark,CreateRealName) values(?,?,?,?,?,?,?,?,?,?)"),
        {no, QStringLiteral("2016-05-24 08:30:00"), customer, QStringLiteral("王建国"), QStringLiteral("010-62345678"),
         QStringLiteral("北京市海淀区中关村南大街 5 号"), money(total), QStringLiteral("壹仟贰佰叁拾肆元伍角整"),
         QStringLiteral("货到付款"), QStringLiteral("系统管理员")});
}

} // namespace NoteFixture
