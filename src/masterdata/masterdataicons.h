#pragma once
#include <QIcon>

// The small pictures of the master-data windows, drawn in code so nothing depends on
// an icon theme being installed.
namespace MasterDataIcons {
enum Kind { Add = 0, Update = 1, Delete = 2, Clean = 3, Refresh, OpenFile };
QIcon Icon(Kind kind, int size = 20);
}
