#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

// What the criteria panel asks for. Ticked criteria combine with AND; an empty value
// (or an unticked box) sets no limit on its criterion.
struct StatCriteria {
    bool useDate = false;
    QDate begin;             // whole days, both ends included
    QDate end;
    bool useNumber = false;
    QString number;          // the note number contains it, letter case ignored
    bool useCustomer = false;
    QString customer;        // equal to tb_DeliveryMain.CustomerName
    bool useMaker = false;
    QString maker;           // equal to tb_DeliveryMain.CreateRealName

    // Whether each criterion actually limits the result.
    bool limitsDate() const { return useDate && begin.isValid() && end.isValid(); }
    bool limitsNumber() const { return useNumber && !number.trimmed().isEmpty(); }
    bool limitsCustomer() const { return useCustomer && !customer.isEmpty(); }
    bool limitsMaker() const { return useMaker && !maker.isEmpty(); }

    // " where …" over the columns of tb_DeliveryMain (optionally prefixed by an alias),
    // always leaving voided notes out; the values are appended to params in order.
    // `dateIndex` false keeps SQLite from the date index ("+DeliveryDate"), for a range
    // so wide that reading every note in order is faster than following the index.
    QString whereClause(QVariantList& params, const QString& alias = QString(), bool dateIndex = true) const;

    // The criteria in words, for the first row of an export.
    QString describe() const;
};
