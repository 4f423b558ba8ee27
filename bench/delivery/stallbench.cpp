// How long the window's thread stops answering along a clerk's note path on a large
// database. A timer ticks every 5 ms on that thread; a gap between two ticks beyond
// that is time a key or a paint would have waited. Steps: the page shown with its data,
// the busiest customer picked, a product typed and taken from the picker, quantity and
// price, 添加送货单, the newest note reopened from the list, the list taken to its end,
// one key in 查找. Every step runs through the event loop as a user's would.
//   bench_stalls [--data DIR]     (target: no stall over 50 ms)
#include "benchcommon.h"
#include "benchshell.h"
#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/myhelper.h"
#include "delivery/deliveryeditor.h"
#include "delivery/deliverylist.h"
#include "delivery/linesgrid.h"
#include "delivery/notelinesmodel.h"
#include "delivery/notelistmodel.h"
#include "delivery/notestore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

class StallProbe : public QObject
{
public:
    static constexpr int kTickMs = 5;
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            m_worst.last() = std::max(m_worst.last(), now - m_last - kTickMs);
            m_last = now;
        });
    }
    void step(const char* name)
    {
        m_names << QString::fromUtf8(name);
        m_worst << 0.0;
        if (!m_timer.isActive()) {
            m_clock.start();
            m_timer.start();
        }
        m_last = m_clock.nsecsElapsed() / 1e6;
    }
    void report() const
    {
        double worst = 0;
        for (int i = 0; i < m_names.size(); ++i) {
            std::printf("  %-28s longest stall %7.1f ms\n", qPrintable(m_names.at(i)), std::max(0.0, m_worst.at(i)));
            worst = std::max(worst, m_worst.at(i));
        }
        std::printf("  longest stall on the path: %.1f ms   (target <= 50 ms)\n", std::max(0.0, worst));
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    QStringList m_names;
    QVector<double> m_worst;
};

// A key as a keyboard gives it, Chinese characters included (an input method hands
// them over with no key code), then the pause of a quick typist.
void typeKey(QWidget* target, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown), Qt::NoModifier,
                    QString(c));
    QApplication::sendEvent(target, &press);
    QTest::qWait(60);
}

void typeInGrid(LinesGrid* grid, const QString& text)
{
    for (QChar c : text) {
        QWidget* editor = grid->delegate()->openEditor();
        typeKey(editor ? editor : static_cast<QWidget*>(grid), c);
    }
}

void pressInGrid(LinesGrid* grid, Qt::Key key)
{
    QWidget* editor = grid->delegate()->openEditor();
    QTest::keyClick(editor ? editor : static_cast<QWidget*>(grid), key);
}

QVariant scalar(const QString& sql)
{
    QSqlQuery q(ADOHelper::Database());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

} // namespace

int main(int argc, char* argv[])
{
    DrawOffScreen();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption data = DataFolderOption();
    parser.addOption(data);
    parser.process(app);
    if (!BenchCommon::OpenOrGenerate(parser.value(data)))
        return 1;
    QuietShell shell;
    GlobalHelper::SetShell(&shell);
    MyHelper::CurrentRealName = QStringLiteral("系统管理员");
    MyHelper::CurrentPower = MyHelper::kRoleAdmin;
    const qint64 highestIdBefore = HighestNoteId();
    const QString runningNumber = MyHelper::ReadNumberSetting(QStringLiteral("DeliveryNOBeginNum"));
    const QString customer = scalar(QStringLiteral("select CustomerName from tb_DeliveryMain group by CustomerName"
                                                   " order by count(*) desc limit 1")).toString();
    const QString product = scalar(QStringLiteral("select Name from tb_Product order by ID limit 1")).toString();
    std::printf("database: %lld notes; busiest customer %s; product %s\n",
                scalar(QStringLiteral("select count(*) from tb_DeliveryMain")).toLongLong(), qPrintable(customer),
                qPrintable(product));

    StallProbe probe;
    DeliveryPage page;
    page.resize(1280, 800);
    probe.step("page shown with its data");
    page.show();
    page.FormShow();
    QTest::qWait(300);
    DeliveryEditor* editor = page.editor();
    DeliveryList* list = page.list();
    LinesGrid* grid = editor->sgAdd;

    probe.step("busiest customer picked");
    editor->cbCustomerName->setEditText(customer);
    QTest::qWait(300);

    probe.step("product typed and picked");
    grid->goToCell(0, NoteLinesModel::ColProduct);
    typeInGrid(grid, product.left(2));
    QTest::qWait(300);
    pressInGrid(grid, Qt::Key_Return);
    QTest::qWait(100);

    probe.step("quantity and price");
    typeInGrid(grid, QStringLiteral("3"));
    pressInGrid(grid, Qt::Key_Tab);
    typeInGrid(grid, QStringLiteral("1.5"));
    pressInGrid(grid, Qt::Key_Return);
    QTest::qWait(100);

    probe.step("添加送货单");
    editor->btnAdd->click();
    QTest::qWait(300);

    probe.step("newest note reopened");
    list->sgList->setFocus();
    list->sgList->setCurrentIndex(list->model()->index(0, 1));
    QTest::keyClick(list->sgList, Qt::Key_Return);
    QTest::qWait(300);

    probe.step("list taken to its end");
    list->sgList->setFocus();
    QTest::keyClick(list->sgList, Qt::Key_End, Qt::ControlModifier);
    QTest::qWait(300);

    probe.step("one key in 查找");
    list->edtSearch->setFocus();
    typeKey(list->edtSearch, QChar(0x534E)); // 华
    QTest::qWait(1500);

    std::printf("window thread, ticks every %d ms:\n", StallProbe::kTickMs);
    probe.report();

    RemoveNotesAbove(highestIdBefore, runningNumber);
    GlobalHelper::SetShell(nullptr);
    return 0;
}
