#pragma once
#include <QByteArray>
#include <QString>

// Notes written by other systems (an online shop's orders, a script): a note as JSON
// goes through exactly what the editor's "添加送货单" does — the same line arithmetic,
// the same checks, the same numbering inside the same saving transaction.
//
// {"customer","contact","phone","address","date":"yyyy-MM-dd HH:mm:ss","remark",
//  "lines":[{"product","unit","quantity","price","remark"}]}
// A line may give "barcode" instead of "product": the product of that barcode, its
// unit, list price and remark filling what the line leaves out.
// Quantities and prices are text (numbers are accepted too); amounts, the total and its
// capital text are always computed, never read from the file.
namespace NoteImport {

// The real name of a valid (有效) account, letter case of the name ignored; empty when
// there is none.
QString MakerOf(const QString& userName);

// Stores the note and gives its number. False with a Chinese reason when the JSON is
// not a valid note (nothing is stored then) or saving failed.
bool StoreJsonNote(const QByteArray& json, const QString& makerRealName, QString* number, QString* error);

} // namespace NoteImport
