/*
 * Shows the stored delivery notes in a table backed by NoteListModel, with a range filter, custom
 * dates, a search box, a template choice and a menu of note actions. The constructor wires the
 * widgets from buildWidgets to the model and slots, and FormShow restores the remembered settings
 * before a single LoadDeliveryList. Typing starts a debounced startSearch that reads on
 * m_searchReader off the window's thread and posts results back through showFirstFound and
 * showFound. m_searchGeneration, which moves with every load and search, decides whether a result
 * that lands late is still shown. Edit, delete, void and restore first check NoteStore rights,
 * then act and reload the list.
 */
#include "delivery/deliverylist.h"

#include "delivery/notelistmodel.h"

#include "core/adohelper.h"
#include "core/asidereader.h"
#include "core/clock.h"
#include "core/combohelper.h"
#include "core/globalhelper.h"
#include "core/datafolder.h"
#include "core/listtablemodel.h"
#include "core/money.h"
#include "core/myhelper.h"
#include "core/notesearch.h"
#include "delivery/notelistmarks.h"
#include "delivery/notestore.h"
#include "delivery/notelogwindow.h"
#include "delivery/numbergapswindow.h"
#include "delivery/templatecombobox.h"

#include <algorithm>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Settings section under which the range, custom dates and template index are remembered.
const QString kMain = QStringLiteral("Main");
// The first piece fills a screen at once; the rest follows in larger pieces while the
// window stays responsive.
}

// The caption starts at a count of 0 until setCountCaption replaces it after the first load.
DeliveryList::DeliveryList(QWidget* parent)
    : QGroupBox(QStringLiteral("送货单总数：0"), parent)
{
    // Every widget pointer and m_model used below stay null until buildWidgets has run, so it must
    // come first.
    buildWidgets();

    // Both filters route key presses to eventFilter: Enter or Down in the search box, and Enter on
    // the list.
    sgList->installEventFilter(this);
    edtSearch->installEventFilter(this);
    connect(sgList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // Column 4 is the customer name, and the callback turns it into a balance line; with no
        // callback or no current row the label is cleared.
        lblBalance->setText(m_balanceLine && current.isValid() ? m_balanceLine(m_model->cell(current.row(), 4)) : QString());
    });
    // A title click puts the notes in another order: the list stays where it was, on
    // the same row position, rather than jumping back to the top.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // The row and scroll position are saved before the reset so that the orderChanged handler
        // can put them back afterwards.
        m_keptRow = GlobalHelper::CurrentRow(sgList);
        m_keptScroll = sgList->verticalScrollBar()->value();
    });
    connect(m_model, &NoteListModel::orderChanged, this, [this] {
        // The kept row is used only if it still exists after the reorder; column 1, the note
        // number, carries the current index throughout this class.
        if (m_keptRow >= 0 && m_keptRow < m_model->rowCount())
            sgList->setCurrentIndex(m_model->index(m_keptRow, 1));
        sgList->verticalScrollBar()->setValue(m_keptScroll);
    });
    // The model asks for a page's 已打印 and 已收款 through this callback, and the serial and page
    // number tell readMarks which load and page they belong to.
    m_model->setMarksReader([this](int serial, int page, const QVector<QVariant>& ids) { readMarks(serial, page, ids); });
    // A single-shot timer, so that a run of loads coming close together ends in one signpost read.
    m_signpostsDue = new QTimer(this);
    m_signpostsDue->setSingleShot(true);
    connect(m_signpostsDue, &QTimer::timeout, this, &DeliveryList::startSignposts);
    // After a load the list must stand still a moment (keys may follow). After a title
    // click nobody is typing, and a jump walks until the signposts are in: at once then.
    connect(m_model, &NoteListModel::signpostsWanted, this,
            [this](bool reordered) { m_signpostsDue->start(reordered ? 0 : kSignpostsStillMs); });
    connect(cbListFilter, &QComboBox::currentIndexChanged, this, &DeliveryList::cbListFilterChange);
    connect(deListFrom, &QDateEdit::dateChanged, this, &DeliveryList::deListDateChange);
    connect(deListTo, &QDateEdit::dateChanged, this, &DeliveryList::deListDateChange);
    connect(edtSearch, &QLineEdit::textChanged, this, &DeliveryList::edtSearchChange);
    connect(tmrSearch, &QTimer::timeout, this, &DeliveryList::startSearch);
    // Sets the first visibility of the date editors from the range the combo holds now.
    showCustomDates();
    connect(cbTemplate, &TemplateComboBox::dropDown, this, &DeliveryList::cbTemplateDropDown);
    connect(cbTemplate, &QComboBox::activated, this, &DeliveryList::cbTemplateChange);
    connect(sgList, &QTableView::doubleClicked, this, &DeliveryList::sgListDblClick);
    connect(btnPrintDelivery, &QPushButton::clicked, this, &DeliveryList::btnPrintDeliveryClick);
    connect(btnPreviewDelivery, &QPushButton::clicked, this, &DeliveryList::btnPrintDeliveryClick);
    connect(mniPrintDelivery, &QAction::triggered, this, &DeliveryList::mniPrintDeliveryClick);
    connect(mniPreviewDelivery, &QAction::triggered, this, &DeliveryList::mniPreviewDeliveryClick);
    // The number is empty when no row is current; the receiver gets it as it is.
    connect(mniSendDelivery, &QAction::triggered, this,
            [this] { Q_EMIT sendRequested(currentDeliveryNO(), cbTemplate->currentText()); });
    connect(mniEditDelivery, &QAction::triggered, this, &DeliveryList::mniEditDeliveryClick);
    // The same slot serves print and PDF export; the last argument picks between them (false to
    // print, true to export to PDF).
    connect(mniPrintSelected, &QAction::triggered, this, [this] {
        const QStringList numbers = selectedDeliveryNOs();
        if (!numbers.isEmpty())
            Q_EMIT printSelectedRequested(numbers, cbTemplate->currentText(), false);
    });
    connect(mniExportSelected, &QAction::triggered, this, [this] {
        const QStringList numbers = selectedDeliveryNOs();
        if (!numbers.isEmpty())
            Q_EMIT printSelectedRequested(numbers, cbTemplate->currentText(), true);
    });
    connect(mniDeleteDelivery, &QAction::triggered, this, &DeliveryList::mniDeleteDeliveryClick);
    connect(mniDeleteAllDelivery, &QAction::triggered, this, &DeliveryList::mniDeleteAllDeliveryClick);
    connect(mniVoidDelivery, &QAction::triggered, this, &DeliveryList::mniVoidDeliveryClick);
    connect(mniRestoreDelivery, &QAction::triggered, this, &DeliveryList::mniRestoreDeliveryClick);
    connect(mniNoteLog, &QAction::triggered, this, &DeliveryList::mniNoteLogClick);
    connect(mniNumberGaps, &QAction::triggered, this, &DeliveryList::mniNumberGapsClick);
}

// Each entry gives a title, a width and an alignment; 总金额 also carries three extra flags that the
// model interprets.
void DeliveryList::SetupGrid()
{
    m_model->setColumns({{QStringLiteral("序号"), 50, Qt::AlignHCenter},
                         {QStringLiteral("送货单号"), 130, Qt::AlignHCenter},
                         {QStringLiteral("送货日期"), 130, Qt::AlignHCenter},
                         {QStringLiteral("总金额"), 90, Qt::AlignRight, true, true, true},
                         {QStringLiteral("客户名称"), 200, Qt::AlignLeft},
                         {QStringLiteral("联 系 人"), 80, Qt::AlignHCenter},
                         {QStringLiteral("客户电话"), 100, Qt::AlignLeft},
                         {QStringLiteral("送货地址"), 150, Qt::AlignHCenter},
                         {QStringLiteral("送货单备注"), 120, Qt::AlignHCenter},
                         {QStringLiteral("制单人员"), 80, Qt::AlignLeft},
                         {QStringLiteral("已打印"), 56, Qt::AlignHCenter},
                         {QStringLiteral("已收款"), 64, Qt::AlignHCenter}});
    // Newest first until a title is clicked; then by that column, in the database (only
    // the page in view is read, so a million notes sort as fast as a hundred).
    sgList->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
    // The header moves below act on the grid as set up here with the model.
    GlobalHelper::SetupListGrid(sgList, m_model);
    // 已打印 and 已收款 stand beside the total, where the eye is; in the model they stay
    // last, so the columns read back into the editor keep their places.
    QHeaderView* header = sgList->horizontalHeader();
    // Column 10 (已打印) goes to visual position 4 and column 11 (已收款) to position 5, right after 总金额
    // at 3. The check stops repeated calls to SetupGrid from moving them again.
    for (int column : {10, 11})
        if (header->visualIndex(column) != column - 6)
            header->moveSection(header->visualIndex(column), column - 6);
    // Extended selection lets several rows be selected, which selectedDeliveryNOs and the
    // print-selected actions rely on.
    sgList->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void DeliveryList::FormShow()
{
    SetupGrid();
    MyHelper::BindTemplateComboBox(cbTemplate);
    int range = IniHelper::ReadInteger(kMain, QStringLiteral("DeliveryListFilter"), 0);
    // A stored value outside 0 to RangeCount − 1, such as a negative number, falls back to all
    // notes.
    if (range < 0 || range >= NoteList::RangeCount)
        range = NoteList::AllNotes; // an unknown position lists everything
    {
        // Blocking the signal keeps cbListFilterChange from loading and writing the setting back
        // while it is only being restored.
        const QSignalBlocker quiet(cbListFilter);
        cbListFilter->setCurrentIndex(range);
    }
    {
        // The custom days as last chosen; at first this month up to today.
        const QDate today = Clock::Now().date();
        // Dates are stored as yyyy-MM-dd; a missing or unparsable string gives an invalid date,
        // and the fallback below is used instead.
        QDate from = QDate::fromString(IniHelper::ReadString(kMain, QStringLiteral("DeliveryListFrom"), QString()),
                                       QStringLiteral("yyyy-MM-dd"));
        QDate to = QDate::fromString(IniHelper::ReadString(kMain, QStringLiteral("DeliveryListTo"), QString()),
                                     QStringLiteral("yyyy-MM-dd"));
        // With the signals blocked, deListDateChange neither rewrites the settings nor loads the
        // list; the one load comes at the end.
        const QSignalBlocker quietFrom(deListFrom);
        const QSignalBlocker quietTo(deListTo);
        deListFrom->setDate(from.isValid() ? from : QDate(today.year(), today.month(), 1));
        deListTo->setDate(to.isValid() ? to : today);
    }
    // Needed again because the blocked combo signal did not update the date editors' visibility.
    showCustomDates();
    const int templateIndex = IniHelper::ReadInteger(kMain, QStringLiteral("DeliveryTemplateIndex"), 0);
    // An index beyond the templates bound now, for example after a template was removed, is
    // ignored.
    if (templateIndex >= 0 && templateIndex < cbTemplate->count())
        cbTemplate->setCurrentIndex(templateIndex);
    // The only load in FormShow, made after every restored value is in place.
    LoadDeliveryList();
}

void DeliveryList::setCountCaption(int count)
{
    // Three states: a search's first screen (count unknown), a count whose sum is still pending,
    // or both known.
    if (m_model->isPartial()) {
        // The first notes of a search are shown; the count and sum come with the rest.
        setTitle(QStringLiteral("送货单总数: 正在统计…"));
        lblListSum->setText(QStringLiteral("金额合计：正在计算…"));
        return;
    }
    setTitle(QStringLiteral("送货单总数: ") + QString::number(count));
    const qint64 sum = m_model->sumOfTotals();
    if (sum == NoteListModel::kSumPending) {
        lblListSum->setText(QStringLiteral("金额合计：正在计算…"));
        // The sum reads every note of the range on its own reader, so the caption shows "正在计算"
        // until it lands.
        startSum();
        return;
    }
    // A negative sum clears the label. sumLanded is emitted only when an actual sum is shown here.
    lblListSum->setText(sum < 0 ? QString() : QStringLiteral("金额合计：") + Money::FormatFenGrouped(sum));
    Q_EMIT sumLanded();
}

void DeliveryList::showCustomDates()
{
    const bool custom = cbListFilter->currentIndex() == NoteList::CustomNotes;
    deListFrom->setVisible(custom);
    lblListTo->setVisible(custom);
    deListTo->setVisible(custom);
}

// A search or sum under way ends within one pass (the readers' own ending waits for
// it); what it finds then goes nowhere.
DeliveryList::~DeliveryList() = default;

NoteList::Filter DeliveryList::currentFilter() const
{
    NoteList::Filter filter;
    filter.range = cbListFilter->currentIndex();
    // The moment is taken now, so a relative range is judged at the time of the call; the filter
    // is copied into the worker unchanged.
    filter.now = Clock::Now();
    filter.from = deListFrom->date();
    filter.to = deListTo->date();
    filter.search = edtSearch->text();
    return filter;
}

void DeliveryList::startSearch()
{
    // Stopping the timer means a forced call (Enter, a scan) does not run a second time when the
    // timer fires.
    tmrSearch->stop();
    const NoteList::Filter filter = currentFilter();
    // With nothing to search for, a plain load is made, and both signals are emitted so that
    // anyone waiting for the search sees it done.
    if (NoteSearch::Needles(filter.search).isEmpty()) {
        LoadDeliveryList();
        Q_EMIT searchShown();
        Q_EMIT searchLanded();
        return;
    }
    // Only one search runs at a time; text typed meanwhile sets the pending flag, and showFound
    // starts one more search.
    if (m_searchRunning) {
        m_searchPending = true; // run again with what is typed then
        return;
    }
    m_searchRunning = true;
    // LoadDeliveryList also bumps this counter, so any load made after this point makes this
    // search's result stale.
    const int generation = ++m_searchGeneration;
    // The window records the sort in force now; both landing handlers compare it with the model's
    // sort and drop the result if it changed.
    NoteList::Window window = NoteList::MakeWindow(filter, m_model->window().sortColumn, m_model->window().descending);
    // The queued lambdas check this pointer, so a result arriving after the list is destroyed is
    // dropped.
    QPointer<DeliveryList> self(this);
    AsideReader* reader = &m_searchReader;
    // Runs on the reader's thread with copies of its inputs; mutable because the read writes into
    // window.
    reader->post([self, reader, window, filter, generation]() mutable {
        QString error;
        // The first screen is shown as soon as it is known, while the whole of what
        // the search finds is still being read.
        auto show = [&](const NoteList::Window& first) {
            // A queued call on the application object runs the lambda on the main thread's event
            // loop, where self may be used.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, first, filter, generation] {
                    if (self)
                        self->showFirstFound(filter, first, generation);
                },
                Qt::QueuedConnection);
        };
        const bool ok = reader->read(
            [&](QSqlDatabase db, QString* why) {
                // The first kPageRows notes found are handed to show as soon as they are known,
                // before the whole result is read.
                return NoteList::ReadFoundFirstScreenFirst(db, &window, NoteListModel::kPageRows, show, why);
            },
            &error);
        // self is only looked at on the window's thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, window, filter, generation, ok] {
                if (self)
                    self->showFound(filter, window, generation, ok);
            },
            Qt::QueuedConnection);
    });
}

void DeliveryList::showFirstFound(const NoteList::Filter& filter, const NoteList::Window& first, int generation)
{
    const NoteList::Window& now = m_model->window();
    // Dropped when a newer load or search exists, when more text is waiting, or when the sort
    // changed meanwhile.
    if (generation != m_searchGeneration || m_searchPending || first.sortColumn != now.sortColumn
        || first.descending != now.descending)
        return;
    m_model->loadFound(filter, first);
    // Tells showFound that this search's first screen is up, so it completes the screen instead of
    // reloading and does not emit searchShown again.
    m_firstShown = generation;
    setCountCaption(m_model->rowCount());
    sgList->setCurrentIndex(m_model->index(0, 1));
    Q_EMIT searchShown();
}

void DeliveryList::showFound(const NoteList::Filter& filter, const NoteList::Window& found, int generation, bool ok)
{
    // Cleared first, so that the restart below is not itself turned into another pending flag.
    m_searchRunning = false;
    if (m_searchPending) {
        m_searchPending = false;
        // This result belongs to older text: it is dropped, and the search runs with what the box
        // holds now.
        startSearch();
        return;
    }
    // A stale generation shows nothing, but both signals below are still emitted.
    if (generation == m_searchGeneration) {
        const NoteList::Window& now = m_model->window();
        if (ok && found.sortColumn == now.sortColumn && found.descending == now.descending) {
            // Completing keeps the current row the user may already have moved to; a full load
            // would jump back to row 0.
            if (m_firstShown == generation && m_model->isPartial()) {
                // The first notes are on screen and perhaps already being looked at:
                // the rest join them below, the current row stays.
                m_model->completeFound(found);
            } else {
                m_model->loadFound(filter, found);
                if (m_model->rowCount() > 0)
                    sgList->setCurrentIndex(m_model->index(0, 1));
            }
            setCountCaption(m_model->rowCount());
        } else {
            // Another order was chosen meanwhile, or the reading failed (said by the
            // data layer this time): the plain way.
            LoadDeliveryList();
        }
    }
    // searchShown is emitted here only when showFirstFound did not already emit it for this
    // search.
    if (m_firstShown != generation)
        Q_EMIT searchShown();
    Q_EMIT searchLanded();
}

void DeliveryList::LoadDeliveryList()
{
    // A pending debounce is cancelled because the load below already uses the current text.
    tmrSearch->stop();
    // Invalidates any search still in flight, whose result will then be dropped when it lands.
    ++m_searchGeneration;
    // Loads synchronously on the window's thread, unlike the search.
    m_model->load(currentFilter());
    setCountCaption(m_model->rowCount());
    if (m_model->rowCount() > 0)
        sgList->setCurrentIndex(m_model->index(0, 1));
}

// Rows are read as they come into view; there is nothing left to load.
bool DeliveryList::isLoading() const { return false; }

void DeliveryList::finishLoading() {}

QStringList DeliveryList::selectedDeliveryNOs() const
{
    // Sorting by model row gives list order rather than the order in which rows were clicked.
    QList<int> rows;
    for (const QModelIndex& index : sgList->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QStringList numbers;
    for (int row : rows)
        numbers << m_model->cell(row, 1);
    // With no selected rows, the current row alone is used, if there is one.
    if (numbers.isEmpty() && GlobalHelper::CurrentRow(sgList) >= 0)
        numbers << currentDeliveryNO();
    return numbers;
}

QString DeliveryList::currentDeliveryNO() const
{
    const int row = GlobalHelper::CurrentRow(sgList);
    return row >= 0 ? m_model->cell(row, 1) : QString();
}

QStringList DeliveryList::currentRowCells() const
{
    const int row = GlobalHelper::CurrentRow(sgList);
    QStringList cells;
    if (row < 0)
        return cells;
    // Cells from column 1 to the last, so cells[0] is the note number; column 0 (序号) is left out.
    for (int c = 1; c < m_model->columnCount(); ++c)
        cells << m_model->cell(row, c);
    return cells;
}

void DeliveryList::cbListFilterChange(int index)
{
    // Visibility is set first, then the load, then the range is remembered.
    showCustomDates();
    LoadDeliveryList();
    IniHelper::WriteInteger(kMain, QStringLiteral("DeliveryListFilter"), index);
}

void DeliveryList::deListDateChange()
{
    // Both dates are saved on any change, but the list reloads only while the custom range is
    // chosen.
    IniHelper::WriteString(kMain, QStringLiteral("DeliveryListFrom"), deListFrom->date().toString(QStringLiteral("yyyy-MM-dd")));
    IniHelper::WriteString(kMain, QStringLiteral("DeliveryListTo"), deListTo->date().toString(QStringLiteral("yyyy-MM-dd")));
    if (cbListFilter->currentIndex() == NoteList::CustomNotes)
        LoadDeliveryList();
}

void DeliveryList::edtSearchChange()
{
    // Each keystroke restarts the timer, so the search runs once typing pauses.
    tmrSearch->start();
    m_signpostsDue->stop(); // the list the signposts were for is about to give way to a search
}

// Rebinding on each drop-down lets templates added since the last bind appear.
void DeliveryList::cbTemplateDropDown() { MyHelper::BindTemplateComboBox(cbTemplate); }

void DeliveryList::cbTemplateChange(int index)
{
    IniHelper::WriteInteger(kMain, QStringLiteral("DeliveryTemplateIndex"), index);
}

void DeliveryList::sgListDblClick()
{
    QString refusal;
    // Checked in this order: rights, then an empty list, then a voided note, each with its own
    // message.
    if (!NoteStore::MayEditNotes(MyHelper::CurrentPower, &refusal)) {
        GlobalHelper::ShowInfo(refusal);
        return;
    }
    const QStringList cells = currentRowCells();
    if (cells.isEmpty())
        return;
    if (currentIsVoided()) {
        GlobalHelper::ShowInfo(NoteStore::VoidedNoEditMessage(cells.value(0)));
        return;
    }
    Q_EMIT openNoteRequested(cells);
}

void DeliveryList::mniEditDeliveryClick() { sgListDblClick(); }

void DeliveryList::openScannedNote(const QString& number)
{
    // The list shows the note too.
    if (tmrSearch->isActive())
        startSearch();
    QString refusal;
    if (!NoteStore::MayEditNotes(MyHelper::CurrentPower, &refusal)) {
        GlobalHelper::ShowInfo(refusal);
        return;
    }
    // Checked by number in the store, not by list row, since the note need not be in the current
    // list.
    if (NoteStore::IsVoided(number)) {
        GlobalHelper::ShowInfo(NoteStore::VoidedNoEditMessage(number));
        return;
    }
    Q_EMIT openNoteRequested({number});
}

void DeliveryList::mniDeleteDeliveryClick()
{
    QString refusal;
    if (!NoteStore::MayDeleteNotes(MyHelper::CurrentPower, &refusal)) {
        GlobalHelper::ShowInfo(refusal);
        return;
    }
    const QString number = currentDeliveryNO();
    // number is read before this check; with no row it is empty, but the check returns before it
    // is used.
    if (GlobalHelper::CurrentRow(sgList) < 0)
        return;
    // Deleting a printed note has its own rights check beyond the general delete right.
    if (!NoteStore::MayDeletePrinted({number}, MyHelper::CurrentPower, &refusal)) {
        GlobalHelper::ShowInfo(refusal);
        return;
    }
    // A printed note is evidence: say so, and point to voiding, before it goes.
    const int prints = NoteLog::PrintCount(number);
    const QString question =
        prints > 0 ? QStringLiteral("送货单 %1 已经打印过 %2 次，删除后不能恢复！\r\r建议改用“作废选中收据”：单号和明细保留，"
                                    "不再计入统计和客户余额。\r\r仍要删除吗？")
                         .arg(number)
                         .arg(prints)
                   : QStringLiteral("确定删除送货单 %1 吗？删除后不能恢复！").arg(number);
    if (!GlobalHelper::ShowConfirm(question, true))
        return;
    QString error;
    // The list is reloaded even when deletion fails, so it shows what is actually stored.
    if (!NoteStore::DeleteNotes({number}, MyHelper::CurrentPower, &error))
        GlobalHelper::ShowInfo(error);
    LoadDeliveryList();
}

void DeliveryList::mniDeleteAllDeliveryClick()
{
    QString refusal;
    if (!NoteStore::MayDeleteNotes(MyHelper::CurrentPower, &refusal)) {
        GlobalHelper::ShowInfo(refusal);
        return;
    }
    if (!GlobalHelper::ShowConfirm(QStringLiteral("将删除全部送货单，删除后不能恢复！\r\r选【是】继续删除，选【否】取消操作"), true))
        return;
    // Exactly the notes listed.
    const QStringList numbers = m_model->allNumbers();
    QString error;
    if (!NoteStore::DeleteNotes(numbers, MyHelper::CurrentPower, &error))
        GlobalHelper::ShowInfo(error);
    LoadDeliveryList();
}

bool DeliveryList::currentIsVoided() const
{
    const int row = GlobalHelper::CurrentRow(sgList);
    return row >= 0 && m_model->isVoided(row);
}

void DeliveryList::followOtherWorkstations()
{
    // While a search is active, that search is rerun rather than a plain load.
    if (!NoteSearch::Needles(currentFilter().search).isEmpty()) {
        startSearch();
        return;
    }
    const QString current = currentDeliveryNO();
    const int scroll = sgList->verticalScrollBar()->value();
    LoadDeliveryList();
    // New notes come in at the top: the selected note is looked for near where it was.
    constexpr int kLookRows = 500;
    // Only the first 500 rows are searched: a note that sat at row 800 keeps no selection, and the
    // current row stays at row 0 from the load.
    for (int r = 0; !current.isEmpty() && r < qMin(m_model->rowCount(), kLookRows); ++r) {
        if (m_model->cell(r, 1) == current) {
            sgList->setCurrentIndex(m_model->index(r, 1));
            break;
        }
    }
    sgList->verticalScrollBar()->setValue(scroll);
}

void DeliveryList::reloadKeepingRow()
{
    const int row = GlobalHelper::CurrentRow(sgList);
    const int scroll = sgList->verticalScrollBar()->value();
    LoadDeliveryList();
    // The row is restored by position, not by number; a voided note stays listed, so it keeps its
    // place.
    if (row >= 0 && row < m_model->rowCount())
        sgList->setCurrentIndex(m_model->index(row, 1));
    sgList->verticalScrollBar()->setValue(scroll);
}

void DeliveryList::mniVoidDeliveryClick()
{
    QString refusal;
    if (!NoteStore::MayVoidNotes(MyHelper::CurrentPower, &refusal)) {
        GlobalHelper::ShowInfo(refusal);
        return;
    }
    const QString number = currentDeliveryNO();
    if (GlobalHelper::CurrentRow(sgList) < 0)
        return;
    if (!GlobalHelper::ShowConfirm(QStringLiteral("作废送货单 %1 吗？\r\r作废后单号和明细保留，列表中显示为删除线，"
                                                  "不再计入统计和客户余额，打印时带“作废”字样。管理员可以恢复。")
                                       .arg(number),
                                   true))
        return;
    QString error;
    if (!NoteStore::VoidNote(number, MyHelper::CurrentPower, &error))
        GlobalHelper::ShowInfo(error);
    reloadKeepingRow();
}

void DeliveryList::mniRestoreDeliveryClick()
{
    QString refusal;
    if (!NoteStore::MayRestoreNotes(MyHelper::CurrentPower, &refusal)) {
        GlobalHelper::ShowInfo(refusal);
        return;
    }
    const QString number = currentDeliveryNO();
    if (GlobalHelper::CurrentRow(sgList) < 0)
        return;
    // Restoring asks for no confirmation, unlike voiding.
    QString error;
    if (!NoteStore::RestoreNote(number, MyHelper::CurrentPower, &error))
        GlobalHelper::ShowInfo(error);
    reloadKeepingRow();
}

void DeliveryList::mniNoteLogClick()
{
    const QString number = currentDeliveryNO();
    if (GlobalHelper::CurrentRow(sgList) < 0)
        return;
    auto* window = new NoteLogWindow(number, this);
    // Parented to the list and freed when closed, so several log windows can be open at once.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void DeliveryList::mniNumberGapsClick()
{
    auto* window = new NumberGapsWindow(this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

// The button asks for a preview (true); the menu's print item below passes false.
void DeliveryList::btnPrintDeliveryClick() { Q_EMIT printRequested(currentDeliveryNO(), cbTemplate->currentText(), true); }

void DeliveryList::mniPrintDeliveryClick() { Q_EMIT printRequested(currentDeliveryNO(), cbTemplate->currentText(), false); }

void DeliveryList::mniPreviewDeliveryClick() { Q_EMIT printRequested(currentDeliveryNO(), cbTemplate->currentText(), true); }

bool DeliveryList::eventFilter(QObject* watched, QEvent* event)
{
    // From the search box, Enter or Down goes on to the notes found: the keyboard
    // reaches a note without the mouse.
    if (watched == edtSearch && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A note's number scanned off its paper (or typed whole) opens that note.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Checked before the Enter/Down branch: text that is not a note number falls through
            // to it.
            const QString number = NoteList::ScannedNoteNumber(edtSearch->text());
            if (!number.isEmpty()) {
                openScannedNote(number);
                return true;
            }
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Down) {
            // Any pending debounce is flushed, so the list reflects what was typed before focus
            // moves to it.
            if (tmrSearch->isActive())
                startSearch(); // what was typed, at once
            sgList->setFocus(Qt::TabFocusReason);
            // Ensures a current row, so that a following Enter on the list has a note to open.
            if (!sgList->currentIndex().isValid() && m_model->rowCount() > 0)
                sgList->setCurrentIndex(m_model->index(0, 1));
            // Returning true consumes the key, so the search box does not handle it as well.
            return true;
        }
    }
    // Enter on the list opens the current note, as a double click does.
    if (watched == sgList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            sgListDblClick();
            return true;
        }
    }
    // Every other event goes on to the group box's own handling.
    return QGroupBox::eventFilter(watched, event);
}
