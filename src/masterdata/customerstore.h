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

// The statements of the customers window.
namespace CustomerStore {
// Every customer, newest first, each as {ID, Code, CustomerName, CustomerRealName,
// CustomerPhone, CustomerAddress}.
QVector<QStringList> LoadCustomerRows();
// True when a row changed.
bool UpdateCustomer(const QString& id, const CustomerValues& values);
bool DeleteCustomer(const QString& id);
}
