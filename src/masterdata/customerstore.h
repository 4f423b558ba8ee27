#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// One customer as the window and the import enter it.
struct CustomerValues {
    QString code;
    QString name;
    QString realName; // the contact person
    QString phone;
    QString address;
};

namespace MyHelper {
// Is there a customer of that name (letter case ignored)? The name is taken as it is.
bool CustomerExists(const QString& customerName);
bool InsertCustomer(const QString& code, const QString& name, const QString& realName, const QString& phone,
                    const QString& address);
}

// The rules and statements of the customers window.
namespace CustomerStore {
// The boxes of the customers window.
enum class Field { None, Code, Name, RealName, Phone, Address };

// Checks the boxes as typed and gathers what is stored: each text without the blanks
// around it. The name, address, contact and phone must be filled, asked for in that
// order; a new customer (isNew) must not take the name of another, letter case ignored
// (a changed one may). On refusal *field names the box to correct and *message holds
// the text to show.
bool CollectCustomer(const CustomerValues& typed, bool isNew, CustomerValues* values, Field* field,
                     QString* message);

// Every customer, newest first, each as {ID, Code, CustomerName, CustomerRealName,
// CustomerPhone, CustomerAddress}.
QVector<QStringList> LoadCustomerRows();
// True when a row changed.
bool UpdateCustomer(const QString& id, const CustomerValues& values);
bool DeleteCustomer(const QString& id);
}
