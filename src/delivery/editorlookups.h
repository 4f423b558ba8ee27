#pragma once
#include <QString>
#include <QStringList>

// Small reads of the note editor.
namespace MyHelper {

QStringList GetProductUnitNames();
QStringList GetRemarkNames();

struct CustomerInfo {
    QString name, realName, phone, address;
};
// The customer whose mnemonic code or full name equals the text (blanks around
// ignored). True only when exactly one customer matches.
bool FindCustomer(const QString& text, CustomerInfo* customer);

} // namespace MyHelper
