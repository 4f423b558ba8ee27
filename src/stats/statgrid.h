#pragma once

class QTableView;

// What the statistics grids do after they are filled: columns widen to what they
// hold, and a text still cut by its column shows whole in a tool tip.
namespace StatGrid {

// Widest a column grows by itself; the user can still drag it wider.
constexpr int kMaxFittedWidth = 400;
// Rows whose texts a fit looks at.
constexpr int kSampledRows = 300;

// Installs the tool tips of cut texts (once per grid).
void ShowCutTextsInToolTips(QTableView* view);
// Widens each visible column to its title and its texts (kSampledRows of them, those
// in view first), never narrower than it is, never wider than kMaxFittedWidth unless
// it was already.
void FitColumns(QTableView* view);

} // namespace StatGrid
