#pragma once
#include <QString>

// The skinning layer: restyles every window of the program while it is on. Off, the
// program has the platform's plain look (Fusion with its own palette). The skin is
// named by its internal name ("Vista (internal)"); a name no skin has gives the plain
// look as well.
namespace SkinLayer {

bool IsActive();
QString SkinName();

void SetActive(bool active);
void SetSkinName(const QString& internalName);
// Both at once, restyling the program once.
void Configure(bool active, const QString& internalName);

// The caption of the skin in effect, or empty for the plain look.
QString EffectiveSkin();

} // namespace SkinLayer
