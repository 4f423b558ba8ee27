/*
 * Draws each master-data icon on a transparent square pixmap of the given side, scaled by size,
 * and wraps the pixmap in a QIcon. Every shape is placed in fractions of the side, so one drawing
 * serves any size.
 */
#include "masterdata/masterdataicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace MasterDataIcons {

QIcon Icon(Kind kind, int size)
{
    // The transparent fill keeps everything outside the drawn shape see-through.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // m is the inset from each edge: at the default size 20 it is 4, so the plus sign spans 4 to
    // 16.
    const qreal m = s * 0.2;
    switch (kind) {
    case Add: {
        p.setPen(QPen(QColor(0x2e, 0x8b, 0x3a), s * 0.16, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s / 2, m), QPointF(s / 2, s - m));
        p.drawLine(QPointF(m, s / 2), QPointF(s - m, s / 2));
        break;
    }
    case Update: {
        // A pencil lying from the lower left to the upper right.
        p.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), s * 0.18, Qt::SolidLine, Qt::FlatCap));
        // The thick blue stroke is the body. The short dark stroke below, reaching past the body's
        // lower end, is the tip.
        p.drawLine(QPointF(m + s * 0.08, s - m - s * 0.08), QPointF(s - m, m));
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), s * 0.08));
        p.drawLine(QPointF(m - s * 0.05, s - m + s * 0.05), QPointF(m + s * 0.1, s - m - s * 0.1));
        break;
    }
    case Delete: {
        p.setPen(QPen(QColor(0xc6, 0x28, 0x28), s * 0.16, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(m, m), QPointF(s - m, s - m));
        p.drawLine(QPointF(s - m, m), QPointF(m, s - m));
        break;
    }
    case Clean: {
        // An eraser.
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), s * 0.06));
        p.setBrush(QColor(0xf0, 0xa0, 0xb0));
        QPainterPath path;
        path.moveTo(m, s * 0.62);
        path.lineTo(s * 0.55, m);
        path.lineTo(s - m, s * 0.45);
        path.lineTo(s * 0.45, s - m);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(s * 0.3, s * 0.38), QPointF(s * 0.62, s * 0.7));
        break;
    }
    case Refresh: {
        p.setPen(QPen(QColor(0x1f, 0x7a, 0x3a), s * 0.12, Qt::SolidLine, Qt::RoundCap));
        const QRectF r(m, m, s - 2 * m, s - 2 * m);
        // Qt takes arc angles in sixteenths of a degree: the arc starts at 60° and runs 280°,
        // leaving an 80° gap around the right-hand side below the top, where the filled triangle
        // near the top edge serves as the arrowhead.
        p.drawArc(r, 60 * 16, 280 * 16);
        p.setBrush(QColor(0x1f, 0x7a, 0x3a));
        p.setPen(Qt::NoPen);
        QPolygonF arrow;
        arrow << QPointF(s * 0.52, m - s * 0.12) << QPointF(s * 0.78, m + s * 0.05) << QPointF(s * 0.5, m + s * 0.2);
        p.drawPolygon(arrow);
        break;
    }
    case OpenFile: {
        p.setPen(QPen(QColor(0x8a, 0x6d, 0x1e), s * 0.06));
        p.setBrush(QColor(0xf2, 0xc9, 0x4c));
        QPainterPath folder;
        folder.moveTo(s * 0.08, s * 0.25);
        folder.lineTo(s * 0.4, s * 0.25);
        folder.lineTo(s * 0.48, s * 0.35);
        folder.lineTo(s * 0.92, s * 0.35);
        folder.lineTo(s * 0.92, s * 0.82);
        folder.lineTo(s * 0.08, s * 0.82);
        folder.closeSubpath();
        p.drawPath(folder);
        break;
    }
    }
    // Painting must end before the pixmap is used for the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace MasterDataIcons
