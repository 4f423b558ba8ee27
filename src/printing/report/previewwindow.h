#pragma once
#include <functional>
#include "printing/report/preparedreport.h"

#include <QDialog>
#include <QHash>
#include <QImage>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace Report {

class PreviewCanvas;

// The preview of prepared pages: every page one under the other, zoom (fit width,
// whole page, fixed percentages), page navigation, printing through the print dialog
// and export to PDF. It owns a copy of the pages, so it outlives the print job.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Zoom { FitWidth, FitPage, Percent };

    PreviewWindow(const PreparedReport& report, int copyCount, const QString& title, QWidget* parent = nullptr);

    const PreparedReport& report() const { return m_report; }
    int currentPage() const { return m_currentPage; } // 0-based
    int pageCount() const { return int(m_report.pages.size()); }
    double pixelsPerMm() const;

    void setZoom(Zoom zoom, int percent = 100);
    void goToPage(int page);
    // Whether a page has been painted at the zoom the window has now.
    bool paintedAtCurrentZoom() const;
    // Shows "发送给客户…" on the toolbar, running the handler.
    void setSendHandler(std::function<void()> handler);
    // "打印" runs the handler instead of the plain print through the dialog (a note's
    // print remembers its template's printer).
    void setPrintHandler(std::function<void()> handler);
    int copyCount() const { return m_copyCount; }
    const QString& title() const { return m_title; }

Q_SIGNALS:
    // A page was painted (at the zoom of that moment).
    void pagePainted();
    // 导出PDF wrote the pages to a file.
    void exportedPdf();

public:
    QLabel* lblGrown = nullptr; // the growth notes; none when no band grew
    QAction* actPrint = nullptr;
    QAction* actExportPdf = nullptr;
    QAction* actSend = nullptr;
    QAction* actFirst = nullptr;
    QAction* actPrior = nullptr;
    QAction* actNext = nullptr;
    QAction* actLast = nullptr;
    QAction* actClose = nullptr;
    QComboBox* cbZoom = nullptr;
    QSpinBox* edtPage = nullptr;
    QLabel* lblPageCount = nullptr;

public Q_SLOTS:
    void actPrintClick();
    void actExportPdfClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cbZoomChange(int index);
    void edtPageChange(int value);
    void scrolled();
    void relayout();
    void updateNavigation();

    friend class PreviewCanvas;
    PreparedReport m_report;
    int m_copyCount = 1;
    QString m_title;
    std::function<void()> m_printHandler;
    QScrollArea* m_scroll = nullptr;
    PreviewCanvas* m_canvas = nullptr;
    Zoom m_zoom = Zoom::FitWidth;
    int m_percent = 100;
    int m_currentPage = 0;
    bool m_painted = false;
    double m_paintedPixelsPerMm = 0;
};

} // namespace Report
