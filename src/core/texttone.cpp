#include "core/texttone.h"

#include <QLabel>
#include <QStyle>

namespace TextTone {

void SetTone(QLabel* label, Tone tone)
{
    const char* name = tone == Tone::Warning ? "warning" : tone == Tone::Good ? "good" : "";
    label->setProperty("tone", QString::fromLatin1(name));
    // The plain look is Qt's own light one: the tone's colour reads there as it is.
    QPalette palette;
    if (tone != Tone::Plain)
        palette.setColor(QPalette::WindowText, ToneColour(tone));
    label->setPalette(palette);
    // A property selector is matched when the widget is polished: polish again.
    label->style()->unpolish(label);
    label->style()->polish(label);
    label->update();
}

} // namespace TextTone
