/*
 * Defines ten built-in skins as sets of colours and turns a chosen set into a QPalette and a Qt
 * style sheet. Captions() lists the skins in array order. FindLook matches a caption's internal
 * name and builds that skin's colours. Palette and StyleSheet then derive every role from those
 * colours: shared helpers blend, shade and pick text that contrasts. The last four functions read
 * and write the chosen skin and whether skinning is on in the ini section "Main".
 */
#include "maintenance/skincatalog.h"

#include "core/datafolder.h"
#include "core/texttone.h"

#include <QHash>

#include <cmath>

namespace {

// Ini section used by the read and write functions at the bottom.
const QString kMain = QStringLiteral("Main");

// Parses a hex name through QColor's string constructor; a malformed string gives an invalid
// colour.
QColor c(const char* hex) { return QColor(QLatin1String(hex)); }

// Blends linearly per channel in float RGB, dropping alpha: share 0 gives a and 1 gives b. For
// example, black to white at share 0.25 gives 0.25 on each channel, about #404040.
QColor mix(const QColor& a, const QColor& b, double share)
{
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}

// Each skin is its own colour world; text colours were chosen for a contrast of at
// least 4.5:1 against what they are drawn on (the skin test checks it).
SkinCatalog::Colours cold()
{
    // radius fills @r@ in the sheet, so 0 here means square corners. glass is set only by the last
    // two skins and switches gradient() to its banded form.
    SkinCatalog::Colours k;
    k.window = c("#e5eff2"); k.windowText = c("#1b3440");
    k.base = c("#ffffff"); k.alternateBase = c("#eff6f8"); k.text = c("#163039");
    k.buttonTop = c("#fbfeff"); k.buttonBottom = c("#d3e5ec"); k.buttonText = c("#1b3440"); k.buttonBorder = c("#7fa5b5");
    k.highlight = c("#23708a"); k.highlightedText = c("#ffffff");
    k.menuBarTop = c("#e9f6fa"); k.menuBarBottom = c("#bcd9e4"); k.menuBarText = c("#12303c");
    k.menu = c("#f7fcfd"); k.menuText = c("#1b3440"); k.menuSelection = c("#23708a"); k.menuSelectionText = c("#ffffff");
    k.headerTop = c("#d9edf3"); k.headerBottom = c("#b9d6e1"); k.headerText = c("#12303c");
    k.gridLine = c("#c5dce4"); k.frame = c("#8fb3c2"); k.accent = c("#1d5f75");
    k.toolTip = c("#f7fcfd"); k.toolTipText = c("#1b3440");
    k.radius = 0;
    return k;
}

SkinCatalog::Colours emerald()
{
    SkinCatalog::Colours k;
    k.window = c("#e3f1e8"); k.windowText = c("#0f3321");
    k.base = c("#fbfefc"); k.alternateBase = c("#e8f5ed"); k.text = c("#0e2f1e");
    k.buttonTop = c("#248554"); k.buttonBottom = c("#1b6f45"); k.buttonText = c("#ffffff"); k.buttonBorder = c("#125434");
    k.highlight = c("#1b6f45"); k.highlightedText = c("#ffffff");
    k.menuBarTop = c("#1c7a4c"); k.menuBarBottom = c("#0f5233"); k.menuBarText = c("#ffffff");
    k.menu = c("#f3faf6"); k.menuText = c("#0e2f1e"); k.menuSelection = c("#1b6f45"); k.menuSelectionText = c("#ffffff");
    k.headerTop = c("#15603c"); k.headerBottom = c("#0d4429"); k.headerText = c("#ffffff");
    k.gridLine = c("#bcdcc8"); k.frame = c("#5aa27c"); k.accent = c("#0d5a34");
    k.toolTip = c("#f3faf6"); k.toolTipText = c("#0e2f1e");
    k.radius = 4;
    return k;
}

// Base is dark here, so Palette() takes accent as the link colour and white as BrightText. On the
// light skins, highlight is the link colour and BrightText is black.
SkinCatalog::Colours notesLeather()
{
    SkinCatalog::Colours k;
    k.window = c("#2f2621"); k.windowText = c("#f1e7da");
    k.base = c("#3d322b"); k.alternateBase = c("#463930"); k.text = c("#f6ede2");
    k.buttonTop = c("#6e4c37"); k.buttonBottom = c("#4d3325"); k.buttonText = c("#fbefe2"); k.buttonBorder = c("#1a130f");
    k.highlight = c("#a33b30"); k.highlightedText = c("#ffffff");
    k.menuBarTop = c("#4b382c"); k.menuBarBottom = c("#2a1f19"); k.menuBarText = c("#f3dfc3");
    k.menu = c("#3a2e27"); k.menuText = c("#f1e7da"); k.menuSelection = c("#a33b30"); k.menuSelectionText = c("#ffffff");
    k.headerTop = c("#5c4434"); k.headerBottom = c("#46332a"); k.headerText = c("#f3dfc3");
    k.gridLine = c("#5a4a3f"); k.frame = c("#735a49"); k.accent = c("#e2b47c");
    k.toolTip = c("#f5ead8"); k.toolTipText = c("#2f2621");
    k.radius = 3;
    return k;
}

SkinCatalog::Colours notesSport()
{
    SkinCatalog::Colours k;
    k.window = c("#f2f2f2"); k.windowText = c("#222222");
    k.base = c("#ffffff"); k.alternateBase = c("#fff3e8"); k.text = c("#1e1e1e");
    k.buttonTop = c("#ffffff"); k.buttonBottom = c("#e9e9e9"); k.buttonText = c("#262626"); k.buttonBorder = c("#e0661c");
    k.highlight = c("#f28b3c"); k.highlightedText = c("#1a1a1a");
    k.menuBarTop = c("#3d3d3d"); k.menuBarBottom = c("#232323"); k.menuBarText = c("#ffffff");
    k.menu = c("#ffffff"); k.menuText = c("#222222"); k.menuSelection = c("#f28b3c"); k.menuSelectionText = c("#1a1a1a");
    k.headerTop = c("#505050"); k.headerBottom = c("#363636"); k.headerText = c("#ffffff");
    k.gridLine = c("#e4d8ce"); k.frame = c("#bdbdbd"); k.accent = c("#b9480b");
    k.toolTip = c("#fff3e8"); k.toolTipText = c("#222222");
    k.radius = 2;
    return k;
}

SkinCatalog::Colours notesWood()
{
    SkinCatalog::Colours k;
    k.window = c("#f0e2c8"); k.windowText = c("#3a2813");
    k.base = c("#fffaf0"); k.alternateBase = c("#f7ecd7"); k.text = c("#33220f");
    k.buttonTop = c("#f3e0bd"); k.buttonBottom = c("#d8b985"); k.buttonText = c("#3a2813"); k.buttonBorder = c("#9e7543");
    k.highlight = c("#8a5a2b"); k.highlightedText = c("#fff8ec");
    k.menuBarTop = c("#d7ad77"); k.menuBarBottom = c("#b8874f"); k.menuBarText = c("#2a1a08");
    k.menu = c("#fbf3e4"); k.menuText = c("#3a2813"); k.menuSelection = c("#8a5a2b"); k.menuSelectionText = c("#fff8ec");
    k.headerTop = c("#ead3ab"); k.headerBottom = c("#d6b584"); k.headerText = c("#3a2813");
    k.gridLine = c("#e0cca9"); k.frame = c("#b08a58"); k.accent = c("#75491d");
    k.toolTip = c("#fbf3e4"); k.toolTipText = c("#3a2813");
    k.radius = 3;
    return k;
}

SkinCatalog::Colours sapphire()
{
    SkinCatalog::Colours k;
    k.window = c("#e2e9f6"); k.windowText = c("#0d1f3f");
    k.base = c("#ffffff"); k.alternateBase = c("#edf2fb"); k.text = c("#0b1a36");
    k.buttonTop = c("#2c64bd"); k.buttonBottom = c("#1a4ea1"); k.buttonText = c("#ffffff"); k.buttonBorder = c("#0f3575");
    k.highlight = c("#1a4ea1"); k.highlightedText = c("#ffffff");
    k.menuBarTop = c("#173f87"); k.menuBarBottom = c("#0a2354"); k.menuBarText = c("#ffffff");
    k.menu = c("#f5f8fe"); k.menuText = c("#0d1f3f"); k.menuSelection = c("#1a4ea1"); k.menuSelectionText = c("#ffffff");
    k.headerTop = c("#2a5fb4"); k.headerBottom = c("#17428a"); k.headerText = c("#ffffff");
    k.gridLine = c("#c6d4ec"); k.frame = c("#7f9bc8"); k.accent = c("#123a7a");
    k.toolTip = c("#f5f8fe"); k.toolTipText = c("#0d1f3f");
    k.radius = 5;
    return k;
}

SkinCatalog::Colours theFrog()
{
    SkinCatalog::Colours k;
    k.window = c("#edf6d9"); k.windowText = c("#1f3310");
    k.base = c("#fdfff6"); k.alternateBase = c("#f0f8dd"); k.text = c("#1b2d0d");
    k.buttonTop = c("#bfe57a"); k.buttonBottom = c("#8cc63f"); k.buttonText = c("#15260a"); k.buttonBorder = c("#5b8a22");
    k.highlight = c("#3d7213"); k.highlightedText = c("#ffffff");
    k.menuBarTop = c("#9ed257"); k.menuBarBottom = c("#74b12e"); k.menuBarText = c("#10200a");
    k.menu = c("#fbfff1"); k.menuText = c("#1f3310"); k.menuSelection = c("#3d7213"); k.menuSelectionText = c("#ffffff");
    k.headerTop = c("#d4ecab"); k.headerBottom = c("#b5da7c"); k.headerText = c("#1f3310");
    k.gridLine = c("#d2e5b0"); k.frame = c("#86b24e"); k.accent = c("#3d7213");
    k.toolTip = c("#fbfff1"); k.toolTipText = c("#1f3310");
    // The largest corner radius of the ten skins.
    k.radius = 10;
    return k;
}

SkinCatalog::Colours ubuntu()
{
    SkinCatalog::Colours k;
    k.window = c("#f2f1f0"); k.windowText = c("#3c3b37");
    k.base = c("#ffffff"); k.alternateBase = c("#f7f3f1"); k.text = c("#2b2a27");
    k.buttonTop = c("#fbfaf9"); k.buttonBottom = c("#e6e2de"); k.buttonText = c("#3c3b37"); k.buttonBorder = c("#b5aea7");
    k.highlight = c("#c2410f"); k.highlightedText = c("#ffffff");
    k.menuBarTop = c("#45433e"); k.menuBarBottom = c("#2e2d2a"); k.menuBarText = c("#f2f1f0");
    // The menu is dark with light text, unlike this skin's light window, and the tooltip matches
    // the menu.
    k.menu = c("#3c3b37"); k.menuText = c("#f2f1f0"); k.menuSelection = c("#e95420"); k.menuSelectionText = c("#1a1a1a");
    k.headerTop = c("#6b2d5c"); k.headerBottom = c("#4d1f42"); k.headerText = c("#ffffff");
    k.gridLine = c("#ddd7d1"); k.frame = c("#b5aea7"); k.accent = c("#77216f");
    k.toolTip = c("#3c3b37"); k.toolTipText = c("#f2f1f0");
    k.radius = 4;
    return k;
}

SkinCatalog::Colours vista()
{
    SkinCatalog::Colours k;
    k.window = c("#eef3fa"); k.windowText = c("#1e1e1e");
    k.base = c("#ffffff"); k.alternateBase = c("#f4f8fd"); k.text = c("#000000");
    k.buttonTop = c("#f3f3f3"); k.buttonBottom = c("#d2d2d2"); k.buttonText = c("#000000"); k.buttonBorder = c("#707070");
    // Unlike the other skins, highlight is light and highlightedText is black.
    k.highlight = c("#cce8ff"); k.highlightedText = c("#000000");
    k.menuBarTop = c("#fbfcfe"); k.menuBarBottom = c("#d9e4f2"); k.menuBarText = c("#000000");
    k.menu = c("#f5f5f5"); k.menuText = c("#000000"); k.menuSelection = c("#bcd8f5"); k.menuSelectionText = c("#000000");
    k.headerTop = c("#ffffff"); k.headerBottom = c("#e3e8ef"); k.headerText = c("#1e1e1e");
    k.gridLine = c("#dae2ea"); k.frame = c("#8e9aa8"); k.accent = c("#1e3287");
    k.toolTip = c("#ffffe1"); k.toolTipText = c("#000000");
    k.radius = 3;
    k.glass = true;
    return k;
}

SkinCatalog::Colours wood()
{
    SkinCatalog::Colours k;
    k.window = c("#8a5d33"); k.windowText = c("#fff5e6");
    k.base = c("#fff8ec"); k.alternateBase = c("#f6e8d2"); k.text = c("#2a1706");
    k.buttonTop = c("#e2b47a"); k.buttonBottom = c("#b98149"); k.buttonText = c("#2a1706"); k.buttonBorder = c("#3e250f");
    k.highlight = c("#5e3717"); k.highlightedText = c("#fff5e6");
    k.menuBarTop = c("#533319"); k.menuBarBottom = c("#341f0e"); k.menuBarText = c("#f6e3c3");
    k.menu = c("#fff4e2"); k.menuText = c("#2a1706"); k.menuSelection = c("#5e3717"); k.menuSelectionText = c("#fff5e6");
    k.headerTop = c("#6e4421"); k.headerBottom = c("#4f2f14"); k.headerText = c("#f6e3c3");
    k.gridLine = c("#dcc4a0"); k.frame = c("#4a2d13"); k.accent = c("#ffe2ae");
    k.toolTip = c("#fff4e2"); k.toolTipText = c("#2a1706");
    k.radius = 6;
    k.glass = true;
    return k;
}

// Pairs a caption with the function that builds its colours; each FindLook call builds the colours
// again.
struct Entry {
    const char* caption;
    SkinCatalog::Colours (*colours)();
};

// The order here is the order Captions() returns. Captions are plain ASCII, so fromLatin1
// reproduces them exactly.
const Entry kSkins[] = {
    {"Cold", cold},         {"Emerald", emerald}, {"Notes Leather", notesLeather}, {"Notes Sport", notesSport},
    {"Notes Wood", notesWood}, {"Sapphire", sapphire}, {"The Frog", theFrog},        {"Ubuntu", ubuntu},
    {"Vista", vista},       {"Wood", wood},
};

// Vertical top-to-bottom gradient. With glass it has four stops: top lightened by 4% at 0, top at
// 0.48, then a sharp step at 0.52 to a colour 55% of the way to bottom, and bottom at 1. Without
// glass it is a plain two-stop fade.
QString gradient(const QColor& top, const QColor& bottom, bool glass)
{
    if (glass)
        return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.48 %2, stop:0.52 %3, stop:1 %4)")
            .arg(top.lighter(104).name(), top.name(), mix(top, bottom, 0.55).name(), bottom.name());
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)").arg(top.name(), bottom.name());
}

// Lighter for a dark colour, darker for a light one: a hover that shows on both.
QColor shifted(const QColor& colour, int amount)
{
    // With amount 8, a colour of lightness under 0.5 becomes lighter(108), and any other becomes
    // darker(104) because the darkening uses half the amount.
    return colour.lightnessF() < 0.5 ? colour.lighter(100 + amount) : colour.darker(100 + amount / 2);
}

// Each @key@ is replaced by StyleSheet() from its table, and every placeholder used here has a key
// there. The tone selectors match labels whose dynamic property tone is "warning" or "good".
const char* const kSheet = R"(
QMenuBar { background: @menuBar@; color: @menuBarText@; border: none; border-bottom: 2px solid @edge@; }
QMenuBar::item { background: transparent; color: @menuBarText@; padding: 4px 10px; margin: 1px; border-radius: @r@px; }
QMenuBar::item:selected, QMenuBar::item:pressed { background: @menuSelection@; color: @menuSelectionText@; }
QMenuBar QLabel, QMenuBar QToolButton { color: @menuBarText@; background: transparent; border: none; padding: 2px 6px; }
QMenuBar QToolButton:hover { background: @menuSelection@; color: @menuSelectionText@; border-radius: @r@px; }
QMenu { background: @menu@; color: @menuText@; border: 1px solid @frame@; padding: 4px 0px; }
QMenu::item { background: transparent; padding: 5px 28px 5px 30px; }
QMenu::item:selected { background: @menuSelection@; color: @menuSelectionText@; }
QMenu::item:disabled { color: @menuDisabled@; }
QMenu::separator { height: 1px; background: @frame@; margin: 4px 8px; }
QPushButton { background: @button@; color: @buttonText@; border: 1px solid @buttonBorder@; border-radius: @r@px; padding: 4px 16px; min-height: 20px; }
QPushButton:hover { background: @buttonHover@; }
QPushButton:pressed, QPushButton:checked { background: @buttonPressed@; }
QPushButton:default { border: 2px solid @buttonBorder@; }
QPushButton:disabled { background: @buttonDisabled@; color: @buttonDisabledText@; border: 1px solid @frame@; }
QHeaderView::section { background: @header@; color: @headerText@; border: none; border-right: 1px solid @headerLine@; border-bottom: 1px solid @headerLine@; padding: 3px 6px; }
QTableCornerButton::section { background: @headerBottom@; border: none; border-right: 1px solid @headerLine@; border-bottom: 1px solid @headerLine@; }
QTableView, QTreeView, QListView { gridline-color: @gridLine@; selection-background-color: @highlight@; selection-color: @highlightedText@; alternate-background-color: @alternateBase@; }
QGroupBox { border: 1px solid @frame@; border-radius: @r@px; margin-top: 12px; padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0px 4px; color: @accent@; font-weight: bold; }
QLineEdit:read-only { background: @readOnlyField@; color: @text@; }
QToolTip { background: @toolTip@; color: @toolTipText@; border: 1px solid @frame@; padding: 3px; }
QStatusBar { background: @menuBarBottom@; color: @menuBarText@; }
QStatusBar QLabel { color: @menuBarText@; }
QLabel[tone="warning"] { color: @warningTone@; }
QLabel[tone="good"] { color: @goodTone@; }
)";

} // namespace

namespace SkinCatalog {

// Returns the captions in kSkins order.
QStringList Captions()
{
    QStringList captions;
    for (const Entry& e : kSkins)
        captions << QString::fromLatin1(e.caption);
    return captions;
}

// FindLook compares against this form, so a bare caption is never found.
QString InternalName(const QString& caption) { return caption + QStringLiteral(" (internal)"); }

// This caption is one of kSkins, so ReadSkin's default names a real skin.
QString DefaultCaption() { return QStringLiteral("Notes Sport"); }

// Linear search over kSkins by internal name. look may be null to test existence only. On a miss,
// *look is left untouched and false is returned.
bool FindLook(const QString& internalName, Look* look)
{
    for (const Entry& e : kSkins) {
        const QString caption = QString::fromLatin1(e.caption);
        if (InternalName(caption) == internalName) {
            if (look)
                *look = {caption, e.colours()};
            return true;
        }
    }
    return false;
}

QPalette Palette(const Colours& k)
{
    // The flat button colour lies halfway between the gradient's ends; every button role and bevel
    // shade below derives from it.
    const QColor button = mix(k.buttonTop, k.buttonBottom, 0.5);
    // This constructor derives a full palette from button and window; the lines below then
    // overwrite the roles this skin defines.
    QPalette p(button, k.window);
    p.setColor(QPalette::Window, k.window);
    p.setColor(QPalette::WindowText, k.windowText);
    p.setColor(QPalette::Base, k.base);
    p.setColor(QPalette::AlternateBase, k.alternateBase);
    p.setColor(QPalette::Text, k.text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, k.buttonText);
    p.setColor(QPalette::Highlight, k.highlight);
    p.setColor(QPalette::HighlightedText, k.highlightedText);
    p.setColor(QPalette::ToolTipBase, k.toolTip);
    p.setColor(QPalette::ToolTipText, k.toolTipText);
    // Placeholder text is 45% of the way from text to base.
    p.setColor(QPalette::PlaceholderText, mix(k.text, k.base, 0.45));
    // Base lightness decides: white on a dark base, black on a light one.
    p.setColor(QPalette::BrightText, k.base.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black));
    p.setColor(QPalette::Link, k.base.lightnessF() < 0.5 ? k.accent : k.highlight);
    p.setColor(QPalette::LinkVisited, p.color(QPalette::Link).darker(115));
    // Bevel shades: lighter(150) is 1.5 times as light, and darker(300) a third as light.
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(120));
    p.setColor(QPalette::Mid, button.darker(130));
    p.setColor(QPalette::Dark, button.darker(170));
    p.setColor(QPalette::Shadow, button.darker(300));
    // Disabled text stays legible but plainly dimmer.
    p.setColor(QPalette::Disabled, QPalette::WindowText, mix(k.windowText, k.window, 0.45));
    p.setColor(QPalette::Disabled, QPalette::Text, mix(k.text, k.base, 0.4));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, mix(k.buttonText, button, 0.45));
    p.setColor(QPalette::Disabled, QPalette::Base, mix(k.base, k.window, 0.15));
    p.setColor(QPalette::Disabled, QPalette::Highlight, mix(k.highlight, k.window, 0.5));
    return p;
}

// The flat button colour moved 60% of the way toward the window, with no gradient.
QColor DisabledButton(const Colours& k) { return mix(mix(k.buttonTop, k.buttonBottom, 0.5), k.window, 0.6); }

// Picks windowText or buttonText by contrast against the disabled background, then dims it as far
// as 3:1 allows.
QColor DisabledButtonText(const Colours& k)
{
    // Whichever of the two text colours stands further from the flat background.
    const QColor background = DisabledButton(k);
    // Relative luminance: each channel is linearised, then weighted 0.2126, 0.7152 and 0.0722.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const auto apart = [&](const QColor& c) {
        const double a = luminance(c), b = luminance(background);
        // Contrast ratio from 1 to 21. For black on white, luminances 0 and 1 give 1.05 / 0.05 =
        // 21.
        return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    };
    const QColor text = apart(k.windowText) >= apart(k.buttonText) ? k.windowText : k.buttonText;
    // Dimmed, but not below 3:1 on a mid-tone background.
    double share = 0.45;
    // Starts 45% toward the background and backs off in steps of 0.05 until contrast reaches 3:1,
    // stopping near share 0.1. The result can stay under 3:1 if even the smallest share fails.
    while (share > 0.1 && apart(mix(text, background, share)) < 3.0)
        share -= 0.05;
    return mix(text, background, share);
}

// Read-only fields sit 30% of the way from base toward window.
QColor ReadOnlyField(const Colours& k) { return mix(k.base, k.window, 0.3); }

QString StyleSheet(const Colours& k)
{
    const QColor button = mix(k.buttonTop, k.buttonBottom, 0.5);
    // Keys match the @...@ placeholders in kSheet. Values are colour names, gradient expressions
    // or a number; none holds '@', so the order of replacement does not matter.
    const QHash<QString, QString> values = {
        {QStringLiteral("menuBar"), gradient(k.menuBarTop, k.menuBarBottom, k.glass)},
        {QStringLiteral("menuBarBottom"), k.menuBarBottom.name()},
        {QStringLiteral("menuBarText"), k.menuBarText.name()},
        {QStringLiteral("edge"), k.accent.name()},
        {QStringLiteral("menu"), k.menu.name()},
        {QStringLiteral("menuText"), k.menuText.name()},
        {QStringLiteral("menuSelection"), k.menuSelection.name()},
        {QStringLiteral("menuSelectionText"), k.menuSelectionText.name()},
        {QStringLiteral("menuDisabled"), mix(k.menuText, k.menu, 0.5).name()},
        {QStringLiteral("frame"), k.frame.name()},
        {QStringLiteral("button"), gradient(k.buttonTop, k.buttonBottom, k.glass)},
        {QStringLiteral("buttonHover"), gradient(shifted(k.buttonTop, 8), shifted(k.buttonBottom, 8), k.glass)},
        {QStringLiteral("buttonPressed"), gradient(k.buttonBottom, k.buttonTop, false)},
        {QStringLiteral("buttonDisabled"), DisabledButton(k).name()},
        {QStringLiteral("buttonDisabledText"), DisabledButtonText(k).name()},
        {QStringLiteral("buttonText"), k.buttonText.name()},
        {QStringLiteral("buttonBorder"), k.buttonBorder.name()},
        {QStringLiteral("header"), gradient(k.headerTop, k.headerBottom, k.glass)},
        {QStringLiteral("headerBottom"), k.headerBottom.name()},
        {QStringLiteral("headerText"), k.headerText.name()},
        {QStringLiteral("headerLine"), mix(k.headerBottom, k.headerText, 0.25).name()},
        {QStringLiteral("gridLine"), k.gridLine.name()},
        {QStringLiteral("highlight"), k.highlight.name()},
        {QStringLiteral("highlightedText"), k.highlightedText.name()},
        {QStringLiteral("alternateBase"), k.alternateBase.name()},
        {QStringLiteral("accent"), k.accent.name()},
        {QStringLiteral("readOnlyField"), ReadOnlyField(k).name()},
        {QStringLiteral("text"), k.text.name()},
        {QStringLiteral("warningTone"), TextTone::Readable(TextTone::ToneColour(TextTone::Tone::Warning), k.window).name()},
        {QStringLiteral("goodTone"), TextTone::Readable(TextTone::ToneColour(TextTone::Tone::Good), k.window).name()},
        {QStringLiteral("toolTip"), k.toolTip.name()},
        {QStringLiteral("toolTipText"), k.toolTipText.name()},
        {QStringLiteral("r"), QString::number(k.radius)},
    };
    // kSheet is ASCII, so the Latin-1 conversion is exact.
    QString sheet = QString::fromLatin1(kSheet);
    // Replaces every occurrence of each @key@.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        sheet.replace(QLatin1Char('@') + it.key() + QLatin1Char('@'), it.value());
    return sheet;
}

// Skinning counts as on when the key is absent.
bool ReadActiveSkin() { return IniHelper::ReadBool(kMain, QStringLiteral("ActiveSkin"), true); }

// Returns the stored caption, or DefaultCaption() when none is stored.
QString ReadSkin() { return IniHelper::ReadString(kMain, QStringLiteral("Skin"), DefaultCaption()); }

void WriteActiveSkin(bool active) { IniHelper::WriteBool(kMain, QStringLiteral("ActiveSkin"), active); }

// Stores the caption as given, not its internal name.
void WriteSkin(const QString& caption) { IniHelper::WriteString(kMain, QStringLiteral("Skin"), caption); }

} // namespace SkinCatalog
