#include "printing/report/reportmodel.h"

#include <utility>

namespace Report {

namespace {
const std::pair<BandKind, const char*> kBandNames[] = {
    {BandKind::Title, "title"},
    {BandKind::PageHeader, "pageHeader"},
    {BandKind::ColumnHeader, "columnHeader"},
    {BandKind::Detail, "detail"},
    {BandKind::EmptyRow, "emptyRow"},
    {BandKind::DetailFooter, "detailFooter"},
    {BandKind::PageFooter, "pageFooter"},
};
const std::pair<ObjectKind, const char*> kObjectNames[] = {
    {ObjectKind::Text, "text"},
    {ObjectKind::Picture, "picture"},
    {ObjectKind::Line, "line"},
    {ObjectKind::Rect, "rect"},
};

} // namespace

bool ReportObject::setPictureData(const QByteArray& data)
{
    QImage image;
    if (data.isEmpty() || !image.loadFromData(data)) {
        pictureData.clear();
        picture = QImage();
        return false;
    }
    pictureData = data;
    picture = image;
    return true;
}

bool ReportObject::operator==(const ReportObject& o) const
{
    return kind == o.kind && name == o.name && x == o.x && y == o.y && width == o.width && height == o.height
        && text == o.text && fontFamily == o.fontFamily && fontSize == o.fontSize && bold == o.bold
        && italic == o.italic && underline == o.underline && hAlign == o.hAlign && vAlign == o.vAlign
        && wordWrap == o.wordWrap && rotation == o.rotation && format == o.format && color == o.color
        && pictureData == o.pictureData && keepAspect == o.keepAspect && frame == o.frame
        && lineWidth == o.lineWidth && fill == o.fill && extra == o.extra;
}

bool Band::operator==(const Band& o) const
{
    return kind == o.kind && name == o.name && height == o.height && dataset == o.dataset
        && rowsPerPage == o.rowsPerPage && objects == o.objects && extra == o.extra;
}

const Band* Page::band(BandKind kind) const
{
    for (const Band& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

Band* Page::band(BandKind kind)
{
    for (Band& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

bool Page::operator==(const Page& o) const
{
    return name == o.name && width == o.width && height == o.height && marginLeft == o.marginLeft
        && marginTop == o.marginTop && marginRight == o.marginRight && marginBottom == o.marginBottom
        && orientation == o.orientation && fontFamily == o.fontFamily && fontSize == o.fontSize
        && bands == o.bands && extra == o.extra;
}

ReportObject* Template::findObject(const QString& objectName)
{
    for (Page& page : pages)
        for (Band& band : page.bands)
            for (ReportObject& object : band.objects)
                if (object.name == objectName)
                    return &object;
    return nullptr;
}

const ReportObject* Template::findObject(const QString& objectName) const
{
    return const_cast<Template*>(this)->findObject(objectName);
}

void Template::setOrientation(Orientation orientation)
{
    for (Page& page : pages) {
        if (page.orientation == orientation)
            continue;
        page.orientation = orientation;
        std::swap(page.width, page.height);
        // Turning the sheet a quarter: what was the left margin is now at the top.
        const double left = page.marginLeft, top = page.marginTop, right = page.marginRight,
                     bottom = page.marginBottom;
        if (orientation == Orientation::Landscape) {
            page.marginLeft = top;
            page.marginTop = right;
            page.marginRight = bottom;
            page.marginBottom = left;
        } else {
            page.marginTop = left;
            page.marginRight = top;
            page.marginBottom = right;
            page.marginLeft = bottom;
        }
    }
}

bool Template::operator==(const Template& o) const
{
    return name == o.name && pages == o.pages && extra == o.extra;
}

QString BandKindName(BandKind kind)
{
    for (const auto& [k, name] : kBandNames)
        if (k == kind)
            return QString::fromLatin1(name);
    return QString();
}

bool BandKindFromName(const QString& name, BandKind* kind)
{
    for (const auto& [k, text] : kBandNames)
        if (name == QLatin1String(text)) {
            *kind = k;
            return true;
        }
    return false;
}

QString BandKindTitle(BandKind kind)
{
    switch (kind) {
    case BandKind::Title: return QStringLiteral("报表标题");
    case BandKind::PageHeader: return QStringLiteral("页眉");
    case BandKind::ColumnHeader: return QStringLiteral("栏目标题");
    case BandKind::Detail: return QStringLiteral("明细行");
    case BandKind::EmptyRow: return QStringLiteral("空白行");
    case BandKind::DetailFooter: return QStringLiteral("明细页脚");
    case BandKind::PageFooter: return QStringLiteral("页脚");
    }
    return QString();
}

QString ObjectKindName(ObjectKind kind)
{
    for (const auto& [k, name] : kObjectNames)
        if (k == kind)
            return QString::fromLatin1(name);
    return QString();
}

bool ObjectKindFromName(const QString& name, ObjectKind* kind)
{
    for (const auto& [k, text] : kObjectNames)
        if (name == QLatin1String(text)) {
            *kind = k;
            return true;
        }
    return false;
}

int BandOrder(BandKind kind)
{
    return static_cast<int>(kind);
}

} // namespace Report
