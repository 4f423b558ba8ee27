#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

// The template model of our report engine. Every length is in millimetres, measured
// from the top left corner of the band (objects) or of the paper (pages). Attributes
// this version does not know are kept in `extra`, so a template written by a newer
// build survives a load and save here.
namespace Report {

using ExtraAttributes = QVector<QPair<QString, QString>>;

enum class ObjectKind { Text, Picture, Line, Rect, QRCode };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class Orientation { Portrait, Landscape };

enum class BandKind {
    Title,        // once, at the top of the first page
    PageHeader,   // top of every page
    ColumnHeader, // above the detail rows on every page that has rows
    Detail,       // once per row of its dataset
    EmptyRow,     // ruled row that pads a fixed-row page
    DetailFooter, // once, after the last row
    PageFooter    // bottom of every page
};

// Which sides of an object's box are ruled.
struct Frame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    bool any() const { return left || top || right || bottom; }
    bool all() const { return left && top && right && bottom; }
    bool operator==(const Frame& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    double x = 0, y = 0, width = 0, height = 0; // a line runs from (x, y) to (x + width, y + height)

    // Text; a QR code encodes its text, expressions evaluated, in a square of the box
    QString text;          // literal text with [expressions]
    QString fontFamily;    // empty: the page's font
    double fontSize = 0;   // points; 0: the page's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;  // wrapped text is clipped to its box; unwrapped text may overflow it
    int rotation = 0;      // 0, 90, 180 or 270 degrees, counter-clockwise
    QString format;        // "%2.2n", "yyyy年mm月dd日", ... applied to every field of the text
    QColor color = Qt::black;

    // Picture: the encoded file (PNG, JPEG, BMP) is what the template keeps, so a
    // load and save gives the same bytes; `picture` is its decoded form.
    QByteArray pictureData;
    QImage picture;
    bool keepAspect = true;
    // Sets both forms from an encoded picture; false (and no picture) when it is not one.
    bool setPictureData(const QByteArray& data);

    // Frame (text, picture, rect) and line width (line, rect, frames)
    Frame frame;
    double lineWidth = 0.2; // mm
    QColor fill;            // invalid: transparent

    ExtraAttributes extra;

    bool operator==(const ReportObject& o) const;
};

struct Band {
    BandKind kind = BandKind::Detail;
    QString name;
    double height = 0;
    QString dataset;      // Detail: the dataset whose rows it prints
    int rowsPerPage = 0;  // Detail: rows on a page, 0 = as many as fit (adaptive)
    QVector<ReportObject> objects;
    ExtraAttributes extra;

    bool operator==(const Band& o) const;
};

struct Page {
    QString name;
    double width = 210, height = 297;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    Orientation orientation = Orientation::Portrait;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 9;
    QVector<Band> bands;
    ExtraAttributes extra;

    double printableWidth() const { return width - marginLeft - marginRight; }
    double printableHeight() const { return height - marginTop - marginBottom; }
    // The first band of a kind, or nullptr.
    const Band* band(BandKind kind) const;
    Band* band(BandKind kind);
    bool operator==(const Page& o) const;
};

struct Template {
    QString name;          // the report's own title, not the file name
    QVector<Page> pages;
    ExtraAttributes extra;

    // The first object of that name on any page and band, or nullptr.
    ReportObject* findObject(const QString& objectName);
    const ReportObject* findObject(const QString& objectName) const;
    // Turns every page to the orientation; a page that changes swaps its width and
    // height (and its margins with them); a page already wider than tall keeps its
    // size when landscape is asked for (continuous forms).
    void setOrientation(Orientation orientation);
    bool operator==(const Template& o) const;
};

// Names used in the file and in the designer.
QString BandKindName(BandKind kind);
bool BandKindFromName(const QString& name, BandKind* kind);
QString BandKindTitle(BandKind kind); // Chinese, for the designer
QString ObjectKindName(ObjectKind kind);
bool ObjectKindFromName(const QString& name, ObjectKind* kind);

// Bands of a page sorted in the order they print; used by the designer and layout.
int BandOrder(BandKind kind);

// What paper a printer can take and what an object on it may measure, in millimetres.
constexpr double kMinPaperSide = 10;
constexpr double kMaxPaperSide = 2000;

// Lengths no printer could use: paper outside 10–2000 mm a side, margins outside 0 to
// half the paper, band heights, object positions and sizes, font sizes and line widths
// that are not finite numbers or reach beyond the largest paper. Each message is
// Chinese and reads after "打印模板“名称”的"; empty when every length is sane.
QStringList GeometryProblems(const Template& report);

} // namespace Report
