#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

class QLabel;

// Coloured texts (a warning in red, a good check in green, a price that strays in amber)
// must stay readable on every skin, dark ones included: the colour is kept when it reads
// on its ground and otherwise moved toward white (dark ground) or black (light ground)
// just far enough. The colour rules are inline so the skin catalogue, which has no
// widgets, shares them.
namespace TextTone {

enum class Tone { Plain, Warning, Good };

inline double Luminance(const QColor& colour)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// Contrast ratio as the accessibility guidelines define it: 1 (none) to 21.
inline double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `wanted`, or the nearest shade of it that reaches `least` against `ground`: 5 % steps
// toward the end further from the ground keep as much of the hue as the contrast allows.
inline QColor Readable(const QColor& wanted, const QColor& ground, double least = 4.5)
{
    if (Contrast(wanted, ground) >= least)
        return wanted;
    const QColor end = Luminance(ground) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step <= 20; ++step) {
        const double share = step / 20.0;
        const QColor shade = QColor::fromRgbF(float(wanted.redF() * (1 - share) + end.redF() * share),
                                              float(wanted.greenF() * (1 - share) + end.greenF() * share),
                                              float(wanted.blueF() * (1 - share) + end.blueF() * share));
        if (Contrast(shade, ground) >= least)
            return shade;
    }
    return end;
}

// The colour a tone wants before it meets its ground.
inline QColor ToneColour(Tone tone)
{
    switch (tone) {
    case Tone::Warning:
        return QColor(0xc6, 0x28, 0x28);
    case Tone::Good:
        return QColor(0x2e, 0x7d, 0x32);
    case Tone::Plain:
        break;
    }
    return QColor();
}

// Gives a label a tone: its palette for the plain look, and the property "tone"
// ("warning", "good") that the skins' style sheets colour for their own ground.
void SetTone(QLabel* label, Tone tone);

} // namespace TextTone
