#pragma once
#include "core/secondarywindow.h"
#include "stats/statcriteria.h"
#include "stats/statexport.h"
#include "stats/statrunner.h"
#include "stats/statsquery.h"

#include <functional>
#include <memory>

class ListTableModel;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class StatConnection;
class StatCriteriaPanel;
#ifdef PIAOBAO_NO_CHARTS
// Built without Qt Charts: the chart page only says that there is no chart.
using StatChartView = QLabel;
#else
using StatChartView = QChartView;
#endif
namespace StatChartBuilder {
struct ChartRequest;
}

// What both statistics windows share: the criteria panel over the result, the result
// as figures or as a chart, the summary line, the run off the window's thread and the
// export of the figures. A window adds its figures page and says how its own result is
// shown, charted and exported.
class StatWindowBase : public SecondaryWindow
{
    Q_OBJECT
public:
    bool isBusy() const;

    StatCriteriaPanel* gbCondition = nullptr;
    // The panel's controls, under the window's own names.
    QCheckBox* chkDeliveryDate = nullptr;
    QDateEdit* deBegein = nullptr;
    QDateEdit* deEnd = nullptr;
    QCheckBox* chkDeliveryNO = nullptr;
    QLineEdit* edtDeliveryNO = nullptr;
    QCheckBox* chkCustomerName = nullptr;
    QComboBox* cbCustomerName = nullptr;
    QToolButton* imgRefreshCustomerName = nullptr;
    QCheckBox* chkCreateRealName = nullptr;
    QComboBox* cbCreateRealName = nullptr;
    QToolButton* imgRefreshCreateRealName = nullptr;
    QComboBox* cbShowStyle = nullptr;
    QPushButton* btnExportExcel = nullptr;
    QPushButton* btnStat = nullptr;

    QSplitter* splitter = nullptr;
    QGroupBox* gbResult = nullptr;
    QStackedWidget* stkResult = nullptr;
    StatChartView* dbcht1 = nullptr;
    QLabel* lblSummary = nullptr;

public Q_SLOTS:
    void btnStatClick();
    void btnExportExcelClick();

Q_SIGNALS:
    // A statistic has been shown (or its failure reported).
    void statFinished();

protected:
    // `title` is the window's title, the sheet's name and the export's suggested name;
    // `rowsText` counts the result's rows in the export's summary ("%1 种产品").
    StatWindowBase(const QString& objectName, const QString& title, const QString& rowsText, QWidget* parent);

    // The page that shows the result as figures, in front of the chart, and the grid on
    // it that is exported, with the kind of each of its columns in the workbook. The
    // summary line is not placed: the window puts it on its page or under the result.
    void setFiguresPage(QWidget* page, const ListTableModel* exported,
                        const QVector<StatExportTable::Column::Kind>& exportKinds);
    QVBoxLayout* resultLayout() const { return m_resultLayout; }

    bool hasResult() const { return m_hasResult; }

    void FormShow() override;
    virtual void InitGrids() = 0;
    // Runs the statistic with these criteria (through runStat).
    virtual void startStat(const StatCriteria& criteria) = 0;
    // The chart's category title, title and points; the style is set already.
    virtual void fillChart(StatChartBuilder::ChartRequest* request) const = 0;

    // `stat` runs on the runner's own connection, off this thread; back here `show`
    // takes its result (an empty one after a failure) before the summary and chart.
    template <typename Result>
    void runStat(const StatCriteria& criteria, Result (*stat)(StatConnection&, const StatCriteria&),
                 std::function<void(const Result&)> show)
    {
        auto result = std::make_shared<Result>();
        m_runner->start([result, criteria, stat](StatConnection& db) { *result = stat(db, criteria); },
                        [this, result, criteria, show = std::move(show)] {
                            show(result->error.failed ? Result() : *result);
                            m_totalFen = result->error.failed ? 0 : result->totalFen;
                            finishStat(result->error, criteria, result->summary());
                        });
    }

private:
    void LoadConditions();
    void showStyle(int style);
    void drawChart();
    void finishStat(const StatError& error, const StatCriteria& criteria, const QString& summary);

    QString m_title;
    QString m_rowsText;
    QVBoxLayout* m_resultLayout = nullptr;
    QWidget* m_figures = nullptr;
    const ListTableModel* m_exported = nullptr;
    QVector<StatExportTable::Column::Kind> m_exportKinds;
    StatRunner* m_runner = nullptr;
    bool m_hasResult = false;
    StatCriteria m_criteria;
    qint64 m_totalFen = 0;
};
