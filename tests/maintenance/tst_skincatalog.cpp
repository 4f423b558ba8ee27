// The ten skins: all there, all readable, each its own look.
#include "core/texttone.h"
#include "common/testdatafolder.h"
#include "maintenance/skincatalog.h"

#include <QRegularExpression>
#include <QTest>
#include <cmath>

namespace {

// Straight-line distance between two colours in RGB space, with alpha ignored. For example, black
// and white are sqrt(3·255²) ≈ 441.7 apart, and two colours that differ by 40 in one channel only
// are 40 apart.
double distance(const QColor& a, const QColor& b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// Turns a menu caption into its internal name before the lookup, because FindLook accepts only
// internal names. A caption with no look calls qFatal, which ends the whole run instead of failing
// a single row.
SkinCatalog::Colours coloursOf(const QString& caption)
{
    SkinCatalog::Look look;
    if (!SkinCatalog::FindLook(SkinCatalog::InternalName(caption), &look))
        qFatal("no skin %s", qPrintable(caption));
    return look.colours;
}

} // namespace

// The `_data` slots give one row per skin caption. The paired slot runs once for each row, and the
// other slots loop over the captions themselves.
class TestSkinCatalog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void captionsInMenuOrder();
    void findsOnlyInternalNames();
    void textIsReadable_data();
    void textIsReadable();
    void readOnlyFieldsAreReadable_data();
    void readOnlyFieldsAreReadable();
    void selectionStandsOut_data();
    void selectionStandsOut();
    void everySkinLooksItsOwn();
    void styleSheetIsComplete();
    void settingsDefaults();
};

void TestSkinCatalog::captionsInMenuOrder()
{
    // The list is compared whole, so adding, renaming or reordering a skin fails here. As written,
    // the captions are in alphabetical order.
    QCOMPARE(SkinCatalog::Captions(),
             (QStringList{QStringLiteral("Cold"), QStringLiteral("Emerald"), QStringLiteral("Notes Leather"),
                          QStringLiteral("Notes Sport"), QStringLiteral("Notes Wood"), QStringLiteral("Sapphire"),
                          QStringLiteral("The Frog"), QStringLiteral("Ubuntu"), QStringLiteral("Vista"),
                          QStringLiteral("Wood")}));
    QCOMPARE(SkinCatalog::DefaultCaption(), QStringLiteral("Notes Sport"));
    // The internal name for this caption is the caption followed by " (internal)".
    QCOMPARE(SkinCatalog::InternalName(QStringLiteral("Notes Sport")), QStringLiteral("Notes Sport (internal)"));
}

// FindLook matches only the exact internal name. A bare caption, a name in other letter case, an
// unknown skin and an empty string must all fail, and the test passes a null look pointer on those
// calls.
void TestSkinCatalog::findsOnlyInternalNames()
{
    SkinCatalog::Look look;
    QVERIFY(SkinCatalog::FindLook(QStringLiteral("The Frog (internal)"), &look));
    QCOMPARE(look.caption, QStringLiteral("The Frog"));
    QVERIFY(!SkinCatalog::FindLook(QStringLiteral("The Frog"), nullptr));
    QVERIFY(!SkinCatalog::FindLook(QStringLiteral("the frog (internal)"), nullptr));
    QVERIFY(!SkinCatalog::FindLook(QStringLiteral("Office 2007 (internal)"), nullptr));
    QVERIFY(!SkinCatalog::FindLook(QString(), nullptr));
}

void TestSkinCatalog::textIsReadable_data()
{
    QTest::addColumn<QString>("skin");
    // Each row is named after its caption, so a failure report shows which skin broke.
    for (const QString& caption : SkinCatalog::Captions())
        QTest::newRow(qPrintable(caption)) << caption;
}

void TestSkinCatalog::textIsReadable()
{
    QFETCH(QString, skin);
    const SkinCatalog::Colours k = coloursOf(skin);
    struct Pair {
        const char* what;
        QColor text, background;
    };
    // Each text colour paired with every background it is drawn on. Gradients are checked at both
    // the top and the bottom stop, because text can sit over either end.
    const Pair pairs[] = {
        {"window text", k.windowText, k.window},
        {"field text", k.text, k.base},
        {"alternate row text", k.text, k.alternateBase},
        {"button text, top", k.buttonText, k.buttonTop},
        {"button text, bottom", k.buttonText, k.buttonBottom},
        {"selected text", k.highlightedText, k.highlight},
        {"menu bar text, top", k.menuBarText, k.menuBarTop},
        {"menu bar text, bottom", k.menuBarText, k.menuBarBottom},
        {"menu text", k.menuText, k.menu},
        {"selected menu text", k.menuSelectionText, k.menuSelection},
        {"header text, top", k.headerText, k.headerTop},
        {"header text, bottom", k.headerText, k.headerBottom},
        {"group title", k.accent, k.window},
        {"tool tip", k.toolTipText, k.toolTip},
    };
    for (const Pair& p : pairs) {
        const double ratio = TextTone::Contrast(p.text, p.background);
        // The failure message names the pair, both colours as hex and the ratio to two decimals,
        // for example "menu text: #202020 on #d0d0d0 has contrast 3.87".
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3 has contrast %4")
                                              .arg(QLatin1String(p.what), p.text.name(), p.background.name())
                                              .arg(ratio, 0, 'f', 2)));
    }
    // Disabled text is dimmer but still there to read (read-only totals are shown that way).
    const QPalette palette = SkinCatalog::Palette(k);
    // Each tuple holds a foreground role, its background role and the least contrast allowed for
    // disabled text. Disabled text must reach that floor and stay strictly below the Active
    // contrast, so it reads as dimmer.
    for (auto [fg, bg, least] : {std::tuple{QPalette::WindowText, QPalette::Window, 2.5},
                                 std::tuple{QPalette::Text, QPalette::Base, 3.0},
                                 std::tuple{QPalette::ButtonText, QPalette::Button, 2.0}}) {
        const double enabled = TextTone::Contrast(palette.color(QPalette::Active, fg), palette.color(QPalette::Active, bg));
        const double disabled = TextTone::Contrast(palette.color(QPalette::Disabled, fg), palette.color(QPalette::Disabled, bg));
        QVERIFY2(disabled >= least && disabled < enabled,
                 qPrintable(QStringLiteral("disabled role %1: contrast %2").arg(int(fg)).arg(disabled)));
    }
    // The disabled push button takes its colours from these two functions, not from the palette.
    // It is measured against the enabled button's bottom gradient colour.
    const double disabledButton = TextTone::Contrast(SkinCatalog::DisabledButtonText(k), SkinCatalog::DisabledButton(k));
    QVERIFY2(disabledButton >= 2.5 && disabledButton < TextTone::Contrast(k.buttonText, k.buttonBottom),
             qPrintable(QString::number(disabledButton)));
}

// Reuses the per-skin rows of textIsReadable.
void TestSkinCatalog::readOnlyFieldsAreReadable_data() { textIsReadable_data(); }

void TestSkinCatalog::readOnlyFieldsAreReadable()
{
    // The colours the style sheet gives a read-only field (the note's totals), read
    // back from the sheet itself.
    QFETCH(QString, skin);
    const SkinCatalog::Colours k = coloursOf(skin);
    const QString sheet = SkinCatalog::StyleSheet(k);
    // Captures the body of the first `QLineEdit:read-only` rule. `[^}]*` stops at the first
    // closing brace, so any later rule for the same selector is never read.
    const QRegularExpression rule(QStringLiteral(R"(QLineEdit:read-only\s*\{([^}]*)\})"));
    const QRegularExpressionMatch found = rule.match(sheet);
    QVERIFY2(found.hasMatch(), "no rule for read-only fields");
    const QString body = found.captured(1);
    // The `(?:^|[;\s])` prefix stops a match inside a longer property, for example "color:" at the
    // end of "background-color:". Only six-digit lowercase hex values match, so a named colour or
    // an uppercase hex value makes the check below fail.
    const QRegularExpressionMatch background =
        QRegularExpression(QStringLiteral(R"((?:^|[;\s])background:\s*(#[0-9a-f]{6}))")).match(body);
    const QRegularExpressionMatch text = QRegularExpression(QStringLiteral(R"((?:^|[;\s])color:\s*(#[0-9a-f]{6}))")).match(body);
    QVERIFY2(background.hasMatch() && text.hasMatch(), qPrintable(body));
    const QColor field(background.captured(1)), ink(text.captured(1));
    const double ratio = TextTone::Contrast(ink, field);
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2 has contrast %3").arg(ink.name(), field.name()).arg(ratio, 0, 'f', 2)));
    // Told apart from the fields the operator types into.
    QVERIFY2(field != k.base, qPrintable(field.name()));
}

void TestSkinCatalog::selectionStandsOut_data() { textIsReadable_data(); }

void TestSkinCatalog::selectionStandsOut()
{
    QFETCH(QString, skin);
    const SkinCatalog::Colours k = coloursOf(skin);
    // A selected row must show against both kinds of row around it.
    QVERIFY2(distance(k.highlight, k.base) >= 45 && distance(k.highlight, k.alternateBase) >= 40,
             qPrintable(k.highlight.name()));
    // The menu's hovered item must also stand apart from the menu itself.
    QVERIFY(distance(k.menuSelection, k.menu) >= 45);
}

void TestSkinCatalog::everySkinLooksItsOwn()
{
    // Two skins count as different when several of the large areas differ plainly.
    const QStringList captions = SkinCatalog::Captions();
    // Every unordered pair is checked once: 10 captions give 45 pairs.
    for (int i = 0; i < captions.size(); ++i) {
        for (int j = i + 1; j < captions.size(); ++j) {
            const SkinCatalog::Colours a = coloursOf(captions.at(i));
            const SkinCatalog::Colours b = coloursOf(captions.at(j));
            // Counts how many of the six large areas differ by more than 40. At least three must
            // differ, so two skins that share a window colour can still pass.
            int differing = 0;
            for (auto member : {&SkinCatalog::Colours::window, &SkinCatalog::Colours::menuBarTop,
                                &SkinCatalog::Colours::buttonTop, &SkinCatalog::Colours::highlight,
                                &SkinCatalog::Colours::headerTop, &SkinCatalog::Colours::menuSelection})
                if (distance(a.*member, b.*member) > 40)
                    ++differing;
            QVERIFY2(differing >= 3, qPrintable(captions.at(i) + QStringLiteral(" vs ") + captions.at(j)
                                                + QStringLiteral(": %1 areas differ").arg(differing)));
        }
    }
}

void TestSkinCatalog::styleSheetIsComplete()
{
    for (const QString& caption : SkinCatalog::Captions()) {
        const QString sheet = SkinCatalog::StyleSheet(coloursOf(caption));
        QVERIFY2(!sheet.contains(QLatin1Char('@')), qPrintable(caption)); // every value filled in
        // Selectors and properties that every generated sheet must contain.
        for (const char* part : {"QMenuBar", "QMenu::item:selected", "QPushButton", "QHeaderView::section",
                                 "selection-background-color", "QMenuBar QLabel"})
            QVERIFY2(sheet.contains(QLatin1String(part)), part);
        // Equal counts of opening and closing braces catch a rule left unclosed. They do not check
        // nesting.
        QCOMPARE(sheet.count(QLatin1Char('{')), sheet.count(QLatin1Char('}')));
    }
}

void TestSkinCatalog::settingsDefaults()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    // Before anything is written, the reads give the defaults: the skin active, and "Notes Sport",
    // the same as DefaultCaption.
    QVERIFY(SkinCatalog::ReadActiveSkin());
    QCOMPARE(SkinCatalog::ReadSkin(), QStringLiteral("Notes Sport"));
    // A round trip: both values written are read back unchanged.
    SkinCatalog::WriteActiveSkin(false);
    SkinCatalog::WriteSkin(QStringLiteral("Vista"));
    QVERIFY(!SkinCatalog::ReadActiveSkin());
    QCOMPARE(SkinCatalog::ReadSkin(), QStringLiteral("Vista"));
}

// Runs the suite under a core application; no window is shown.
QTEST_GUILESS_MAIN(TestSkinCatalog)
#include "tst_skincatalog.moc"
