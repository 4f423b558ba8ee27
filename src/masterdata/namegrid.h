#pragma once
#include <QString>

class ListTableModel;
class QGroupBox;

namespace MyHelper {
// Loads the names of the table into a list grid, newest first, and writes
// "记录总数: " + the count into the group box caption.
void FillNameGrid(const QString& table, ListTableModel* grid, QGroupBox* groupBox);
}
