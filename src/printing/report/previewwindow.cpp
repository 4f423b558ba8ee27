/*
 * Shows a prepared report as a scrollable column of pages with zoom, page navigation, printing and
 * PDF export. PreviewCanvas lays the pages out in pixels from the window's pixelsPerMm and renders
 * each page to a cached image the first time it is painted. A zoom change, or a viewport resize
 * under a fitting zoom, re-lays the canvas, which drops that cache, and then scrolls back to the
 * page that was current. Scrolling decides the current page, and updateNavigation mirrors it into
 * the spin box and into the enabled state of the actions.
 */
#include "printing/report/previewwindow.h"

#include "core/globalhelper.h"
#include "core/texttone.h"
#include "printing/report/layout.h"
#include "printing/report/reportpainter.h"
#include "printing/report/reportprinter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace Report {

namespace {
const int kGap = 14;    // pixels between and around pages
// Offset of the dark rectangle drawn below and to the right of each page; paint tests a page grown
// by this much, so the shadow's edge is repainted too.
const int kShadow = 3;
}

// The pages, one under the other; each page is rendered once per zoom and kept.
class PreviewCanvas : public QWidget
{
public:
    explicit PreviewCanvas(PreviewWindow* window) : QWidget(window), m_window(window)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Recomputes the page rectangles at the window's current scale and resizes to fit them; cached
    // images are dropped because they belong to the old scale. Pages are stacked with kGap above,
    // between and below them, e.g. two pages 300 px tall get tops 14 and 328 and a canvas height
    // of 642.
    void relayout()
    {
        m_cache.clear();
        m_rects.clear();
        m_ppm = m_window->pixelsPerMm();
        const double ppm = m_ppm;
        int maxWidth = 0;
        int y = kGap;
        for (const PreparedPage& page : m_window->m_report.pages) {
            const QSize size(qRound(page.size.width() * ppm), qRound(page.size.height() * ppm));
            m_rects.append(QRect(QPoint(0, y), size));
            maxWidth = qMax(maxWidth, size.width());
            y += size.height() + kGap;
        }
        // The scroll area centres the canvas; it is only as large as the pages need.
        const int width = maxWidth + 2 * kGap;
        // Centres each page in the canvas, e.g. a 600 px page in a 728 px canvas gets a left edge
        // of 64.
        for (QRect& r : m_rects)
            r.moveLeft((width - r.width()) / 2);
        resize(width, y);
        update();
    }

    const QVector<QRect>& pageRects() const { return m_rects; }
    double pixelsPerMm() const { return m_ppm; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), m_window->m_scroll->palette().color(QPalette::Dark));
        const double ppm = m_ppm;
        const qreal dpr = devicePixelRatioF();
        for (int i = 0; i < m_rects.size(); ++i) {
            const QRect r = m_rects.at(i);
            if (!r.adjusted(0, 0, kShadow, kShadow).intersects(event->rect()))
                continue;
            painter.fillRect(r.translated(kShadow, kShadow), QColor(0x40, 0x40, 0x40));
            auto it = m_cache.find(i);
            if (it == m_cache.end()) {
                // Pixels per millimetre times 25.4 is pixels per inch, and times the device pixel
                // ratio it counts physical pixels, e.g. 3.78 px/mm on a ratio-2 screen gives about
                // 192.
                QImage image = RenderPage(m_window->m_report.pages.at(i), ppm * 25.4 * dpr);
                // With the ratio set, drawImage covers the page's logical rectangle instead of one
                // twice its size.
                image.setDevicePixelRatio(dpr);
                it = m_cache.insert(i, image);
            }
            painter.drawImage(r.topLeft(), it.value());
        }
        // These record the scale of this paint, which paintedAtCurrentZoom compares against.
        m_window->m_painted = true;
        m_window->m_paintedPixelsPerMm = m_ppm;
        Q_EMIT m_window->pagePainted();
    }

private:
    PreviewWindow* m_window;
    double m_ppm = 1;
    QVector<QRect> m_rects;
    // Page images keyed by page index, valid only for m_ppm; relayout empties it.
    QHash<int, QImage> m_cache;
};

// The first relayout runs before the viewport has its final size, so a fitting zoom is corrected
// later by eventFilter when the resize arrives.
PreviewWindow::PreviewWindow(const PreparedReport& report, int copyCount, const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Window), m_report(report), m_copyCount(copyCount), m_title(title)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("打印预览 - %1").arg(title));
    resize(1000, 760);

    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actPrint = toolbar->addAction(QStringLiteral("打印(&P)"));
    actPrint->setShortcut(QKeySequence::Print);
    actExportPdf = toolbar->addAction(QStringLiteral("导出PDF"));
    actSend = toolbar->addAction(QStringLiteral("发送给客户…"));
    actSend->setObjectName(QStringLiteral("actSend"));
    actSend->setVisible(false);
    toolbar->addSeparator();
    actFirst = toolbar->addAction(QStringLiteral("首页"));
    actPrior = toolbar->addAction(QStringLiteral("上一页"));
    edtPage = new QSpinBox(toolbar);
    edtPage->setObjectName(QStringLiteral("edtPage"));
    // The lower bound of 1 keeps the range valid when the report has no pages.
    edtPage->setRange(1, qMax(1, pageCount()));
    toolbar->addWidget(edtPage);
    lblPageCount = new QLabel(QStringLiteral(" / %1 页 ").arg(pageCount()), toolbar);
    toolbar->addWidget(lblPageCount);
    actNext = toolbar->addAction(QStringLiteral("下一页"));
    actLast = toolbar->addAction(QStringLiteral("末页"));
    toolbar->addSeparator();
    toolbar->addWidget(new QLabel(QStringLiteral("缩放："), toolbar));
    cbZoom = new QComboBox(toolbar);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->addItems({QStringLiteral("适合宽度"), QStringLiteral("整页"), QStringLiteral("50%"), QStringLiteral("75%"),
                      QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    toolbar->addWidget(cbZoom);
    toolbar->addSeparator();
    actClose = toolbar->addAction(QStringLiteral("关闭"));

    m_scroll = new QScrollArea(this);
    // The canvas keeps the size relayout gives it; the scroll area only scrolls it and centres it.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_canvas = new PreviewCanvas(this);
    m_scroll->setWidget(m_canvas);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    // Texts that made their band taller, so the one who designs the template knows.
    const QStringList grown = GrowthNotes(m_report, m_report.templateName);
    if (!grown.isEmpty()) {
        lblGrown = new QLabel(QStringLiteral("以下内容放不下，已自动加高：") + grown.join(QStringLiteral("；")), this);
        lblGrown->setObjectName(QStringLiteral("lblGrown"));
        lblGrown->setWordWrap(true);
        lblGrown->setContentsMargins(6, 3, 6, 3);
        TextTone::SetTone(lblGrown, TextTone::Tone::Warning);
        layout->addWidget(lblGrown);
    }
    layout->addWidget(m_scroll, 1);

    connect(actPrint, &QAction::triggered, this, &PreviewWindow::actPrintClick);
    connect(actExportPdf, &QAction::triggered, this, &PreviewWindow::actExportPdfClick);
    connect(actFirst, &QAction::triggered, this, [this] { goToPage(0); });
    connect(actPrior, &QAction::triggered, this, [this] { goToPage(m_currentPage - 1); });
    connect(actNext, &QAction::triggered, this, [this] { goToPage(m_currentPage + 1); });
    connect(actLast, &QAction::triggered, this, [this] { goToPage(pageCount() - 1); });
    connect(actClose, &QAction::triggered, this, &QDialog::close);
    connect(cbZoom, &QComboBox::currentIndexChanged, this, &PreviewWindow::cbZoomChange);
    connect(edtPage, &QSpinBox::valueChanged, this, &PreviewWindow::edtPageChange);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWindow::scrolled);
    // Fitting zooms follow the view's own size, which is known only once it is laid out.
    m_scroll->viewport()->installEventFilter(this);

    relayout();
    updateNavigation();
}

// A percent zoom scales the screen's logical resolution, e.g. 96 dpi is 3.78 px/mm, so 150% gives
// about 5.67. A fitting zoom divides the viewport's room, less the gaps and a scroll bar's width,
// by the widest page (FitPage also by the tallest), never below 0.5; e.g. 800 px minus 28 minus 17
// leaves 755 px, which fits a 210 mm page at about 3.6 px/mm.
double PreviewWindow::pixelsPerMm() const
{
    const double screen = logicalDpiX() / 25.4;
    if (m_report.isEmpty() || m_zoom == Zoom::Percent)
        return screen * m_percent / 100.0;
    double widest = 1, tallest = 1;
    for (const PreparedPage& page : m_report.pages) {
        widest = qMax(widest, page.size.width());
        tallest = qMax(tallest, page.size.height());
    }
    const QSize room = m_scroll->viewport()->size() - QSize(2 * kGap + m_scroll->verticalScrollBar()->sizeHint().width(), 2 * kGap);
    const double fitWidth = room.width() / widest;
    if (m_zoom == Zoom::FitWidth)
        return qMax(0.5, fitWidth);
    return qMax(0.5, qMin(fitWidth, room.height() / tallest));
}

// The page is kept before relayout because resizing the canvas can move the scroll bar and, with
// it, the current page.
void PreviewWindow::setZoom(Zoom zoom, int percent)
{
    m_zoom = zoom;
    m_percent = percent;
    const int page = m_currentPage;
    relayout();
    goToPage(page);
}

void PreviewWindow::cbZoomChange(int index)
{
    if (index == 0)
        setZoom(Zoom::FitWidth);
    else if (index == 1)
        setZoom(Zoom::FitPage);
    else
        setZoom(Zoom::Percent, cbZoom->itemText(index).chopped(1).toInt());
}

void PreviewWindow::relayout()
{
    m_canvas->relayout();
}

// The page is clamped into range, so callers may pass first-minus-one or last-plus-one freely; its
// top gap is scrolled to the top of the view.
void PreviewWindow::goToPage(int page)
{
    if (m_report.isEmpty())
        return;
    page = qBound(0, page, pageCount() - 1);
    m_currentPage = page;
    const QRect r = m_canvas->pageRects().at(page);
    m_scroll->verticalScrollBar()->setValue(r.top() - kGap);
    m_currentPage = page; // the scroll handler may have picked a neighbour
    updateNavigation();
}

void PreviewWindow::edtPageChange(int value)
{
    // Skips the page already shown, so the spin box does not re-scroll the view.
    if (value - 1 != m_currentPage)
        goToPage(value - 1);
}

// With a 600 px tall view scrolled to 1000 the probe is 1200, and the first page whose bottom plus
// gap lies below it becomes current; past the last page the current page stays as it was.
void PreviewWindow::scrolled()
{
    // The current page is the one under the top third of the view.
    const int probe = m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() / 3;
    const QVector<QRect>& rects = m_canvas->pageRects();
    for (int i = 0; i < rects.size(); ++i)
        if (probe < rects.at(i).bottom() + kGap) {
            m_currentPage = i;
            break;
        }
    updateNavigation();
}

void PreviewWindow::updateNavigation()
{
    // Blocks valueChanged so that setting the spin box does not reach edtPageChange and scroll
    // again.
    const QSignalBlocker block(edtPage);
    edtPage->setValue(m_currentPage + 1);
    actFirst->setEnabled(m_currentPage > 0);
    actPrior->setEnabled(m_currentPage > 0);
    actNext->setEnabled(m_currentPage < pageCount() - 1);
    actLast->setEnabled(m_currentPage < pageCount() - 1);
    actPrint->setEnabled(!m_report.isEmpty());
    actExportPdf->setEnabled(!m_report.isEmpty());
}

// Only a change of scale re-lays out, so a FitWidth view resized only in height keeps its cached
// images.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoom != Zoom::Percent) {
        const int page = m_currentPage;
        const double before = m_canvas->pixelsPerMm();
        if (qAbs(pixelsPerMm() - before) > 1e-6) {
            relayout();
            goToPage(page);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Other keys, plain Home and End among them, go on to QDialog.
void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        goToPage(m_currentPage + 1);
        return;
    case Qt::Key_PageUp:
        goToPage(m_currentPage - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            goToPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            goToPage(pageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void PreviewWindow::actPrintClick()
{
    if (m_printHandler) {
        m_printHandler();
        return;
    }
    QString error;
    // A failure that comes with no message shows nothing.
    if (!PrintReport(this, m_report, m_copyCount, m_title, &error) && !error.isEmpty())
        GlobalHelper::ShowInfo(error);
}

void PreviewWindow::setPrintHandler(std::function<void()> handler)
{
    m_printHandler = std::move(handler);
}

void PreviewWindow::setSendHandler(std::function<void()> handler)
{
    // Removes every connection from the action to this window, so a new handler replaces the old
    // one instead of both running; an empty handler leaves the action hidden.
    actSend->disconnect(this);
    actSend->setVisible(bool(handler));
    if (handler)
        connect(actSend, &QAction::triggered, this, std::move(handler));
}

void PreviewWindow::actExportPdfClick()
{
    if (ExportPdfWithPicker(this, m_report, m_title))
        Q_EMIT exportedPdf();
}

bool PreviewWindow::paintedAtCurrentZoom() const
{
    // True only after a paint, and only while the window's scale still matches that paint's scale.
    return m_painted && qAbs(m_paintedPixelsPerMm - pixelsPerMm()) < 1e-9;
}

} // namespace Report
