#include "maintenance/skinlayer.h"

#include "maintenance/skincatalog.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

namespace {

struct State {
    bool active = true;
    QString skinName = SkinCatalog::InternalName(SkinCatalog::DefaultCaption());
    QString applied; // caption in effect; empty for the plain look
    bool styled = false;
};

State& state()
{
    static State s;
    return s;
}

void apply()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    State& s = state();
    SkinCatalog::Look look;
    const bool skinned = s.active && SkinCatalog::FindLook(s.skinName, &look);
    const QString wanted = skinned ? look.caption : QString();
    if (s.styled && wanted == s.applied)
        return;
    // Every skin and the plain look draw on Fusion, so only colours and shapes change.
    // Set once: with a style sheet in effect the application's style is the sheet's
    // wrapper (whose name is not Fusion's), and setting Fusion again would re-polish
    // every widget a second time on each switch. Qt deletes the style when another
    // replaces it, which the guarded pointer notices.
    static QPointer<QStyle> fusion;
    if (!fusion) {
        fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        QApplication::setStyle(fusion);
    }
    s.styled = true;
    if (skinned) {
        QApplication::setPalette(SkinCatalog::Palette(look.colours));
        app->setStyleSheet(SkinCatalog::StyleSheet(look.colours));
    } else {
        app->setStyleSheet(QString());
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    s.applied = wanted;
}

} // namespace

namespace SkinLayer {

bool IsActive() { return state().active; }

QString SkinName() { return state().skinName; }

void SetActive(bool active)
{
    state().active = active;
    apply();
}

void SetSkinName(const QString& internalName)
{
    state().skinName = internalName;
    apply();
}

void Configure(bool active, const QString& internalName)
{
    state().active = active;
    state().skinName = internalName;
    apply();
}

QString EffectiveSkin() { return state().applied; }

} // namespace SkinLayer
