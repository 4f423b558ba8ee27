#pragma once
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QVector>

// QR codes for the report engine: the symbol of a text at error correction level M
// (a seventh of it may be smudged or torn and it still reads), drawn as filled
// rectangles so it is as sharp as the printer, whatever its resolution.
namespace Report {

struct QrSymbol {
    int size = 0;          // modules a side; 0 when the text cannot be encoded
    QVector<bool> dark;    // size * size, row by row

    bool isNull() const { return size == 0; }
    bool at(int x, int y) const { return dark.at(y * size + x); }
};

// The symbol of the text's UTF-8 bytes; a null symbol for an empty text or one too
// long for any version (about 2,300 bytes at level M).
QrSymbol EncodeQr(const QString& text);

// Modules of quiet zone kept white around the symbol inside its box, as readers need.
constexpr int kQrQuietZone = 4;

// The dark modules as one path of row runs, the symbol and its quiet zone centred in
// the largest square inside `box`.
QPainterPath QrPath(const QrSymbol& symbol, const QRectF& box);

// The side of one module when the symbol fills the square of `box`, in the box's units.
double QrModuleSize(const QrSymbol& symbol, const QRectF& box);

} // namespace Report
