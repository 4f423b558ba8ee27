#pragma once
#include "printing/report/expression.h"

#include <QDialog>

class QComboBox;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Report {

// Edits a text object: its text with [expressions], picked from the datasets' fields
// and the page variables, and its display format.
class TextEditDialog : public QDialog
{
    Q_OBJECT
public:
    TextEditDialog(const QString& text, const QString& format, const DataSets& fields, QWidget* parent = nullptr);

    QString text() const;
    QString format() const;
    // Inserts the expression of a field or variable at the cursor.
    void insertExpression(const QString& expression);

    QPlainTextEdit* edtText = nullptr;
    QTreeWidget* tvFields = nullptr;
    QComboBox* cbFormat = nullptr;

private:
    void tvFieldsDblClick(QTreeWidgetItem* item);
};

// Formats offered in the designer; the first is none.
QStringList DisplayFormatChoices();

} // namespace Report
