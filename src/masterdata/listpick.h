#pragma once
#include <functional>

class QObject;
class QTableView;

namespace MasterData {
// Calls pick when the user picks a data row of a list grid: by a click (also on the row
// already selected) or by moving the selection with the keys. The current row the view
// sets by itself when it gets the focus is no pick, and neither is a click on a title.
void ConnectListPick(QTableView* view, QObject* context, const std::function<void()>& pick);
}
