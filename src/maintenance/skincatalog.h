#pragma once
#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

// The ten built-in skins: for each, the colours of every part of a window, and the
// palette and style sheet made from them. Also the two settings that choose a skin.
namespace SkinCatalog {

// What a skin colours. Text colours are chosen against the background they sit on.
struct Colours {
    QColor window, windowText;
    QColor base, alternateBase, text;
    QColor buttonTop, buttonBottom, buttonText, buttonBorder;
    QColor highlight, highlightedText;
    QColor menuBarTop, menuBarBottom, menuBarText;
    QColor menu, menuText, menuSelection, menuSelectionText;
    QColor headerTop, headerBottom, headerText;
    QColor gridLine, frame, accent; // accent: group-box titles and the menu bar's lower edge
    QColor toolTip, toolTipText;
    int radius = 0;     // corners of buttons, group boxes and menus
    bool glass = false; // buttons and headers with a glossy upper half
};

struct Look {
    QString caption;
    Colours colours;
};

// The captions in menu order: "Cold" … "Wood".
QStringList Captions();
// The skinning layer's name of a skin: caption + " (internal)".
QString InternalName(const QString& caption);
QString DefaultCaption(); // "Notes Sport"

// The look of a skin by its internal name; false for a name no skin has.
bool FindLook(const QString& internalName, Look* look);

QPalette Palette(const Colours& colours);
// A disabled push button: flat, between button and window, with dimmed window text.
QColor DisabledButton(const Colours& colours);
QColor DisabledButtonText(const Colours& colours);
// Fields only the program writes (totals, the note's number): a tint between field and
// window tells them apart, their text stays the field's text.
QColor ReadOnlyField(const Colours& colours);
QString StyleSheet(const Colours& colours);

// Settings in section Main: ActiveSkin (default true) and Skin (default "Notes Sport").
bool ReadActiveSkin();
QString ReadSkin();
void WriteActiveSkin(bool active);
void WriteSkin(const QString& caption);

} // namespace SkinCatalog
