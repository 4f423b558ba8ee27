#pragma once
#include <QString>
#include <QtGlobal>

class QComboBox;
class QWidget;

// What the receivables windows share: the customer combo (a customer's code typed in it
// picks that customer) and amounts as they show them.
namespace CustomerBox {

// Customer names for the combo, keeping what it shows.
void Fill(QComboBox* box, bool withEmpty);
// The customer a typed code names, or the text as it is.
QString ByCode(const QString& typed);
// An editable combo that turns a typed code into the customer's name.
QComboBox* Make(QWidget* parent, const char* name);
// Two decimals, no grouping.
QString FenText(qint64 fen);

} // namespace CustomerBox
