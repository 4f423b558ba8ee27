#pragma once
#include <QString>
#include <QVariantList>

class ListTableModel;
class QComboBox;

// The combo fillers of the data layer and of the shared helpers. They live apart from
// the data layer itself because they need widgets.
namespace ADOHelper {
// Fills the combo from the named column of every row: the rows are read first, then a
// long list goes in slices with the window painting between them; selects item 0;
// returns the row count (0 on failure, or when the combo was refilled meanwhile).
int BindComboBox1(QComboBox* combo, const QString& sql, const QString& column, const QVariantList& params = {},
                  const QString& kind = QStringLiteral("access"));
// Selects the first item equal to the text, or shows the text with no item selected.
void SetComboBoxItemIndex(QComboBox* combo, const QString& text);
}

namespace MyHelper {
void BindNameComboBox(const QString& table, QComboBox* combo);  // Name of a pick-list table
void BindUserComboBox(QComboBox* combo);                         // RealName of every account
void BindCustomerComboBox(QComboBox* combo);                     // CustomerName of every customer
void BindValidUserNames(QComboBox* combo);                       // UserName of valid accounts
// Template names of the template folder; selects the first when there is one.
void BindTemplateComboBox(QComboBox* combo);
// Template names of the template folder as grid rows (column 0 numbers them).
void BindTemplateGrid(ListTableModel* grid);
}

namespace SearchFileHelper {
void SearchFileToComboBox(const QString& folder, QComboBox* combo, bool withoutEnding, const QString& endingFilter);
// Cuts the grid to its header and appends one row per file: the name in column 1.
void SearchFileToGrid(const QString& folder, ListTableModel* grid, bool withoutEnding, const QString& endingFilter);
}
