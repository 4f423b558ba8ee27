#include "printing/report/qrcode.h"

#include <qrencode.h>

#include <QtGlobal>

namespace Report {

QrSymbol EncodeQr(const QString& text)
{
    QrSymbol symbol;
    if (text.isEmpty())
        return symbol;
    const QByteArray bytes = text.toUtf8();
    // As bytes: a scanner types back exactly what was printed, digits or Chinese alike.
    QRcode* code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                                     QR_ECLEVEL_M);
    if (!code)
        return symbol;
    symbol.size = code->width;
    symbol.dark.resize(code->width * code->width);
    for (int i = 0; i < symbol.dark.size(); ++i)
        symbol.dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return symbol;
}

double QrModuleSize(const QrSymbol& symbol, const QRectF& box)
{
    if (symbol.isNull())
        return 0;
    return qMin(qAbs(box.width()), qAbs(box.height())) / (symbol.size + 2 * kQrQuietZone);
}

QPainterPath QrPath(const QrSymbol& symbol, const QRectF& box)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (symbol.isNull())
        return path;
    const QRectF r = box.normalized();
    const double module = QrModuleSize(symbol, r);
    const double side = module * symbol.size;
    const QPointF origin(r.center().x() - side / 2, r.center().y() - side / 2);
    // One rectangle per run of dark modules in a row: fewer, larger shapes keep the
    // PDF small and leave no hairline seams between neighbours.
    for (int y = 0; y < symbol.size; ++y) {
        int x = 0;
        while (x < symbol.size) {
            if (!symbol.at(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < symbol.size && symbol.at(x, y))
                ++x;
            path.addRect(QRectF(origin.x() + start * module, origin.y() + y * module, (x - start) * module, module));
        }
    }
    return path;
}

} // namespace Report
