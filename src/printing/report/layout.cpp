/*
 * Turns each template page into prepared pages by stacking bands from top to bottom. Prepare runs
 * a fresh PageLayouter per template page. run walks the detail rows, and build evaluates each
 * band's texts for the current row and page. makeRoom and widenAmount let overflowing text widen
 * or grow its band, and commit places the result at the running cursor m_y. A page breaks at the
 * row limit or when a band would cross the page footer's top. The page count is unknown during
 * layout, so texts carry a marker that is replaced once all pages exist. CheckTemplate,
 * GrowthNotes and PlacementWarnings build Chinese messages for the designer.
 */
#include "printing/report/layout.h"

#include "printing/report/expression.h"
#include "printing/report/fieldcaptions.h"
#include "printing/report/textfit.h"

#include <QHash>
#include <cmath>

namespace Report {

namespace {

// Stands for the page count until the copy's last page is known.
const QString kTotalPagesMarker = QString(QChar(0xE000)) + QStringLiteral("TotalPages") + QChar(0xE000);
// This tolerance is used in every fit and overlap test, so a band that exactly fills the remaining
// room is not pushed onto a new page by rounding.
const double kEpsilon = 0.001; // mm; lengths are kept to three decimals

// Holds mutable per-run state (cursor, rows on page, pages built, parse cache) that is never
// reset, so each instance is meant for a single call to run.
class PageLayouter
{
public:
    // page and data are held by reference and must outlive the layouter. m_parsed is keyed by the
    // addresses of objects inside page.
    PageLayouter(const Page& page, const DataSets& data, double continuationTop)
        : m_page(page), m_data(data), m_continuationTop(continuationTop)
    {
        m_title = page.band(BandKind::Title);
        m_pageHeader = page.band(BandKind::PageHeader);
        m_columnHeader = page.band(BandKind::ColumnHeader);
        m_detail = page.band(BandKind::Detail);
        m_emptyRow = page.band(BandKind::EmptyRow);
        m_detailFooter = page.band(BandKind::DetailFooter);
        m_pageFooter = page.band(BandKind::PageFooter);
        // This is the limit for every band except the page footer; with no page footer it is the
        // bottom margin. Example: height 297, margin 10, footer 20 gives 267 mm.
        m_footerTop = page.height - page.marginBottom - (m_pageFooter ? m_pageFooter->height : 0);
        // m_rows stays null when the detail dataset is not found. run then lays out no rows but
        // still pads with empty rows and places the footers.
        if (m_detail)
            m_rows = m_data.find(m_detail->dataset);
    }

    QVector<PreparedPage> run()
    {
        startPage();
        const int rowCount = m_rows ? m_rows->rowCount() : 0;
        const int perPage = m_detail ? m_detail->rowsPerPage : 0;
        if (m_detail) {
            for (int row = 0; row < rowCount; ++row) {
                // A row may be taller than the band when its text needs the room.
                BuiltBand built = build(*m_detail, row);
                // A rowsPerPage of 0 never makes a page full by count; only height breaks the
                // page.
                const bool pageFull = perPage > 0 && m_rowsOnPage >= perPage;
                // The last row keeps the totals company: when they would not fit after
                // it, it starts the next page with them.
                const double after = row == rowCount - 1 && m_detailFooter ? build(*m_detailFooter, -1).height : 0;
                // The m_rowsOnPage > 0 guard places a row that does not fit even an empty page
                // anyway, so it overflows rather than starting pages without end.
                if (pageFull || (m_rowsOnPage > 0 && !fits(built.height + after))) {
                    finishPage();
                    startPage();
                    // build reads the page number from m_pages.size(), which startPage has just
                    // increased, so texts built for the old page would show the wrong number.
                    built = build(*m_detail, row); // page numbers have moved on
                }
                // The column header is placed lazily, just before the first row committed on each
                // new page.
                if (!m_columnHeaderDone)
                    placeColumnHeader();
                commit(*m_detail, row, built);
                ++m_rowsOnPage;
            }
            // This gives the last page a column header even when no row landed on it, for example
            // when the dataset is empty.
            if (!m_columnHeaderDone)
                placeColumnHeader();
            // Pad the last page to its fixed row count with ruled empty rows, as far as
            // the totals after them still fit: bands grown for long texts take the
            // room of padding rows, never push the totals onto a sheet of their own.
            if (perPage > 0 && m_emptyRow) {
                const double after = m_detailFooter ? build(*m_detailFooter, -1).height : 0;
                // Example: perPage 10 and 7 rows on the last page add up to 3 empty rows, each
                // only while an empty row plus the footer still fits.
                while (m_rowsOnPage < perPage && fits(m_emptyRow->height + after)) {
                    place(*m_emptyRow, -1);
                    ++m_rowsOnPage;
                }
            }
        }
        if (m_detailFooter) {
            // The footer moves to a new page only when the current page has rows. On a page
            // without rows it is placed even if it overflows.
            if (!fits(build(*m_detailFooter, -1).height) && m_rowsOnPage > 0) {
                finishPage();
                startPage();
            }
            place(*m_detailFooter, -1);
        }
        // Places the last page's page footer; every earlier page got its footer before its
        // successor was started.
        finishPage();

        // Now the page count is known.
        const QString total = QString::number(m_pages.size());
        // Only Text and QRCode items were evaluated with the marker, so only they are searched.
        for (PreparedPage& page : m_pages)
            for (ReportObject& item : page.items)
                if ((item.kind == ObjectKind::Text || item.kind == ObjectKind::QRCode)
                    && item.text.contains(kTotalPagesMarker))
                    item.text.replace(kTotalPagesMarker, total);
        return m_pages;
    }

private:
    // A band fits when its lower edge stays at or above m_footerTop, with kEpsilon of slack.
    bool fits(double height) const { return m_y + height <= m_footerTop + kEpsilon; }

    void startPage()
    {
        PreparedPage page;
        page.size = QSizeF(m_page.width, m_page.height);
        m_pages.append(page);
        // The larger of the two values, meaning lower on the paper, wins on continuation pages.
        // Example: marginTop 10 and continuationTop 25 start the bands at 25 mm.
        m_y = m_pages.size() > 1 ? qMax(m_page.marginTop, m_continuationTop) : m_page.marginTop;
        m_rowsOnPage = 0;
        m_columnHeaderDone = false;
        // The title goes only on the first page of this template page.
        if (m_pages.size() == 1 && m_title)
            place(*m_title, -1);
        if (m_pageHeader)
            place(*m_pageHeader, -1);
    }

    void finishPage()
    {
        if (m_pageFooter) {
            // The footer jumps to m_footerTop whatever the cursor, leaving any gap between the
            // last band and the footer blank.
            m_y = m_footerTop;
            place(*m_pageFooter, -1);
        }
    }

    void placeColumnHeader()
    {
        // The flag is set even when there is no column header band, so run stops asking on this
        // page.
        m_columnHeaderDone = true;
        if (m_columnHeader)
            place(*m_columnHeader, -1);
    }

    // Caches one parse per template object address. Callers must pass the template's object, not
    // the copy build makes, or the cache would never hit.
    const ParsedText& parsed(const ReportObject& object)
    {
        auto it = m_parsed.find(&object);
        if (it == m_parsed.end())
            it = m_parsed.insert(&object, ParseText(object.text));
        return it.value();
    }

    // The result of build for one band instance, before it is offset to its place on the page.
    struct BuiltBand {
        QVector<ReportObject> items; // placed from the band's top left corner
        double height = 0;
        QVector<GrownText> grown;
    };

    // The band's objects with their texts for this row and page, and the band's height
    // once every text has the room it needs.
    BuiltBand build(const Band& band, int row)
    {
        BuiltBand built;
        built.height = band.height;
        EvalContext context;
        context.data = &m_data;
        // The page number is 1-based, because startPage appends the page before any band on it is
        // built.
        context.pageNumber = int(m_pages.size());
        context.totalPages = kTotalPagesMarker;
        // Only detail and empty-row bands get row context. An empty row gets row -1 and line
        // number 0, so its field references find no data row.
        if (band.kind == BandKind::Detail || band.kind == BandKind::EmptyRow) {
            // An empty-row band resolves fields against the detail band's dataset when one exists.
            context.rowDataset = m_detail ? m_detail->dataset : band.dataset;
            context.row = band.kind == BandKind::Detail ? row : -1;
            context.lineNumber = band.kind == BandKind::Detail ? row + 1 : 0;
        }
        for (const ReportObject& object : band.objects) {
            ReportObject item = object;
            item.pictureData.clear(); // the decoded picture is all a painter needs
            item.extra.clear();
            if (item.kind == ObjectKind::Text) {
                // Unset fonts take the page's defaults before any measuring, since NeededBoxHeight
                // and FitText depend on them.
                if (item.fontFamily.isEmpty())
                    item.fontFamily = m_page.fontFamily;
                if (item.fontSize <= 0)
                    item.fontSize = m_page.fontSize;
                const ParsedText& text = parsed(object);
                // Constant texts keep the raw template text and skip evaluation.
                item.text = text.isConstant() ? object.text : Evaluate(text, object.format, context);
            } else if (item.kind == ObjectKind::QRCode) {
                const ParsedText& text = parsed(object);
                item.text = text.isConstant() ? object.text : Evaluate(text, object.format, context);
            }
            built.items.append(item);
        }
        // Objects are handled in template order, and each makeRoom sees the geometry already moved
        // by earlier growth in the same band.
        for (int i = 0; i < built.items.size(); ++i) {
            const double before = built.height;
            makeRoom(built, i, m_page.printableWidth());
            if (built.height > before + kEpsilon) {
                const ReportObject& item = built.items.at(i);
                const QVector<PrintedLine> lines = PrintedLines(item);
                const double line = lines.isEmpty() ? 1 : qMax(0.1, lines.first().rect.height());
                // The caption is read from the template object's text, which still holds the field
                // reference, not from the evaluated text.
                const QString caption = TextFieldCaption(band.objects.at(i).text);
                built.grown.append({item.name, caption.isEmpty() ? item.name : caption, built.height - before,
                                    qMax(1, int(std::ceil((built.height - before) / line - 0.05)))});
            }
        }
        return built;
    }

    // An amount too wide for its box at the floor first takes the free room beside it
    // on its line, as much as it needs, on the side its alignment reaches; a ruled cell
    // keeps its column. True when the amount then fits.
    static bool widenAmount(BuiltBand& built, int index, double bandWidth)
    {
        // Only frameless items whose text IsAmountText accepts may widen; a framed cell keeps its
        // column.
        ReportObject& item = built.items[index];
        if (item.frame.any() || !IsAmountText(item.text))
            return false;
        const QRectF box(item.x, item.y, item.width, item.height);
        // The free room starts at the band's edges, or at the box's own edges if it already sticks
        // out past them.
        double left = qMin(0.0, box.left());
        double right = qMax(bandWidth, box.right());
        for (int j = 0; j < built.items.size(); ++j) {
            if (j == index)
                continue;
            const ReportObject& o = built.items.at(j);
            const QRectF r = QRectF(o.x, o.y, o.width, o.height).normalized();
            // A horizontal rule blocks only when it lies strictly inside the box's vertical span,
            // so rules along its top or bottom edge do not. Any other object blocks when it
            // overlaps the box vertically.
            const bool level = o.kind == ObjectKind::Line && r.height() < kEpsilon
                                   ? r.top() > box.top() + kEpsilon && r.top() < box.bottom() - kEpsilon
                                   : r.top() < box.bottom() - kEpsilon && r.bottom() > box.top() + kEpsilon;
            if (!level)
                continue;
            // The nearest neighbour on each side bounds the free room. Objects that overlap the
            // box horizontally bound neither side.
            if (r.right() <= box.left() + kEpsilon)
                left = qMax(left, r.right());
            else if (r.left() >= box.right() - kEpsilon)
                right = qMin(right, r.left());
        }
        // Its width on one line at the floor.
        ReportObject wide = item;
        // The huge width lets FitText lay the text out on a single line, so its natural width can
        // be read.
        wide.width = 1e5;
        const FittedText natural = FitText(wide, TextBoxSize(wide));
        if (natural.lines.isEmpty())
            return false;
        // TextBoxSize and FitText work in their own units; this ratio converts them back to
        // millimetres over the box's inner width.
        const double unitsPerMm = TextBoxSize(wide).width() / (wide.width - 2 * kTextGapX);
        // The width needed at the smallest allowed scale, plus both side gaps and 0.1 mm slack.
        const double needed = natural.lines.first().width * MinimumTextScale(item.fontSize) / unitsPerMm
                              + 2 * kTextGapX + 0.1;
        double extra = needed - item.width;
        // Gives up when no widening is needed (the text is too tall, not too wide) or when the
        // room on both sides together is too small.
        if (extra <= 0 || extra > (box.left() - left) + (right - box.right()) + kEpsilon)
            return false;
        double toLeft = 0;
        // Right-aligned text grows leftward first, centred text half each way, and left-aligned
        // text rightward. Example: extra 6, centred, 2 mm free left, 10 right: toLeft = 2, toRight
        // = 4.
        if (item.hAlign == HAlign::Right)
            toLeft = qMin(extra, box.left() - left);
        else if (item.hAlign == HAlign::Center)
            toLeft = qMin(extra / 2, box.left() - left);
        const double toRight = qMin(extra - toLeft, right - box.right());
        // Whatever the right side could not take goes left. This stays within the left room
        // because extra was checked against the total room.
        toLeft = extra - toRight;
        item.x -= toLeft;
        item.width += extra;
        // True only if the widened box is also tall enough. Otherwise makeRoom goes on to grow
        // vertically with the widened item.
        return NeededBoxHeight(item) <= 0;
    }

    // Text that does not fit its box even at the smallest size first takes the free
    // room above and below it in the band (up to the nearest rule or object), then
    // makes the band taller: what lies below moves down, rules that cross the line
    // where the room is added grow with it. No character is cut off.
    static void makeRoom(BuiltBand& built, int index, double bandWidth)
    {
        ReportObject& item = built.items[index];
        // Only non-empty Text items that still need height are handled.
        if (item.kind != ObjectKind::Text || item.text.isEmpty() || NeededBoxHeight(item) <= 0)
            return;
        if (widenAmount(built, index, bandWidth))
            return;
        const QRectF box(item.x, item.y, item.width, item.height);
        // Rules drawn across the lower half of the box underline its text: they stay
        // under the text wherever its last line ends.
        QVector<int> underRules;
        double tail = 0;
        // Under-rules are horizontal lines that overlap the box horizontally and lie below its
        // centre but not below its bottom.
        for (int j = 0; j < built.items.size(); ++j) {
            const ReportObject& o = built.items.at(j);
            if (j == index || o.kind != ObjectKind::Line || qAbs(o.height) > kEpsilon)
                continue;
            const double left = qMin(o.x, o.x + o.width), right = qMax(o.x, o.x + o.width);
            if (left < box.right() - kEpsilon && right > box.left() + kEpsilon && o.y > box.center().y()
                && o.y <= box.bottom() + kEpsilon) {
                underRules << j;
                // tail is the distance from the highest under-rule to the box bottom; that strip
                // is kept below the text.
                tail = qMax(tail, box.bottom() - o.y);
            }
        }
        // The room starts at the band's extent, or at the box's edges if they already lie outside
        // it.
        double top = qMin(0.0, box.top());
        double bottom = qMax(built.height, box.bottom());
        for (int j = 0; j < built.items.size(); ++j) {
            if (j == index)
                continue;
            const ReportObject& o = built.items.at(j);
            const QRectF r = QRectF(o.x, o.y, o.width, o.height).normalized();
            // Only objects overlapping the box horizontally limit its vertical room; under-rules
            // are skipped because they move with the text.
            if (underRules.contains(j) || !(r.left() < box.right() - kEpsilon && r.right() > box.left() + kEpsilon))
                continue;
            if (r.bottom() <= box.top() + kEpsilon)
                top = qMax(top, r.bottom());
            else if (r.top() >= box.bottom() - kEpsilon)
                bottom = qMin(bottom, r.top());
        }
        // The box now fills the room between its nearest neighbours above and below, less the
        // underline strip.
        item.y = top;
        item.height = bottom - top - tail;
        // Each rule under the text keeps its distance from the text's lower edge.
        auto placeUnderRules = [&](double oldBottom) {
            for (int j : underRules)
                built.items[j].y = item.y + item.height + (built.items[j].y - oldBottom);
        };
        const double needed = NeededBoxHeight(item);
        if (needed <= 0) {
            placeUnderRules(box.bottom() - tail);
            return;
        }
        // Nothing stays at its place: grow is taken up by moving and stretching whatever meets the
        // added room.
        const double grow = needed - item.height;
        // Objects starting at or below this edge move down by grow; objects crossing it stretch,
        // so vertical rules stay joined.
        const double line = item.y + item.height;
        for (int j = 0; j < built.items.size(); ++j) {
            if (j == index || underRules.contains(j))
                continue;
            ReportObject& o = built.items[j];
            const QRectF r = QRectF(o.x, o.y, o.width, o.height).normalized();
            if (r.top() >= line - kEpsilon)
                o.y += grow;
            else if (r.bottom() >= line - kEpsilon) {
                // The lower end moves down; a line drawn upwards has its lower end at y.
                if (o.height < 0) {
                    o.y += grow;
                    o.height -= grow;
                } else {
                    o.height += grow;
                }
            }
        }
        item.height += grow;
        // The band grows by the same amount, so everything committed after it moves down too.
        built.height += grow;
        placeUnderRules(box.bottom() - tail);
    }

    void commit(const Band& band, int row, const BuiltBand& built)
    {
        // Always the newest page. Items shift from band coordinates to the paper by the left
        // margin and the cursor.
        PreparedPage& page = m_pages.last();
        page.bands.append(
            PlacedBand{band.kind, band.name, m_y, built.height, band.kind == BandKind::Detail ? row : -1});
        for (ReportObject item : built.items) {
            item.x += m_page.marginLeft;
            item.y += m_y;
            page.items.append(item);
        }
        m_y += built.height;
        // Grown texts are deduplicated per page by object name, and the first entry on the page
        // keeps its values.
        for (const GrownText& grown : built.grown) {
            bool known = false;
            for (const GrownText& g : page.grown)
                known = known || g.object == grown.object;
            if (!known)
                page.grown.append(grown);
        }
    }

    // Builds at placement time, so page-dependent texts use the current page number.
    void place(const Band& band, int row) { commit(band, row, build(band, row)); }

    const Page& m_page;
    const DataSets& m_data;
    const Band* m_title = nullptr;
    const Band* m_pageHeader = nullptr;
    const Band* m_columnHeader = nullptr;
    const Band* m_detail = nullptr;
    const Band* m_emptyRow = nullptr;
    const Band* m_detailFooter = nullptr;
    const Band* m_pageFooter = nullptr;
    const DataSet* m_rows = nullptr;
    double m_continuationTop = 0;
    double m_footerTop = 0;
    double m_y = 0;
    int m_rowsOnPage = 0;
    bool m_columnHeaderDone = false;
    QVector<PreparedPage> m_pages;
    // Keyed by template object addresses, which stay valid because m_page is held by reference.
    QHash<const ReportObject*, ParsedText> m_parsed;
};

// Gives 0 for an absent band, so CheckTemplate can add heights without null checks.
double bandHeight(const Page& page, BandKind kind)
{
    const Band* band = page.band(kind);
    return band ? band->height : 0;
}

} // namespace

PreparedReport Prepare(const Template& report, const DataSets& data, double continuationTop)
{
    PreparedReport prepared;
    // Each template page is laid out independently, so its page numbers and total count cover only
    // its own pages.
    for (const Page& page : report.pages)
        prepared.pages += PageLayouter(page, data, continuationTop).run();
    return prepared;
}

QStringList CheckTemplate(const Template& report, const DataSets& data)
{
    // Lengths first: with a page of a million metres nothing else matters.
    QStringList problems = GeometryProblems(report);
    auto objectName = [](const ReportObject& o) {
        return o.name.isEmpty() ? QStringLiteral("（未命名）") : o.name;
    };
    for (const Page& page : report.pages) {
        // Catches margins that leave no printable area, before any fit check uses that height.
        if (page.printableWidth() <= 0 || page.printableHeight() <= 0)
            problems << QStringLiteral("页面“%1”的边距大于纸张").arg(page.name);
        for (const Band& band : page.bands) {
            // A detail band with an empty dataset name is not checked against data.
            if (band.kind == BandKind::Detail && !band.dataset.isEmpty() && !data.find(band.dataset))
                problems << QStringLiteral("明细区“%1”引用了未知的数据集 %2").arg(band.name, band.dataset);
            for (const ReportObject& object : band.objects) {
                if (object.kind != ObjectKind::Text && object.kind != ObjectKind::QRCode)
                    continue;
                // Parsed afresh here, without the layouter's cache. Each parse error is reported,
                // and references are still checked.
                const ParsedText parsed = ParseText(object.text);
                if (!parsed.error.isEmpty())
                    problems << QStringLiteral("对象“%1”：%2").arg(objectName(object), parsed.error);
                for (const auto& [setName, field] : ReferencedFields(parsed)) {
                    const DataSet* set = data.find(setName);
                    if (!set)
                        problems << QStringLiteral("对象“%1”引用了未知的数据集 %2").arg(objectName(object), setName);
                    else if (!set->hasField(field))
                        problems << QStringLiteral("对象“%1”引用了未知的字段 %2.\"%3\"")
                                        .arg(objectName(object), setName, field);
                }
            }
        }
        const Band* detail = page.band(BandKind::Detail);
        if (detail && detail->rowsPerPage > 0) {
            // The title is counted even though only the first page carries it, so the check covers
            // that fullest page. Example: 20 + 10 + 8 + 10 × 7 + 12 + 15 = 135 mm against the
            // printable height.
            const double needed = bandHeight(page, BandKind::Title) + bandHeight(page, BandKind::PageHeader)
                + bandHeight(page, BandKind::ColumnHeader) + detail->rowsPerPage * detail->height
                + bandHeight(page, BandKind::DetailFooter) + bandHeight(page, BandKind::PageFooter);
            if (needed > page.printableHeight() + kEpsilon)
                problems << QStringLiteral("明细区“%1”每页 %2 行放不下：页眉、%2 行明细与页脚共需 %3 毫米，"
                                           "可打印高度只有 %4 毫米")
                                .arg(detail->name)
                                .arg(detail->rowsPerPage)
                                .arg(needed, 0, 'f', 1)
                                .arg(page.printableHeight(), 0, 'f', 1);
        }
    }
    // The same unknown field referenced from several objects or pages would otherwise repeat its
    // message.
    problems.removeDuplicates();
    return problems;
}

QStringList GrowthNotes(const PreparedReport& report, const QString& templateName)
{
    // Counts 1 to 10 use the matching character of this string; any other count is written in
    // digits, for example 12 as "12".
    static const QString numerals = QStringLiteral("一二三四五六七八九十");
    QStringList notes;
    QStringList seen;
    for (const PreparedPage& page : report.pages)
        for (const GrownText& grown : page.grown) {
            // One note per object name across the whole report, using its first page's values.
            if (seen.contains(grown.object))
                continue;
            seen << grown.object;
            const QString lines = grown.lines >= 1 && grown.lines <= 10 ? QString(numerals.at(grown.lines - 1))
                                                                       : QString::number(grown.lines);
            notes << QStringLiteral("%1 在%2上需要加高%3行（%4 毫米）")
                         .arg(grown.caption, templateName.isEmpty() ? QStringLiteral("此模板") : templateName, lines)
                         .arg(grown.grow, 0, 'f', 1);
        }
    return notes;
}

QStringList PlacementWarnings(const Template& report)
{
    // Touching the edge to a tenth of a millimetre is where rules are meant to be.
    constexpr double kSlack = 0.1;
    QStringList warnings;
    for (const Page& page : report.pages) {
        for (const Band& band : page.bands) {
            for (const ReportObject& object : band.objects) {
                const QString name = object.name.isEmpty() ? QStringLiteral("（未命名）") : object.name;
                // Normalised so that lines drawn leftward or upward are measured by their true
                // extent.
                const QRectF r = QRectF(object.x, object.y, object.width, object.height).normalized();
                if (r.right() > page.printableWidth() + kSlack || r.left() < -kSlack)
                    warnings << QStringLiteral("对象“%1”超出了区域“%2”的宽度（%3 至 %4 毫米，可打印宽度 %5 毫米）")
                                    .arg(name, band.name)
                                    .arg(r.left(), 0, 'f', 1)
                                    .arg(r.right(), 0, 'f', 1)
                                    .arg(page.printableWidth(), 0, 'f', 1);
                // Only objects with positive height are flagged as below the band, so a horizontal
                // rule on the band's bottom edge passes. Negative tops are checked only when the
                // first test fails.
                if (r.top() >= band.height - kSlack && band.height > 0 && r.height() > 0)
                    warnings << QStringLiteral("对象“%1”在区域“%2”之外（上边 %3 毫米，区域高 %4 毫米）")
                                    .arg(name, band.name)
                                    .arg(r.top(), 0, 'f', 1)
                                    .arg(band.height, 0, 'f', 1);
                else if (r.top() < -kSlack)
                    warnings << QStringLiteral("对象“%1”超出了区域“%2”的上边（%3 毫米）").arg(name, band.name).arg(r.top(), 0, 'f', 1);
            }
        }
    }
    // Repeated bands or objects with the same names would otherwise repeat their warnings.
    warnings.removeDuplicates();
    return warnings;
}

} // namespace Report
