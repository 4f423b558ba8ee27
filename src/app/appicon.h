#pragma once
#include <QIcon>

// The program's own icon, the same drawing the desktop entry installs.
namespace AppIcon {
QIcon Icon();
// Gives every window (sign-in, main window, boxes) the icon and tells the desktop
// which entry the windows belong to.
void Install();
}
