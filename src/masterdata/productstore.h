#pragma once
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

// One product as the window enters it; the price is still the text of its box.
struct ProductValues {
    QString code;
    QString name;
    QString unit;
    QString price;
    QString remark;
    QString barCode; // 条码: what a scanner types; unique among products when not empty
};

namespace MyHelper {
// Is there a product of that name (letter case ignored)? The name is taken as it is.
bool ProductExists(const QString& productName);
// The price goes in as a number, never as text.
bool InsertProduct(const QString& code, const QString& name, const QString& unit, double price,
                   const QString& remark, const QString& barCode = QString());
}

namespace ProductStore {
// The boxes of the products window.
enum class Field { None, Name, Price, Code, Unit, Remark, BarCode };

// Checks the boxes as typed and gathers what is stored: the unit as shown, blanks
// included, every other text without the blanks around it. The name and then the price
// must be filled; a new product (isNew) must not take the name of another, letter case
// ignored (a changed one may). A barcode (blanks around it dropped: a scanner types
// none) may not be another product's than the one of `id`. Whether the price is a number
// is the insert's and the update's to say. On refusal *field names the box to correct
// and *message holds the text to show.
bool CollectProduct(const ProductValues& typed, bool isNew, ProductValues* values, Field* field, QString* message,
                    const QString& id = QString());
// The name of the product carrying that barcode other than the one of `id`; empty for none.
QString BarCodeOwner(const QString& barCode, const QString& id = QString());

// The one rule for a price written as text, in the window and in the import alike:
// blanks around it are ignored; then an optional "-", digits with at most one point
// ("12", "12.5", "12.", ".5"), optionally with an exponent ("1e3", "1.00E+03",
// "-2.5e-1": how a spreadsheet writes such numbers into a CSV). Anything else is no
// price: "12,5", "¥5", "inf", "0x10", "-", ".", "-.", "". "-0" is 0.
bool ParsePrice(const QString& text, double* value);

// The key filter of the price box: may this character be typed into a box holding
// this text? Only digits, "-", "." and backspace pass; a second point never; a minus
// only into an empty box.
bool PriceKeyAccepted(const QString& text, QChar key);

// Every product, newest first, each as {ID, Code, Name, Unit, Price, Remark, BarCode}.
QVector<QStringList> LoadProductRows();
// A price that is no number is reported by the data layer and fails.
bool InsertProduct(const ProductValues& values);
bool UpdateProduct(const QString& id, const ProductValues& values);
bool DeleteProduct(const QString& id);
}
