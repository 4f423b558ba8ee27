/*
 * Turns report templates to and from XML text. Reading goes through Reader, which walks report,
 * page, band and object elements in that nesting. Attributes takes each known attribute by name
 * and keeps every unknown one in the element's extra list. Any problem throws ReadError, which
 * readChecked turns into an error string before the geometry check. Writing mirrors reading:
 * WriteTemplate and writeObject leave out object attributes equal to the reader's fallbacks and
 * write the extra lists back, so a template read and written again keeps what it held, with
 * FormatLength giving every length its text.
 */
#include "printing/report/reportxml.h"

#include "core/datafolder.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace Report {

namespace {

// Written as the root's version attribute; the reader takes it and ignores its value, so it marks
// files but never rejects one.
const char* const kFormatVersion = "1";

// ---- reading ---------------------------------------------------------------------

// Thrown inside the reader; caught once at the top, so every check stays one line.
struct ReadError {
    // Already carries the line and column where reading stopped, as built by Reader::fail.
    QString message;
};

// Parses one XML byte array into a Template in a single pass: construct it, call read() once and
// catch ReadError. All helpers share one stream position, so each step must run while the stream
// sits on the element it describes.
class Reader
{
public:
    // m_empty gives a blank or whitespace-only input the plain "no template content" message
    // before any XML parsing is tried.
    explicit Reader(const QByteArray& xml) : m_xml(xml), m_empty(xml.trimmed().isEmpty()) {}

    Template read()
    {
        Template report;
        // nextStart skips whatever comes before the first element; that element must be <report>
        // and must hold at least one <page>.
        if (m_empty || !nextStart())
            fail(QStringLiteral("文件中没有模板内容"));
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("根元素应为 <report>，实为 <%1>").arg(m_xml.name().toString()));
        // Built while the stream is still on <report>; once nextChild moves to a page, the root's
        // attributes are no longer current.
        Attributes a(this, QStringLiteral("report"));
        // Taken so the version never lands in extra; WriteTemplate writes its own.
        a.take(QStringLiteral("version"));
        report.name = a.take(QStringLiteral("name"));
        report.extra = a.rest();
        // Every child of <report> must be a <page>; anything else fails through expect.
        while (nextChild()) {
            expect(QStringLiteral("page"), QStringLiteral("report"));
            report.pages.append(readPage());
        }
        if (report.pages.isEmpty())
            fail(QStringLiteral("模板中没有 <page> 元素"));
        return report;
    }

    // Never returns, and every check relies on that to leave read() at once; the line and column
    // are the stream's position at the time of the call.
    [[noreturn]] void fail(const QString& what) const
    {
        throw ReadError{QStringLiteral("模板文件格式错误（第 %1 行，第 %2 列）：%3")
                            .arg(m_xml.lineNumber())
                            .arg(m_xml.columnNumber())
                            .arg(what)};
    }

    // Attributes of the current element: known ones are taken by name, the rest is kept.
    class Attributes
    {
    public:
        // Copies the element's attributes on construction; m_taken holds one flag per attribute,
        // set by take and by every typed reader, and rest() returns whatever was never taken.
        Attributes(Reader* reader, const QString& element)
            : m_reader(reader), m_element(element), m_attributes(reader->m_xml.attributes())
        {
            m_taken.resize(m_attributes.size());
        }

        bool has(const QString& name) const { return indexOf(name) >= 0; }

        // An absent attribute gives the fallback and marks nothing; a present but empty one gives
        // the empty string, not the fallback.
        QString take(const QString& name, const QString& fallback = QString())
        {
            const int i = indexOf(name);
            if (i < 0)
                return fallback;
            m_taken[i] = true;
            return m_attributes.at(i).value().toString();
        }

        // A present attribute must parse, after trimming, as a finite double; text like "abc", or
        // a value that parses as infinite or NaN, fails the whole read rather than falling back.
        double number(const QString& name, double fallback)
        {
            if (!has(name))
                return fallback;
            const QString text = take(name);
            bool ok = false;
            const double value = text.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(value))
                m_reader->fail(QStringLiteral("元素 <%1> 的属性 %2 不是数字：“%3”").arg(m_element, name, text));
            return value;
        }

        // Same rules as number, for an int; text outside int's range fails too, since toInt
        // reports it as not ok.
        int integer(const QString& name, int fallback)
        {
            if (!has(name))
                return fallback;
            const QString text = take(name);
            bool ok = false;
            const int value = text.trimmed().toInt(&ok);
            if (!ok)
                m_reader->fail(QStringLiteral("元素 <%1> 的属性 %2 不是整数：“%3”").arg(m_element, name, text));
            return value;
        }

        // Only the exact lowercase words count, untrimmed: "True" or " true" fails. fail never
        // returns, so no final return is needed.
        bool boolean(const QString& name, bool fallback)
        {
            if (!has(name))
                return fallback;
            const QString text = take(name);
            if (text == QLatin1String("true"))
                return true;
            if (text == QLatin1String("false"))
                return false;
            m_reader->fail(
                QStringLiteral("元素 <%1> 的属性 %2 应为 true 或 false：“%3”").arg(m_element, name, text));
        }

        // Takes whatever QColor::fromString accepts, such as #rrggbb, #aarrggbb or a color name;
        // colorText writes the hex forms back.
        QColor color(const QString& name, const QColor& fallback)
        {
            if (!has(name))
                return fallback;
            const QString text = take(name);
            const QColor value = QColor::fromString(text);
            if (!value.isValid())
                m_reader->fail(QStringLiteral("元素 <%1> 的属性 %2 不是颜色：“%3”").arg(m_element, name, text));
            return value;
        }

        // One of a fixed set of words.
        int choice(const QString& name, const QStringList& words, int fallback)
        {
            if (!has(name))
                return fallback;
            const QString text = take(name);
            const int i = int(words.indexOf(text));
            if (i < 0)
                m_reader->fail(QStringLiteral("元素 <%1> 的属性 %2 应为 %3 之一：“%4”")
                                   .arg(m_element, name, words.join(QLatin1Char('/')), text));
            return i;
        }

        // Kept in the element's original order under their qualified names, so writeExtra writes
        // the same names back, namespace prefix included.
        ExtraAttributes rest() const
        {
            ExtraAttributes extra;
            for (int i = 0; i < m_attributes.size(); ++i)
                if (!m_taken.at(i))
                    extra.append({m_attributes.at(i).qualifiedName().toString(), m_attributes.at(i).value().toString()});
            return extra;
        }

    private:
        // Linear search over qualified names; the first match wins.
        int indexOf(const QString& name) const
        {
            for (int i = 0; i < m_attributes.size(); ++i)
                if (m_attributes.at(i).qualifiedName() == name)
                    return i;
            return -1;
        }

        Reader* m_reader;
        QString m_element;
        QXmlStreamAttributes m_attributes;
        QVector<bool> m_taken;
    };

private:
    // Moves to the next start element anywhere; false at the end of the document.
    bool nextStart()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return true;
        }
        // At the end with no start element: an XML error such as an unclosed tag is reported
        // first; otherwise read() gives its own no-content message.
        checkXml();
        return false;
    }

    // Moves to the next child element of the current one; false at its end tag.
    bool nextChild()
    {
        // False at the end tag of the current element; the check turns a broken document into a
        // ReadError rather than a quiet false that would just end the caller's loop early.
        const bool found = m_xml.readNextStartElement();
        checkXml();
        return found;
    }

    void checkXml() const
    {
        if (m_xml.hasError())
            fail(QStringLiteral("XML 不完整或不合规范：%1").arg(m_xml.errorString()));
    }

    // Compares the current element's name; the parent name only goes into the message.
    void expect(const QString& name, const QString& parent) const
    {
        if (m_xml.name() != name)
            fail(QStringLiteral("<%1> 中出现未知的元素 <%2>").arg(parent, m_xml.name().toString()));
    }

    // Fallbacks are a fresh Page's own values, so a <page> without an attribute keeps that
    // default; all attributes are read before the band loop moves the stream on.
    Page readPage()
    {
        Page page;
        Attributes a(this, QStringLiteral("page"));
        page.name = a.take(QStringLiteral("name"));
        page.width = a.number(QStringLiteral("width"), page.width);
        page.height = a.number(QStringLiteral("height"), page.height);
        page.marginLeft = a.number(QStringLiteral("marginLeft"), page.marginLeft);
        page.marginTop = a.number(QStringLiteral("marginTop"), page.marginTop);
        page.marginRight = a.number(QStringLiteral("marginRight"), page.marginRight);
        page.marginBottom = a.number(QStringLiteral("marginBottom"), page.marginBottom);
        page.orientation = Orientation(
            a.choice(QStringLiteral("orientation"), {QStringLiteral("portrait"), QStringLiteral("landscape")}, 0));
        page.fontFamily = a.take(QStringLiteral("font"), page.fontFamily);
        page.fontSize = a.number(QStringLiteral("size"), page.fontSize);
        page.extra = a.rest();
        // Checked after all attributes are taken, so a malformed number on the element is reported
        // first; zero or negative width or height is refused.
        if (page.width <= 0 || page.height <= 0)
            fail(QStringLiteral("<page> 的纸张尺寸必须大于 0"));
        while (nextChild()) {
            expect(QStringLiteral("band"), QStringLiteral("page"));
            page.bands.append(readBand());
        }
        return page;
    }

    Band readBand()
    {
        Band band;
        Attributes a(this, QStringLiteral("band"));
        // No fallback: the attribute's text, empty when absent, must be a name BandKindFromName
        // knows.
        const QString kind = a.take(QStringLiteral("kind"));
        if (!BandKindFromName(kind, &band.kind))
            fail(QStringLiteral("<band> 的 kind 属性无法识别：“%1”").arg(kind));
        band.name = a.take(QStringLiteral("name"));
        // Height and rowsPerPage default to 0; WriteTemplate leaves rowsPerPage out when it is 0
        // but always writes height.
        band.height = a.number(QStringLiteral("height"), 0);
        band.dataset = a.take(QStringLiteral("dataset"));
        band.rowsPerPage = a.integer(QStringLiteral("rowsPerPage"), 0);
        band.extra = a.rest();
        if (band.height < 0)
            fail(QStringLiteral("<band> 的高度不能为负"));
        if (band.rowsPerPage < 0)
            fail(QStringLiteral("<band> 的 rowsPerPage 不能为负"));
        // The element's name alone chooses the object kind; a child whose name is no object kind
        // fails the read.
        while (nextChild()) {
            ObjectKind kind;
            if (!ObjectKindFromName(m_xml.name().toString(), &kind))
                fail(QStringLiteral("<band> 中出现未知的元素 <%1>").arg(m_xml.name().toString()));
            band.objects.append(readObject(kind));
        }
        return band;
    }

    ReportObject readObject(ObjectKind kind)
    {
        ReportObject o;
        o.kind = kind;
        // Error messages name the element through ObjectKindName, the same name writeObject uses
        // for the start tag.
        const QString element = ObjectKindName(kind);
        Attributes a(this, element);
        o.name = a.take(QStringLiteral("name"));
        o.x = a.number(QStringLiteral("x"), 0);
        o.y = a.number(QStringLiteral("y"), 0);
        o.width = a.number(QStringLiteral("width"), 0);
        o.height = a.number(QStringLiteral("height"), 0);
        // Text-only attributes are taken only for text objects; on other kinds they stay in extra
        // and are written back unchanged.
        if (kind == ObjectKind::Text) {
            o.fontFamily = a.take(QStringLiteral("font"));
            o.fontSize = a.number(QStringLiteral("size"), 0);
            o.bold = a.boolean(QStringLiteral("bold"), false);
            o.italic = a.boolean(QStringLiteral("italic"), false);
            o.underline = a.boolean(QStringLiteral("underline"), false);
            o.hAlign = HAlign(a.choice(QStringLiteral("align"),
                                       {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")}, 0));
            o.vAlign = VAlign(a.choice(QStringLiteral("valign"),
                                       {QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")}, 0));
            // These fallbacks match what writeObject leaves out: wrap true, align left, valign
            // top, color black, no fill, line width 0.2, keepAspect true.
            o.wordWrap = a.boolean(QStringLiteral("wrap"), true);
            o.rotation = a.integer(QStringLiteral("rotation"), 0);
            // Any other angle fails, 45 included, though it parses as an integer.
            if (o.rotation != 0 && o.rotation != 90 && o.rotation != 180 && o.rotation != 270)
                fail(QStringLiteral("<text> 的 rotation 只能是 0、90、180 或 270"));
            o.format = a.take(QStringLiteral("format"));
        }
        o.color = a.color(QStringLiteral("color"), QColor(Qt::black));
        o.fill = a.color(QStringLiteral("fill"), QColor());
        // On a Line object the frame attribute is never taken, so one found there ends up in
        // extra.
        if (kind != ObjectKind::Line)
            o.frame = readFrame(a, element);
        o.lineWidth = a.number(QStringLiteral("lineWidth"), 0.2);
        if (kind == ObjectKind::Picture)
            o.keepAspect = a.boolean(QStringLiteral("keepAspect"), true);
        // rest() must come before readElementText, which moves the stream past this element's end
        // tag.
        o.extra = a.rest();

        // Reads up to this element's end tag; a child element inside an object is an XML error,
        // which checkXml turns into a ReadError.
        const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        checkXml();
        // Text and QR code content is kept exactly, whitespace included; a picture's content is
        // trimmed and decoded from Base64; any other kind's content is read and dropped.
        if (kind == ObjectKind::Text || kind == ObjectKind::QRCode) {
            o.text = content;
        } else if (kind == ObjectKind::Picture && !content.trimmed().isEmpty()) {
            const QByteArray data = QByteArray::fromBase64(content.trimmed().toLatin1());
            // A decoding problem shows up only here, when setPictureData refuses the decoded
            // bytes.
            if (!o.setPictureData(data))
                fail(QStringLiteral("<picture> “%1” 中的图片数据无法读取").arg(o.name));
        }
        return o;
    }

    // Accepts an absent or empty attribute (no sides), "all", or a comma list of side names in any
    // order, repeats allowed; spaces are not trimmed, so "left, top" fails on " top".
    Frame readFrame(Attributes& a, const QString& element)
    {
        Frame frame;
        const QString text = a.take(QStringLiteral("frame"));
        if (text.isEmpty())
            return frame;
        if (text == QLatin1String("all"))
            return Frame{true, true, true, true};
        for (const QString& side : text.split(QLatin1Char(','))) {
            if (side == QLatin1String("left"))
                frame.left = true;
            else if (side == QLatin1String("top"))
                frame.top = true;
            else if (side == QLatin1String("right"))
                frame.right = true;
            else if (side == QLatin1String("bottom"))
                frame.bottom = true;
            else
                fail(QStringLiteral("<%1> 的 frame 属性无法识别：“%2”").arg(element, text));
        }
        return frame;
    }

    QXmlStreamReader m_xml;
    bool m_empty = false;
};

// ---- writing ---------------------------------------------------------------------

QString colorText(const QColor& color)
{
    // Opaque colors are written as #rrggbb and others as #aarrggbb, so the alpha survives a read.
    return color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
}

// Gives "all" when every side is set; otherwise the set sides joined by commas in left, top,
// right, bottom order, so left and bottom give "left,bottom". No side gives an empty string, which
// writeObject never writes because it checks any() first.
QString frameText(const Frame& frame)
{
    if (frame.all())
        return QStringLiteral("all");
    QStringList sides;
    if (frame.left)
        sides << QStringLiteral("left");
    if (frame.top)
        sides << QStringLiteral("top");
    if (frame.right)
        sides << QStringLiteral("right");
    if (frame.bottom)
        sides << QStringLiteral("bottom");
    return sides.join(QLatin1Char(','));
}

// Extra attributes go after the known ones, in the order the reader kept them.
void writeExtra(QXmlStreamWriter& w, const ExtraAttributes& extra)
{
    for (const auto& [name, value] : extra)
        w.writeAttribute(name, value);
}

// Writes one object element; each optional attribute is left out when it equals the reader's
// fallback for it, while position and size are always written.
void writeObject(QXmlStreamWriter& w, const ReportObject& o)
{
    w.writeStartElement(ObjectKindName(o.kind));
    if (!o.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), o.name);
    w.writeAttribute(QStringLiteral("x"), FormatLength(o.x));
    w.writeAttribute(QStringLiteral("y"), FormatLength(o.y));
    w.writeAttribute(QStringLiteral("width"), FormatLength(o.width));
    w.writeAttribute(QStringLiteral("height"), FormatLength(o.height));
    if (o.kind == ObjectKind::Text) {
        if (!o.fontFamily.isEmpty())
            w.writeAttribute(QStringLiteral("font"), o.fontFamily);
        if (o.fontSize > 0)
            w.writeAttribute(QStringLiteral("size"), FormatLength(o.fontSize));
        if (o.bold)
            w.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
        if (o.italic)
            w.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
        if (o.underline)
            w.writeAttribute(QStringLiteral("underline"), QStringLiteral("true"));
        if (o.hAlign != HAlign::Left)
            w.writeAttribute(QStringLiteral("align"),
                             o.hAlign == HAlign::Center ? QStringLiteral("center") : QStringLiteral("right"));
        if (o.vAlign != VAlign::Top)
            w.writeAttribute(QStringLiteral("valign"),
                             o.vAlign == VAlign::Center ? QStringLiteral("center") : QStringLiteral("bottom"));
        if (!o.wordWrap)
            w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("false"));
        if (o.rotation != 0)
            w.writeAttribute(QStringLiteral("rotation"), QString::number(o.rotation));
        if (!o.format.isEmpty())
            w.writeAttribute(QStringLiteral("format"), o.format);
    }
    if (o.color != QColor(Qt::black))
        w.writeAttribute(QStringLiteral("color"), colorText(o.color));
    if (o.fill.isValid())
        w.writeAttribute(QStringLiteral("fill"), colorText(o.fill));
    if (o.kind != ObjectKind::Line && o.frame.any())
        w.writeAttribute(QStringLiteral("frame"), frameText(o.frame));
    // An exact comparison: a width read from "0.2" parses to the same double and is left out
    // again.
    if (o.lineWidth != 0.2)
        w.writeAttribute(QStringLiteral("lineWidth"), FormatLength(o.lineWidth));
    if (o.kind == ObjectKind::Picture && !o.keepAspect)
        w.writeAttribute(QStringLiteral("keepAspect"), QStringLiteral("false"));
    writeExtra(w, o.extra);
    if ((o.kind == ObjectKind::Text || o.kind == ObjectKind::QRCode) && !o.text.isEmpty()) {
        // A reader turns a raw CR LF into LF; written as a reference, CR survives.
        const QStringList parts = o.text.split(QLatin1Char('\r'));
        // For example, "a\r\nb" splits into "a" and "\nb" and is written as a, the reference, then
        // the newline and b; empty parts write nothing, so a text ending in CR ends with the
        // reference.
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0)
                w.writeEntityReference(QStringLiteral("#13"));
            if (!parts.at(i).isEmpty())
                w.writeCharacters(parts.at(i));
        }
    }
    else if (o.kind == ObjectKind::Picture && !o.pictureData.isEmpty())
        w.writeCharacters(QString::fromLatin1(o.pictureData.toBase64()));
    w.writeEndElement();
}

// A template that reads well but could print nothing: a page of a million metres gives
// a blank PDF and an empty preview. Refused as it is read, naming the template.
bool checkGeometry(const Template& report, const QString& templateName, QString* error)
{
    const QStringList problems = GeometryProblems(report);
    if (problems.isEmpty())
        return true;
    if (error) {
        QStringList lines;
        // At most five problems are named, each prefixed with the template's name, one per line.
        for (const QString& problem : problems.mid(0, 5))
            lines << QStringLiteral("打印模板“%1”的%2").arg(templateName, problem);
        *error = lines.join(QLatin1Char('\n'));
    }
    return false;
}

// Reads, then checks geometry; *result is assigned only when both pass, so a failure leaves the
// caller's template as it was. Messages name the template by templateName, else by the name stored
// in the XML, else by a placeholder.
bool readChecked(const QByteArray& xml, const QString& templateName, Template* result, QString* error)
{
    Template report;
    try {
        report = Reader(xml).read();
    } catch (const ReadError& e) {
        if (error)
            *error = e.message;
        return false;
    }
    const QString name = templateName.isEmpty() ? (report.name.isEmpty() ? QStringLiteral("（未命名）") : report.name)
                                                : templateName;
    if (!checkGeometry(report, name, error))
        return false;
    *result = report;
    return true;
}

} // namespace

QString FormatLength(double mm)
{
    // Rounds to a thousandth of a millimetre, then trims trailing zeros and a bare point: 12.34567
    // gives "12.346"; 10 gives "10" via "10.000" and "10."; -0.0004 rounds to -0, which is reset
    // so it prints "0".
    double rounded = std::round(mm * 1000.0) / 1000.0;
    if (rounded == 0)
        rounded = 0; // no "-0"
    QString text = QString::number(rounded, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

bool ReadTemplate(const QByteArray& xml, Template* result, QString* error)
{
    // No file name here, so messages name the template by its stored name.
    return readChecked(xml, QString(), result, error);
}

bool LoadTemplateFile(const QString& fileName, Template* result, QString* error)
{
    QFile file(fileName);
    // Checked first so a missing file gets its own message rather than an open error.
    if (!file.exists()) {
        if (error)
            *error = QStringLiteral("模板文件不存在：%1").arg(fileName);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取模板文件：%1（%2）").arg(fileName, file.errorString());
        return false;
    }
    QString why;
    // The file name without its last suffix names the template in messages, and the file path is
    // appended to any read error.
    if (!readChecked(file.readAll(), QFileInfo(fileName).completeBaseName(), result, &why)) {
        if (error)
            *error = QStringLiteral("%1\n文件：%2").arg(why, fileName);
        return false;
    }
    return true;
}

QByteArray WriteTemplate(const Template& report)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Nested elements are indented one space per level.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QString::fromLatin1(kFormatVersion));
    if (!report.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), report.name);
    writeExtra(w, report.extra);
    // Page attributes are all written, defaults included; only an empty page or band name, an
    // empty dataset and a zero rowsPerPage are left out at this level.
    for (const Page& page : report.pages) {
        w.writeStartElement(QStringLiteral("page"));
        if (!page.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), page.name);
        w.writeAttribute(QStringLiteral("width"), FormatLength(page.width));
        w.writeAttribute(QStringLiteral("height"), FormatLength(page.height));
        w.writeAttribute(QStringLiteral("orientation"), page.orientation == Orientation::Portrait
                                                            ? QStringLiteral("portrait")
                                                            : QStringLiteral("landscape"));
        w.writeAttribute(QStringLiteral("marginLeft"), FormatLength(page.marginLeft));
        w.writeAttribute(QStringLiteral("marginTop"), FormatLength(page.marginTop));
        w.writeAttribute(QStringLiteral("marginRight"), FormatLength(page.marginRight));
        w.writeAttribute(QStringLiteral("marginBottom"), FormatLength(page.marginBottom));
        w.writeAttribute(QStringLiteral("font"), page.fontFamily);
        w.writeAttribute(QStringLiteral("size"), FormatLength(page.fontSize));
        writeExtra(w, page.extra);
        for (const Band& band : page.bands) {
            w.writeStartElement(QStringLiteral("band"));
            w.writeAttribute(QStringLiteral("kind"), BandKindName(band.kind));
            if (!band.name.isEmpty())
                w.writeAttribute(QStringLiteral("name"), band.name);
            w.writeAttribute(QStringLiteral("height"), FormatLength(band.height));
            if (!band.dataset.isEmpty())
                w.writeAttribute(QStringLiteral("dataset"), band.dataset);
            if (band.rowsPerPage > 0)
                w.writeAttribute(QStringLiteral("rowsPerPage"), QString::number(band.rowsPerPage));
            writeExtra(w, band.extra);
            for (const ReportObject& object : band.objects)
                writeObject(w, object);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool SaveTemplateFile(const QString& fileName, const Template& report, QString* error)
{
    // Through the one file seam: a template is replaced whole or not at all, so a full
    // disk can never leave an empty template behind.
    QString why;
    if (!FileReplace::WriteWhole(fileName, WriteTemplate(report), &why)) {
        if (error)
            *error = FileReplace::Failure(fileName, why);
        return false;
    }
    return true;
}

} // namespace Report
