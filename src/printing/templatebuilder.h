/*
 * Helpers for building report objects and bands in code. Each free function fills one ReportObject
 * or Band. Text is a builder whose chained setters return the builder itself, so a styled cell
 * reads as one expression before it converts to a ReportObject. Every position and size passes
 * through Mm.
 */
#pragma once
#include "printing/report/reportmodel.h"

#include <cmath>

// Short hands for building templates in code (the shipped ones and the designer's new
// objects): Text("Name", x, y, w, h, "[frxDsMain.\"CustomerName\"]").font("新宋体", 10).
namespace Printing {

// Lengths as the file keeps them (three decimals), so a built template equals itself
// read back from its file.
inline double Mm(double value)
{
    // For example, 93.1 / 3 = 31.0333… becomes 31033 after scaling, rounds there, and comes back
    // as 31.033.
    return std::round(value * 1000.0) / 1000.0;
}

class Text
{
public:
    // Only geometry and text are set here; font, alignment and frame keep the ReportObject
    // defaults until chained calls change them.
    Text(const QString& name, double x, double y, double w, double h, const QString& text)
    {
        m_o.kind = Report::ObjectKind::Text;
        m_o.name = name;
        m_o.x = Mm(x);
        m_o.y = Mm(y);
        m_o.width = Mm(w);
        m_o.height = Mm(h);
        m_o.text = text;
    }
    Text& font(const QString& family, double size)
    {
        m_o.fontFamily = family;
        // The size is in points, not a length, so it is stored as given rather than rounded by Mm.
        m_o.fontSize = size;
        return *this;
    }
    Text& bold() { m_o.bold = true; return *this; }
    Text& underline() { m_o.underline = true; return *this; }
    Text& center() { m_o.hAlign = Report::HAlign::Center; return *this; }
    Text& right() { m_o.hAlign = Report::HAlign::Right; return *this; }
    Text& vcenter() { m_o.vAlign = Report::VAlign::Center; return *this; }
    Text& bottom() { m_o.vAlign = Report::VAlign::Bottom; return *this; }
    Text& noWrap() { m_o.wordWrap = false; return *this; }
    Text& rotate(int degrees) { m_o.rotation = degrees; return *this; }
    Text& format(const QString& f) { m_o.format = f; return *this; }
    Text& framed() { m_o.frame = Report::Frame{true, true, true, true}; return *this; }
    // The line width is stored unrounded, as it is in Line.
    Text& frameWidth(double mm) { m_o.lineWidth = mm; return *this; }
    // The implicit conversion lets a Text go straight into a list of ReportObject. It returns a
    // copy, so calls on the Text after it has been added do not change the added object.
    operator Report::ReportObject() const { return m_o; }

private:
    Report::ReportObject m_o;
};

inline Report::ReportObject Line(const QString& name, double x, double y, double w, double h, double lineWidth = 0.2)
{
    Report::ReportObject o;
    o.kind = Report::ObjectKind::Line;
    o.name = name;
    o.x = Mm(x);
    o.y = Mm(y);
    o.width = Mm(w);
    o.height = Mm(h);
    o.lineWidth = lineWidth;
    return o;
}

inline Report::ReportObject Picture(const QString& name, double x, double y, double w, double h)
{
    Report::ReportObject o;
    o.kind = Report::ObjectKind::Picture;
    o.name = name;
    o.x = Mm(x);
    o.y = Mm(y);
    o.width = Mm(w);
    o.height = Mm(h);
    return o;
}

inline Report::ReportObject Rect(const QString& name, double x, double y, double w, double h)
{
    Report::ReportObject o;
    o.kind = Report::ObjectKind::Rect;
    o.name = name;
    o.x = Mm(x);
    o.y = Mm(y);
    o.width = Mm(w);
    o.height = Mm(h);
    return o;
}

inline Report::ReportObject QrCode(const QString& name, double x, double y, double side, const QString& text)
{
    Report::ReportObject o;
    o.kind = Report::ObjectKind::QRCode;
    o.name = name;
    o.x = Mm(x);
    o.y = Mm(y);
    // Width and height are both the one side, so the code is always square.
    o.width = Mm(side);
    o.height = Mm(side);
    o.text = text;
    return o;
}

inline Report::Band MakeBand(Report::BandKind kind, const QString& name, double height)
{
    Report::Band band;
    band.kind = kind;
    band.name = name;
    // Callers may pass 0 and set the height later, and then they must round it with Mm themselves.
    band.height = Mm(height);
    return band;
}

} // namespace Printing
