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

// Changes whenever customers may have been added, changed or removed: here (this
// connection's writes), by another connection or program (an import, a restore) or, on
// a server, by another workstation. One short query, so a window can ask on every
// focus instead of reloading its list. Empty when it could not be read.
QString CustomerListSignature();

} // namespace MyHelper
