/*
 * Turns a JSON note from another system into a stored note. StoreJsonNote parses the object and
 * reads each field through textField, which keeps strings as given, turns numbers into their
 * shortest exact text and refuses NULs, into a NoteDraft. Lines that name a barcode are filled
 * from the scanned product, and any line whose quantity or price does not parse is refused. The
 * draft then goes through Notes::CollectNote, which computes the amounts, the total and the
 * capitals, receives the next note number and is saved by NoteStore::SaveNewNote. MakerOf looks up
 * the real name of an active account for the maker field.
 */
#include "delivery/noteimport.h"

#include "core/adohelper.h"
#include "core/clock.h"
#include "core/money.h"
#include "delivery/notelinesmodel.h"
#include "delivery/note.h"
#include "delivery/notestore.h"
#include "delivery/pricememory.h"
#include "delivery/editorlookups.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QSqlQuery>

namespace {

// Gives the Chinese field name used in messages for a JSON key; a key outside the table gives an
// empty text.
const char* fieldLabel(const char* key)
{
    static const struct {
        const char* key;
        const char* label;
    } labels[] = {{"customer", "客户名称"}, {"contact", "联系人"}, {"phone", "客户电话"}, {"address", "送货地址"},
                  {"remark", "备注"},       {"date", "送货日期"}, {"product", "产品名称"}, {"unit", "单位"},
                  {"quantity", "数量"},     {"price", "单价"},    {"barcode", "条码"}};
    for (const auto& l : labels)
        if (qstrcmp(l.key, key) == 0)
            return l.label;
    return "";
}

// A field as text: strings as they are, numbers in their shortest exact form.
bool textField(const QJsonObject& object, const char* key, QString* value, QString* problem)
{
    // An absent key and a JSON null both read as empty text, so every field is optional here; what
    // an empty line or date means is decided later.
    const QJsonValue v = object.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) {
        value->clear();
        return true;
    }
    if (v.isString()) {
        *value = v.toString();
        // A NUL is no text a server database can hold: one such note would stop the
        // whole database from being uploaded.
        if (value->contains(QChar(0))) {
            *problem = QStringLiteral("“%1”（%2）含有空字符（\\0），不能保存")
                           .arg(QLatin1String(key), QString::fromUtf8(fieldLabel(key)));
            return false;
        }
        return true;
    }
    if (v.isDouble()) {
        // Seventeen digits would read 2.675 as 2.6749999999999998 and store 2.67.
        *value = QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        return true;
    }
    *problem = QStringLiteral("“%1”应为文字").arg(QLatin1String(key));
    return false;
}

} // namespace

namespace NoteImport {

// Returns empty both when the query fails and when no account with status 有效 matches. Both sides
// of the name are lowered, so two spellings differing only in case find the same row.
// query.isValid() is true only when GetQuery left the query on a row.
QString MakerOf(const QString& userName)
{
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query,
                             QStringLiteral("select RealName from tb_User where lower(UserName) = lower(?) and Status = ?"),
                             {userName, QStringLiteral("有效")}))
        return QString();
    return query.isValid() ? query.value(0).toString() : QString();
}

bool StoreJsonNote(const QByteArray& json, const QString& makerRealName, QString* number, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Two failures share this branch: text that is not JSON reports the character offset and Qt's
    // parse message, and valid JSON that is not an object gets its own message.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = parseError.error != QJsonParseError::NoError
                     ? QStringLiteral("送货单文件不是有效的 JSON（第 %1 个字符：%2）。")
                           .arg(parseError.offset)
                           .arg(parseError.errorString())
                     : QStringLiteral("送货单文件应是一个 JSON 对象。");
        return false;
    }
    const QJsonObject note = doc.object();
    QString problem;
    NoteDraft draft;
    QString dateText;
    // The header fields are read in order, and the first bad one stops the import with problem
    // holding its message.
    if (!textField(note, "customer", &draft.customerName, &problem) || !textField(note, "contact", &draft.customerRealName, &problem)
        || !textField(note, "phone", &draft.customerPhone, &problem)
        || !textField(note, "address", &draft.customerAddress, &problem) || !textField(note, "remark", &draft.remark, &problem)
        || !textField(note, "date", &dateText, &problem)) {
        *error = QStringLiteral("送货单文件有误：%1。").arg(problem);
        return false;
    }
    // A missing or empty date dates the note now. A given date must match the stored format
    // exactly, so a date without seconds is refused.
    QDateTime when = Clock::Now();
    if (!dateText.isEmpty()) {
        when = QDateTime::fromString(dateText, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!when.isValid()) {
            *error = QStringLiteral("送货日期“%1”无效，应为 yyyy-MM-dd HH:mm:ss。").arg(dateText);
            return false;
        }
    }
    draft.deliveryDate = when.date();
    draft.deliveryTime = when.time();
    draft.createRealName = makerRealName;

    const QJsonValue linesValue = note.value(QLatin1String("lines"));
    const QJsonArray lines = linesValue.toArray();
    // toArray gives an empty array for a value that is not an array, so a missing "lines", a
    // string or an empty list all end here.
    if (!linesValue.isArray() || lines.isEmpty()) {
        *error = QStringLiteral("送货单没有明细（lines 为空）。");
        return false;
    }
    // The limit is the editor grid's line count, so a file may not hold more lines than the editor
    // can.
    if (lines.size() > NoteLinesModel::kLineCount) {
        *error = QStringLiteral("送货单有 %1 行明细，最多 %2 行。").arg(lines.size()).arg(NoteLinesModel::kLineCount);
        return false;
    }

    // The lines as typed; amounts, the total and its capitals are the note's own.
    QStringList problems;
    // Unlike the header, line problems are gathered rather than stopped at, so every bad line is
    // reported in one message. row counts from 0, while DraftLine.row and the messages count from
    // 1.
    for (int row = 0; row < lines.size(); ++row) {
        const QJsonObject line = lines.at(row).toObject();
        DraftLine typed;
        typed.row = row + 1;
        // toObject on a non-object gives an empty object, so isObject is what tells the two cases
        // apart, both here and when the message is chosen.
        if (!lines.at(row).isObject() || !textField(line, "product", &typed.product, &problem)
            || !textField(line, "unit", &typed.unit, &problem) || !textField(line, "quantity", &typed.quantity, &problem)
            || !textField(line, "price", &typed.price, &problem) || !textField(line, "remark", &typed.remark, &problem)) {
            problems << QStringLiteral("第%1行：%2").arg(row + 1).arg(lines.at(row).isObject() ? problem
                                                                                              : QStringLiteral("应是一个 JSON 对象"));
            continue;
        }
        // A line may name its product by barcode, as a scanner read it: the product's
        // name, and its unit, list price and remark where the line gives none.
        QString barCode;
        if (!textField(line, "barcode", &barCode, &problem)) {
            problems << QStringLiteral("第%1行：%2").arg(row + 1).arg(problem);
            continue;
        }
        if (!barCode.trimmed().isEmpty()) {
            ScannedProducts::Product product;
            if (!ScannedProducts::FindByBarCode(barCode, &product)) {
                problems << QStringLiteral("第%1行：没有条码为“%2”的产品").arg(row + 1).arg(barCode.trimmed());
                continue;
            }
            // A line that gives both a barcode and a product is accepted only when
            // PriceMemory::Key makes the two names equal; otherwise the line is refused.
            if (!typed.product.trimmed().isEmpty()
                && PriceMemory::Key(typed.product) != PriceMemory::Key(product.name)) {
                problems << QStringLiteral("第%1行：条码“%2”是产品“%3”的，不是“%4”")
                                .arg(row + 1)
                                .arg(barCode.trimmed(), product.name, typed.product);
                continue;
            }
            typed.product = product.name;
            // Unit and remark are filled only when empty, while the price is filled when blank
            // after trimming, so a price of spaces still takes the list price.
            if (typed.unit.isEmpty())
                typed.unit = product.unit;
            if (typed.price.trimmed().isEmpty())
                typed.price = product.price;
            if (typed.remark.isEmpty())
                typed.remark = product.remark;
        }
        // Every line of the file is meant to be stored: a quantity or price that is not
        // a number is refused here rather than leaving the line without an amount.
        Money::Decimal parsed;
        // parsed is only scratch. Quantity and price are each checked, so one line can add two
        // problems; the amounts themselves are computed later by CollectNote.
        if (Money::ParseDecimal(typed.quantity.trimmed(), &parsed) != Money::Status::Ok)
            problems << QStringLiteral("第%1行：数量“%2”不是有效的数字").arg(row + 1).arg(typed.quantity);
        if (Money::ParseDecimal(typed.price.trimmed(), &parsed) != Money::Status::Ok)
            problems << QStringLiteral("第%1行：单价“%2”不是有效的数字").arg(row + 1).arg(typed.price);
        // The line is appended even after a failed parse; it never reaches CollectNote, because
        // any problem stops the import below.
        draft.lines.append(typed);
    }
    if (!problems.isEmpty()) {
        *error = QStringLiteral("送货单没有保存：\r") + problems.join(QLatin1Char('\r'));
        return false;
    }

    Note stored;
    // On refusal CollectNote writes its reason straight into *error.
    if (!Notes::CollectNote(draft, &stored, error))
        return false;
    // The number the editor would show; taken meanwhile, the next free one is used.
    MyHelper::GetNextDeliveryNO(&stored.deliveryNo, nullptr);
    QString warning;
    if (!NoteStore::SaveNewNote(&stored, error, &warning))
        return false;
    *number = stored.deliveryNo;
    // A successful save can still carry a warning. It comes out through *error while the result
    // stays true, so callers must look at *error even on success.
    if (!warning.isEmpty())
        *error = warning;
    return true;
}

} // namespace NoteImport
