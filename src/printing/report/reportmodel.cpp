/*
 * Holds the behaviour of the report data model: picture loading, value equality for undo
 * comparisons, band lookup, template-wide orientation changes, mapping kinds to and from saved
 * names and titles, and a geometry check that turns out-of-range numbers into readable messages.
 * Equality compares every stored field, so any edit, even to extra, counts as a change.
 */
#include "printing/report/reportmodel.h"

#include <cmath>
#include <utility>

namespace Report {

namespace {
// One table serves both directions of the kind-to-name mapping, so saving and parsing always use
// the same names.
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
    {ObjectKind::QRCode, "qrcode"},
};

} // namespace

// Keeps the raw bytes and the decoded image together: on empty or undecodable data both are
// cleared and false is returned, so a failed load also erases an earlier picture.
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

// Compares pictureData, not the decoded picture; doubles compare exactly, so lengths that differ
// in the last bit are unequal.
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

// Returns the first band of that kind, or null when there is none; the pointer points into bands.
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

// Searches pages, then bands, then objects in order; with duplicate names the first found wins,
// and null is returned when none matches.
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
    // Reuses the non-const search; the result is returned as const, so nothing is changed through
    // it.
    return const_cast<Template*>(this)->findObject(objectName);
}

// Turns each page whose orientation differs by swapping width and height and rotating the margins.
// For example, a 210 × 297 portrait page with left 10, top 20, right 15 and bottom 25 becomes 297
// × 210 landscape with left 20, top 15, right 25 and bottom 10. Pages already in the requested
// orientation are left alone.
void Template::setOrientation(Orientation orientation)
{
    for (Page& page : pages) {
        if (page.orientation == orientation)
            continue;
        page.orientation = orientation;
        // A sheet already wider than tall stays as it is when landscape is asked for:
        // continuous forms are laid out that way whatever they declare, and turning
        // one would put its right-hand columns off the paper.
        if (orientation == Orientation::Landscape && page.width > page.height)
            continue;
        // Reached for portrait requests and for landscape on sheets not wider than tall; a 300 ×
        // 200 sheet asked for landscape only changes its flag.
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
            // The inverse of the landscape mapping, so a page turned to landscape and back gets
            // its old margins again.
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

// On no match, returns false and leaves *kind unchanged; matching is exact and case-sensitive.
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

// The order is the numeric enum value, so it follows the enum's declaration order.
int BandOrder(BandKind kind)
{
    return static_cast<int>(kind);
}

namespace {

// Bounds are inclusive, and infinite values fail too.
bool within(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high; // NaN fails every comparison
}

// 1e+300 stays short; ordinary lengths read as typed.
QString number(double value)
{
    return QString::number(value, 'g', 10);
}

} // namespace

// Returns one message per problem found, or an empty list when the template passes. For each page
// it checks the paper and margins and the default font size, then each band's height and each
// object's position, size, font size and line width.
QStringList GeometryProblems(const Template& report)
{
    QStringList problems;
    // The range text shared by every object position and size message.
    const QString range = QStringLiteral("%1 到 %2 毫米").arg(number(-kMaxPaperSide), number(kMaxPaperSide));
    for (const Page& page : report.pages) {
        // A 210 × 297 page with a left margin of 110 passes this paper check but fails the margin
        // check, since 110 is more than half the width, 105; one message then lists all four
        // margins.
        if (!within(page.width, kMinPaperSide, kMaxPaperSide) || !within(page.height, kMinPaperSide, kMaxPaperSide)) {
            problems << QStringLiteral("纸张大小不合理：宽 %1 毫米，高 %2 毫米，每边应在 %3 到 %4 毫米之间")
                            .arg(number(page.width), number(page.height), number(kMinPaperSide), number(kMaxPaperSide));
        } else if (!within(page.marginLeft, 0, page.width / 2) || !within(page.marginRight, 0, page.width / 2)
                   || !within(page.marginTop, 0, page.height / 2) || !within(page.marginBottom, 0, page.height / 2)) {
            // Only against sane paper: half of an absurd width says nothing.
            problems << QStringLiteral("页边距不合理：左 %1、右 %2、上 %3、下 %4 毫米，左右边距应在 0 到 %5 毫米之间，"
                                       "上下边距应在 0 到 %6 毫米之间（纸张的一半）")
                            .arg(number(page.marginLeft), number(page.marginRight), number(page.marginTop),
                                 number(page.marginBottom), number(page.width / 2), number(page.height / 2));
        }
        if (!within(page.fontSize, 0, 1000))
            problems << QStringLiteral("默认字号不合理：%1 磅").arg(number(page.fontSize));
        for (const Band& band : page.bands) {
            // Unnamed bands are reported by their kind's title and unnamed objects by a
            // placeholder.
            const QString bandName = band.name.isEmpty() ? BandKindTitle(band.kind) : band.name;
            if (!within(band.height, 0, kMaxPaperSide))
                problems << QStringLiteral("区域“%1”的高度不合理：%2 毫米，应在 0 到 %3 毫米之间")
                                .arg(bandName, number(band.height), number(kMaxPaperSide));
            for (const ReportObject& o : band.objects) {
                const QString name = o.name.isEmpty() ? QStringLiteral("（未命名）") : o.name;
                // A line may run left or up: its width and height may be negative.
                if (!within(o.x, -kMaxPaperSide, kMaxPaperSide) || !within(o.y, -kMaxPaperSide, kMaxPaperSide)
                    || !within(o.width, -kMaxPaperSide, kMaxPaperSide) || !within(o.height, -kMaxPaperSide, kMaxPaperSide))
                    problems << QStringLiteral("对象“%1”的位置或大小不合理：左 %2、上 %3、宽 %4、高 %5 毫米，每项应在 %6 之间")
                                    .arg(name, number(o.x), number(o.y), number(o.width), number(o.height), range);
                // 0 passes, which the property panel shows as the page default.
                if (!within(o.fontSize, 0, 1000))
                    problems << QStringLiteral("对象“%1”的字号不合理：%2 磅").arg(name, number(o.fontSize));
                if (!within(o.lineWidth, 0, 100))
                    problems << QStringLiteral("对象“%1”的线宽不合理：%2 毫米，应在 0 到 100 毫米之间")
                                    .arg(name, number(o.lineWidth));
            }
        }
    }
    return problems;
}

} // namespace Report
