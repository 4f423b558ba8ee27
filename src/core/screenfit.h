#pragma once
#include <QRect>

class QWidget;

// Windows inside the screen: on a 1366×768 laptop the main window, the template windows
// and the larger dialogs were taller than the room left by the task bar, so their
// buttons lay below the screen's edge.
namespace ScreenFit {

// The area windows may take (the task bar left out) of the screen the window is on, or
// else of the screen under its centre, or else of the primary screen.
QRect AvailableFor(const QWidget* window);

// Makes the window no larger than that area (as far as its smallest size allows) and
// moves it so that all of it, frame included, lies inside.
void Fit(QWidget* window);

// Whether a remembered window rectangle still lies on a screen: its title bar on some
// screen's available area, with room to take hold of it. A place on a screen that has
// since been unplugged is forgotten.
bool OnAScreen(const QRect& rect);

// Fits every window and dialog of the program as it is shown.
void Install();

} // namespace ScreenFit
