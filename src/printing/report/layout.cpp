#include "printing/report/layout.h"

#include "printing/report/expression.h"

#include <QHash>

namespace Report {

namespace {

// Stands for the page count until the copy's last page is known.
const QString kTotalPagesMarker = QString(QChar(0xE000)) + QStringLiteral("TotalPages") + QChar(0xE000);
const double kEpsilon = 0.001; // mm; lengths are kept to three decimals

class PageLayouter
{
public:
    PageLayouter(const Page& page, const DataSets& data) : m_page(page), m_data(data)
    {
        m_title = page.band(BandKind::Title);
        m_pageHeader = page.band(BandKind::PageHeader);
        m_columnHeader = page.band(BandKind::ColumnHeader);
        m_detail = page.band(BandKind::Detail);
        m_emptyRow = page.band(BandKind::EmptyRow);
        m_detailFooter = page.band(BandKind::DetailFooter);
        m_pageFooter = page.band(BandKind::PageFooter);
        m_footerTop = page.height - page.marginBottom - (m_pageFooter ? m_pageFooter->height : 0);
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
                const bool pageFull = perPage > 0 && m_rowsOnPage >= perPage;
                if (pageFull || (m_rowsOnPage > 0 && !fits(m_detail->height))) {
                    finishPage();
                    startPage();
                }
                if (!m_columnHeaderDone)
                    placeColumnHeader();
                place(*m_detail, row);
                ++m_rowsOnPage;
            }
            if (!m_columnHeaderDone)
                placeColumnHeader();
            // Pad the last page to its fixed row count with ruled empty rows.
            if (perPage > 0 && m_emptyRow) {
                while (m_rowsOnPage < perPage && fits(m_emptyRow->height)) {
                    place(*m_emptyRow, -1);
                    ++m_rowsOnPage;
                }
            }
        }
        if (m_detailFooter) {
            if (!fits(m_detailFooter->height) && m_rowsOnPage > 0) {
                finishPage();
                startPage();
            }
            place(*m_detailFooter, -1);
        }
        finishPage();

        // Now the page count is known.
        const QString total = QString::number(m_pages.size());
        for (PreparedPage& page : m_pages)
            for (ReportObject& item : page.items)
                if (item.kind == ObjectKind::Text && item.text.contains(kTotalPagesMarker))
                    item.text.replace(kTotalPagesMarker, total);
        return m_pages;
    }

private:
    bool fits(double height) const { return m_y + height <= m_footerTop + kEpsilon; }

    void startPage()
    {
        PreparedPage page;
        page.size = QSizeF(m_page.width, m_page.height);
        m_pages.append(page);
        m_y = m_page.marginTop;
        m_rowsOnPage = 0;
        m_columnHeaderDone = false;
        if (m_pages.size() == 1 && m_title)
            place(*m_title, -1);
        if (m_pageHeader)
            place(*m_pageHeader, -1);
    }

    void finishPage()
    {
        if (m_pageFooter) {
            m_y = m_footerTop;
            place(*m_pageFooter, -1);
        }
    }

    void placeColumnHeader()
    {
        m_columnHeaderDone = true;
        if (m_columnHeader)
            place(*m_columnHeader, -1);
    }

    const ParsedText& parsed(const ReportObject& object)
    {
        auto it = m_parsed.find(&object);
        if (it == m_parsed.end())
            it = m_parsed.insert(&object, ParseText(object.text));
        return it.value();
    }

    void place(const Band& band, int row)
    {
        PreparedPage& page = m_pages.last();
        page.bands.append(PlacedBand{band.kind, band.name, m_y, band.height, band.kind == BandKind::Detail ? row : -1});

        EvalContext context;
        context.data = &m_data;
        context.pageNumber = int(m_pages.size());
        context.totalPages = kTotalPagesMarker;
        if (band.kind == BandKind::Detail || band.kind == BandKind::EmptyRow) {
            context.rowDataset = m_detail ? m_detail->dataset : band.dataset;
            context.row = band.kind == BandKind::Detail ? row : -1;
            context.lineNumber = band.kind == BandKind::Detail ? row + 1 : 0;
        }
        for (const ReportObject& object : band.objects) {
            ReportObject item = object;
            item.x += m_page.marginLeft;
            item.y += m_y;
            item.pictureData.clear(); // the decoded picture is all a painter needs
            item.extra.clear();
            if (item.kind == ObjectKind::Text) {
                if (item.fontFamily.isEmpty())
                    item.fontFamily = m_page.fontFamily;
                if (item.fontSize <= 0)
                    item.fontSize = m_page.fontSize;
                const ParsedText& text = parsed(object);
                item.text = text.isConstant() ? object.text : Evaluate(text, object.format, context);
            }
            page.items.append(item);
        }
        m_y += band.height;
    }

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
    double m_footerTop = 0;
    double m_y = 0;
    int m_rowsOnPage = 0;
    bool m_columnHeaderDone = false;
    QVector<PreparedPage> m_pages;
    QHash<const ReportObject*, ParsedText> m_parsed;
};

double bandHeight(const Page& page, BandKind kind)
{
    const Band* band = page.band(kind);
    return band ? band->height : 0;
}

} // namespace

PreparedReport Prepare(const Template& report, const DataSets& data)
{
    PreparedReport prepared;
    for (const Page& page : report.pages)
        prepared.pages += PageLayouter(page, data).run();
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
        if (page.printableWidth() <= 0 || page.printableHeight() <= 0)
            problems << QStringLiteral("页面“%1”的边距大于纸张").arg(page.name);
        for (const Band& band : page.bands) {
            if (band.kind == BandKind::Detail && !band.dataset.isEmpty() && !data.find(band.dataset))
                problems << QStringLiteral("明细区“%1”引用了未知的数据集 %2").arg(band.name, band.dataset);
            for (const ReportObject& object : band.objects) {
                if (object.kind != ObjectKind::Text)
                    continue;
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
    problems.removeDuplicates();
    return problems;
}

} // namespace Report
