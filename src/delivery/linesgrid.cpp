/*
 * The grid where a delivery note's lines are typed, the cell editors it opens, and the product
 * picker that floats beneath it. Every key first passes the application-wide eventFilter, which
 * tells scanner bursts from typing through ScanInput and emits scanned. It then reaches
 * sgSelectProductKeyDown through the delegate when an editor is open, or keyPressEvent when none
 * is. Both try lineKey (Ctrl shortcuts, leaving by Tab) and then pickerKey (Enter, Esc and moves
 * steered to the picker). Typing a name refills the picker from ProductCatalog::search, and a pick
 * writes the whole line and moves to its quantity. Changes that alter amounts emit recalcNeeded
 * with the line and column concerned.
 */
#include "delivery/linesgrid.h"

#include "core/globalhelper.h"
#include "core/listtablemodel.h"
#include "core/texttone.h"
#include "delivery/editorlookups.h"
#include "delivery/notelinesmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>

namespace {
bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
// Keys that move the picker's selection; the picker never takes focus, so pickerKey forwards them
// to it.
bool isPickerMove(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}
// The number and amount columns hold no typed input: moveCursor steps over them and Delete leaves
// them alone.
bool editable(int column) { return column != NoteLinesModel::ColNumber && column != NoteLinesModel::ColAmount; }
}

LinesGrid::LinesGrid(NoteLinesModel* lines, ProductPicker* picker, QWidget* parent)
    : QTableView(parent)
    , m_lines(lines)
    , m_picker(picker)
{
    setObjectName(QStringLiteral("sgAdd"));
    setModel(m_lines);
    m_delegate = new LinesDelegate(this);
    setItemDelegate(m_delegate);
    // Every key pressed in an open cell editor comes here before the editor sees it; returning
    // true swallows the key.
    m_delegate->setKeyHandler(
        [this](QWidget* editor, int column, QKeyEvent* event) { return sgSelectProductKeyDown(editor, column, event); });
    connect(m_delegate, &LinesDelegate::productTextEdited, this, &LinesGrid::showPicker);
    // The delegate commits quantity and price on every key, so this fires per keystroke and the
    // amount follows the typing.
    connect(m_lines, &NoteLinesModel::cellEdited, this, [this](int row, int column) {
        if (column == NoteLinesModel::ColQuantity || column == NoteLinesModel::ColPrice)
            Q_EMIT recalcNeeded(row, column);
    });

    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed opens an editor on the first typed key; edit() marks that case so the typed
    // key replaces the cell text.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(30);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    setAlternatingRowColors(true);

    connect(this, &QTableView::clicked, this, &LinesGrid::sgAddClickCell);
    // Installed on the whole application so keys bound for a cell editor or the picker are seen
    // before they arrive; eventFilter keeps only those aimed at this grid, its children or the
    // picker.
    qApp->installEventFilter(this);
    connect(m_picker, &QTableView::clicked, this, &LinesGrid::sgSelectProductClick);
    // Moving to any column other than the name closes the picker, so it never lingers over
    // quantity or price.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.column() != NoteLinesModel::ColProduct)
            hidePicker();
    });

    pmAdd = new QMenu(this);
    pmAdd->setObjectName(QStringLiteral("pmAdd"));
    mnCleanSGInput = pmAdd->addAction(QStringLiteral("清空选中行数据(&D)"));
    mnCleanSGInput->setObjectName(QStringLiteral("mnCleanSGInput"));
    mnCleanSGAllInput = pmAdd->addAction(QStringLiteral("清空所有行数据(&C)"));
    mnCleanSGAllInput->setObjectName(QStringLiteral("mnCleanSGAllInput"));
    pmAdd->addSeparator();
    // The keys are the grid's own (lineKey); the menu shows them.
    QAction* insertAbove = pmAdd->addAction(QStringLiteral("在上方插入行\tCtrl+Insert"));
    insertAbove->setObjectName(QStringLiteral("mnInsertLine"));
    connect(insertAbove, &QAction::triggered, this, &LinesGrid::insertLineAbove);
    QAction* deleteLine = pmAdd->addAction(QStringLiteral("删除选中行\tCtrl+Delete"));
    deleteLine->setObjectName(QStringLiteral("mnDeleteLine"));
    connect(deleteLine, &QAction::triggered, this, &LinesGrid::deleteCurrentLine);
    connect(mnCleanSGInput, &QAction::triggered, this, &LinesGrid::mnCleanSGInputClick);
    connect(mnCleanSGAllInput, &QAction::triggered, this, &LinesGrid::mnCleanSGAllInputClick);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in viewport coordinates and is mapped to the screen for the popup.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmAdd->popup(viewport()->mapToGlobal(at)); });

    SetupGrid();
}

void LinesGrid::SetupGrid()
{
    for (int c = 0; c < NoteLinesModel::ColumnCount; ++c)
        setColumnWidth(c, NoteLinesModel::columnWidth(c));
}

int LinesGrid::currentLine() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : 0;
}

void LinesGrid::goToCell(int row, int column)
{
    const QModelIndex target = m_lines->index(row, column);
    setCurrentIndex(target);
    scrollTo(target);
}

void LinesGrid::hidePicker() { m_picker->hide(); }

bool LinesGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QTableView::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // Keys for other windows and fields are left out, so typing elsewhere never feeds or breaks a
    // scan run.
    if (widget != this && !isAncestorOf(widget) && widget != m_picker && !m_picker->isAncestorOf(widget))
        return QTableView::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // One key reaches several widgets when the grid hands it to the cell editor it opens
    // or a widget leaves it to its parent: it counts at the first.
    const KeySeen seen{event, key->timestamp(), key->key(), key->text()};
    // A key already counted at another widget passes on untouched; without this one scanned
    // character would be added twice.
    if (seen == m_lastKey && widget != m_lastKeyWidget)
        return QTableView::eventFilter(watched, event);
    m_lastKey = seen;
    m_lastKeyWidget = widget;
    // The time the keyboard stamped on the key, not when it was handled: a busy moment
    // neither hides a scan nor makes a person's queued keys look like one. A key made
    // by the program itself has no time and is never part of a scan.
    const qint64 at = qint64(key->timestamp());
    // A timestamp of 0 also breaks the run in progress, so synthetic keys can never join one.
    if (at == 0) {
        m_scan.reset();
        return QTableView::eventFilter(watched, event);
    }
    // Many scanners end with the keypad's Enter.
    if (isEnter(key) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const QString code = m_scan.enter(at);
        // Not a scan: ScanInput has already started a new run, and Enter goes on to the editor or
        // grid as usual.
        if (code.isEmpty())
            return QTableView::eventFilter(watched, event);
        // What the scanner typed into a cell goes; the line takes the product instead.
        endEditing(false);
        hidePicker();
        Q_EMIT scanned(code);
        // Returning true keeps this Enter from also committing a cell or moving the cursor.
        return true;
    }
    const QString text = key->text();
    // A single printable character without Ctrl or Alt joins the run. Shift alone neither adds nor
    // breaks it, because typing a capital presses Shift first.
    if (text.size() == 1 && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        m_scan.key(text.at(0), at);
    else if (key->key() != Qt::Key_Shift)
        m_scan.reset();
    return QTableView::eventFilter(watched, event);
}

void LinesGrid::endEditing(bool commit)
{
    // openEditor returns null once an editor is hidden; checking the view's state as well prevents
    // closing an editor the view no longer treats as open.
    if (QWidget* editor = m_delegate->openEditor(); editor && state() == EditingState)
        m_delegate->finishEditing(editor, commit);
}

bool LinesGrid::isEditing() const
{
    QWidget* editor = m_delegate->openEditor();
    // An editor that was opened and left unchanged does not count as editing.
    return editor && state() == EditingState
           && LinesDelegate::editorText(editor) != LinesDelegate::originalText(editor);
}

bool LinesGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Set before QTableView::edit, because createEditor and setEditorData run inside that call and
    // read the flag.
    m_delegate->setReplaceOnOpen(trigger == AnyKeyPressed);
    const bool opened = QTableView::edit(index, trigger, event);
    // The view selects a plain editor's whole text; F2 and a double click mean "change
    // what is there", so the cursor goes to its end instead.
    if (opened && (trigger == EditKeyPressed || trigger == DoubleClicked || trigger == SelectedClicked))
        if (QWidget* editor = m_delegate->openEditor())
            LinesDelegate::placeCursorAtEnd(editor);
    return opened;
}

void LinesGrid::insertLineAbove()
{
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // A pending edit is committed first, while its row still holds the same line; inserting shifts
    // every line below.
    endEditing(true);
    // insertLine fails when the last of the kLineCount lines already has content, so nothing would
    // be pushed off the note.
    if (!m_lines->insertLine(row)) {
        GlobalHelper::ShowInfo(QStringLiteral("第%1行已有内容，不能再插入行：送货单最多%1行。").arg(NoteLinesModel::kLineCount));
        return;
    }
    hidePicker();
    goToCell(row, NoteLinesModel::ColProduct);
}

void LinesGrid::deleteCurrentLine()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // The editor's text is dropped because its line is about to disappear.
    endEditing(false);
    hidePicker();
    m_lines->removeLine(current.row());
    Q_EMIT recalcNeeded(current.row(), current.column());
    // The cursor stays on the same row and column, which now shows the line that followed.
    goToCell(current.row(), current.column());
}

bool LinesGrid::lineKey(QKeyEvent* event)
{
    // The keypad modifier is masked so Ctrl with keypad Enter acts like Ctrl+Return.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Insert: insertLineAbove(); return true;
        case Qt::Key_Delete: deleteCurrentLine(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Ctrl+Enter keeps what was typed, closes the picker and asks the window to move on
            // past the grid.
            endEditing(true);
            hidePicker();
            Q_EMIT leaveRequested();
            return true;
        default: return false;
        }
    }
    if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier)
        return leaveOnTab();
    return false;
}

bool LinesGrid::leaveOnTab()
{
    const QModelIndex current = currentIndex();
    const int lastUsed = std::max(0, m_lines->lastUsedLine());
    if (!current.isValid() || current.column() != NoteLinesModel::ColRemark || current.row() < lastUsed)
        return false;
    endEditing(true);
    hidePicker();
    Q_EMIT leaveRequested();
    return true;
}

bool LinesGrid::focusNextPrevChild(bool next)
{
    // Tab reaches the view here, not as a key press.
    if (next && state() != EditingState && leaveOnTab())
        return true;
    return QTableView::focusNextPrevChild(next);
}

void LinesGrid::showPicker(const QString& text)
{
    // Products are read afresh (when changed) as the picker opens, not on every key.
    if (!m_picker->isVisible())
        m_picker->catalog().refresh();
    m_picker->FillProductPicker(text);
    placePicker();
    m_picker->show();
    m_picker->raise();
}

// Example: host 600 high, picker 300, cell bottom mapped to y 400; 400 + 300 > 600, so the top
// becomes the cell's top minus 300, never below 0.
void LinesGrid::placePicker()
{
    // Just below the current line, 14 pixels from the left; above it when the space
    // below runs out.
    QWidget* host = m_picker->parentWidget();
    if (!host)
        return;
    const QRect cell = visualRect(m_lines->index(currentLine(), NoteLinesModel::ColProduct));
    const QPoint below = viewport()->mapTo(host, QPoint(0, cell.bottom() + 1));
    int top = below.y();
    if (top + m_picker->height() > host->height()) {
        const QPoint above = viewport()->mapTo(host, QPoint(0, cell.top()));
        top = std::max(0, above.y() - m_picker->height());
    }
    m_picker->move(14, top);
}

void LinesGrid::sgAddClickCell(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (index.column() == NoteLinesModel::ColProduct) {
        m_picker->catalog().refresh();
        // A click on a name cell opens the picker filtered by the text already in that cell.
        showPicker(m_lines->cell(index.row(), NoteLinesModel::ColProduct));
    }
    else
        hidePicker();
}

void LinesGrid::sgSelectProductClick()
{
    // Picker column 2 holds the name and 3 the unit; a row whose name equals the column title is
    // not a product.
    if (m_picker->productCount() == 0)
        return;
    const QString name = m_picker->currentCell(2).trimmed();
    const QString unit = m_picker->currentCell(3).trimmed();
    if (name.isEmpty() || name == QStringLiteral("名称及规格"))
        return;
    const QString price = m_picker->pickPrice(); // already two-decimal text
    const QString remark = m_picker->currentCell(5);
    const int row = currentLine();
    // An editor still open on the line would write its text back over the pick.
    endEditing(false);
    // The line gets quantity "1", and the picked price fills both price fields that setLine takes.
    m_lines->setLine(row, {name, unit, QStringLiteral("1"), price, price, remark});
    hidePicker();
    // recalcNeeded carries the current column, falling back to the name column when there is none.
    const int column = currentIndex().isValid() ? currentIndex().column() : NoteLinesModel::ColProduct;
    Q_EMIT recalcNeeded(row, column);
    // The quantity is what the operator types next.
    goToCell(row, NoteLinesModel::ColQuantity);
    setFocus();
}

void LinesGrid::mnCleanSGInputClick()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    m_lines->clearLine(current.row());
    Q_EMIT recalcNeeded(current.row(), current.column());
}

void LinesGrid::mnCleanSGAllInputClick()
{
    m_lines->clearAll();
    const QModelIndex current = currentIndex();
    Q_EMIT recalcNeeded(current.isValid() ? current.row() : 0, current.isValid() ? current.column() : 0);
}

QModelIndex LinesGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Only Tab and Shift+Tab are redirected; arrows and page keys keep the view's own movement.
    if (cursorAction != MoveNext && cursorAction != MovePrevious)
        return QTableView::moveCursor(cursorAction, modifiers);
    // Tab walks the cells that take input, line after line.
    const QModelIndex current = currentIndex();
    int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : 0;
    const int step = cursorAction == MoveNext ? 1 : -1;
    do {
        column += step;
        if (column >= NoteLinesModel::ColumnCount) {
            if (row + 1 >= NoteLinesModel::kLineCount)
                return current;
            ++row;
            column = 0;
        } else if (column < 0) {
            if (row == 0)
                return current;
            --row;
            column = NoteLinesModel::ColumnCount - 1;
        }
    } while (!editable(column));
    return m_lines->index(row, column);
}

void LinesGrid::moveToNextCell(bool forward)
{
    const QModelIndex next = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    // moveCursor can return the current index itself at the grid's ends; goToCell then only
    // scrolls it into view.
    if (next.isValid())
        goToCell(next.row(), next.column());
}

bool LinesGrid::pickerKey(QKeyEvent* event)
{
    if (!m_picker->isVisible())
        return false;
    if (isEnter(event)) {
        // With nothing found the picker has no use for Enter: the name typed stays.
        if (m_picker->productCount() == 0) {
            hidePicker();
            return false;
        }
        sgSelectProductClick();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        hidePicker();
        return true;
    }
    if (isPickerMove(event)) {
        // The picker has no focus, so a copy of the key is delivered straight to it while the cell
        // editor keeps the cursor.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(m_picker, &copy);
        return true;
    }
    return false;
}

bool LinesGrid::sgSelectProductKeyDown(QWidget* editor, int column, QKeyEvent* event)
{
    if (lineKey(event))
        return true;
    // Picker keys are taken only from the name editor; the picker is closed once another column
    // becomes current.
    if (column == NoteLinesModel::ColProduct && pickerKey(event))
        return true;
    if (isEnter(event)) {
        // Enter commits and then moves, so the value reaches the model before the cursor leaves
        // the cell.
        m_delegate->finishEditing(editor, true);
        moveToNextCell(true);
        return true;
    }
    if (event->key() == Qt::Key_Escape
        && (column == NoteLinesModel::ColQuantity || column == NoteLinesModel::ColPrice)) {
        // Quantity and price reach the model while typed: Esc puts the old text back.
        const QModelIndex at = currentIndex();
        // Closing without commit alone would leave the typed number in the model, because it was
        // written there key by key.
        m_lines->setData(at, LinesDelegate::originalText(editor));
        m_delegate->finishEditing(editor, false);
        return true;
    }
    return false;
}

void LinesGrid::keyPressEvent(QKeyEvent* event)
{
    // With no editor open the order is the same as in sgSelectProductKeyDown: line shortcuts, then
    // picker keys, then Enter.
    if (lineKey(event))
        return;
    if (pickerKey(event))
        return;
    if (isEnter(event)) {
        moveToNextCell(true);
        return;
    }
    // Delete on a selected cell clears it in place without opening an editor; it is ignored on
    // computed columns.
    if (event->key() == Qt::Key_Delete && state() != EditingState) {
        const QModelIndex current = currentIndex();
        if (current.isValid() && editable(current.column()))
            m_lines->setData(current, QString());
        return;
    }
    QTableView::keyPressEvent(event);
}

namespace {
// Property names stored on each editor: the column it edits and the cell text when it opened.
const char* const kColumn = "linesColumn";
const char* const kOriginal = "linesOriginal";
}

LinesDelegate::LinesDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* LinesDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int column = index.column();
    QWidget* editor = nullptr;
    // createEditor is const, but the editor's signals must be connected to the delegate, so a
    // non-const pointer is needed.
    auto* self = const_cast<LinesDelegate*>(this);
    if (column == NoteLinesModel::ColUnit || column == NoteLinesModel::ColRemark) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // The unit and remark lists are read again on every open, so names added elsewhere appear
        // at once.
        combo->addItems(column == NoteLinesModel::ColUnit ? MyHelper::GetProductUnitNames()
                                                          : MyHelper::GetRemarkNames());
        editor = combo;
    } else {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        if (column == NoteLinesModel::ColQuantity || column == NoteLinesModel::ColPrice) {
            // What may become a number while it is typed: "-", ".", "-1.", "12.5".
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[-+]?[0-9]{0,15}(\\.[0-9]{0,15})?")), edit));
            edit->setAlignment(column == NoteLinesModel::ColPrice ? Qt::AlignRight | Qt::AlignVCenter
                                                                   : Qt::AlignHCenter | Qt::AlignVCenter);
            // Committing on each edit writes the partial number straight to the model, which is
            // what makes amounts follow the typing.
            connect(edit, &QLineEdit::textEdited, self, [self, edit] { Q_EMIT self->commitData(edit); });
        } else {
            connect(edit, &QLineEdit::textEdited, self, &LinesDelegate::productTextEdited);
        }
        editor = edit;
    }
    // eventFilter reads this property to tell the key handler which column the editor belongs to.
    editor->setProperty(kColumn, column);
    m_open = editor;
    return editor;
}

void LinesDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    // Called again whenever the cell changes while it is edited, as it does on every
    // key in quantity and price: keep the first text and leave the typing alone.
    const bool first = !editor->property(kOriginal).isValid();
    if (first)
        editor->setProperty(kOriginal, text);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentText() != text) {
            // findText returns -1 for text not in the list, which clears the selection;
            // setEditText then still shows the cell's text.
            combo->setCurrentIndex(combo->findText(text));
            combo->setEditText(text);
        }
        // The view selects the whole text of a plain line editor itself, but not of a
        // drop-down's: without this the first typed key was added to the old unit or
        // remark ("只" + "箱" → "只箱").
        if (first && m_replace && combo->lineEdit())
            combo->lineEdit()->selectAll();
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (edit->text() != text)
            edit->setText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

QString LinesDelegate::originalText(QWidget* editor) { return editor->property(kOriginal).toString(); }

QString LinesDelegate::editorText(QWidget* editor)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        return edit->text();
    // For any other editor type the opening text is returned, so such an editor never counts as
    // changed.
    return originalText(editor);
}

void LinesDelegate::placeCursorAtEnd(QWidget* editor)
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(editor);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        edit = combo->lineEdit();
    if (edit) {
        edit->deselect();
        edit->end(false);
    }
}

void LinesDelegate::finishEditing(QWidget* editor, bool commit)
{
    if (commit)
        Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Forgetting the editor lets openEditor return null at once rather than waiting for it to be
    // deleted.
    if (m_open == editor)
        m_open.clear();
}

bool LinesDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_keys) {
        auto* editor = qobject_cast<QWidget*>(watched);
        // A key the handler takes is consumed here and never reaches the editor.
        if (editor && m_keys(editor, editor->property(kColumn).toInt(), static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void LinesDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(NoteLinesModel::PriceWarningRole).toBool()) {
        // Amber: to be noticed, not alarming; the tooltip says why. Shaded as far as the
        // row's ground needs, so it reads on dark skins and on the selection too.
        const QColor amber(0xC0, 0x60, 0x00);
        option->palette.setColor(QPalette::Text, TextTone::Readable(amber, option->palette.color(QPalette::Base)));
        option->palette.setColor(QPalette::HighlightedText,
                                 TextTone::Readable(amber, option->palette.color(QPalette::Highlight)));
        option->font.setBold(true);
    }
}

ProductPicker::ProductPicker(QWidget* parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("sgSelectProduct"));
    setToolTip(QStringLiteral("按ESC: 关闭"));
    // Without focus the picker leaves the cursor in the name editor, so typing keeps filtering
    // while the list is shown.
    setFocusPolicy(Qt::NoFocus);
    m_model = new ListTableModel(this);
    setupColumns();
    setSortingEnabled(false);
    setFrameShape(QFrame::Box);
    hide();
    // Products read in the background show as soon as they land, current text kept.
    m_catalog.setOnLoaded([this] {
        if (isVisible())
            FillProductPicker(m_text);
    });
}

void ProductPicker::setupColumns()
{
    // The search fills the first six columns; the last price and date appear only on rows whose
    // code is in the last prices set with setLastPrices.
    m_model->setColumns({{QStringLiteral("序号"), 50, Qt::AlignHCenter},
                         {QStringLiteral("助记码"), 100, Qt::AlignLeft},
                         {QStringLiteral("名称及规格"), 300, Qt::AlignLeft},
                         {QStringLiteral("单位"), 70, Qt::AlignHCenter},
                         {QStringLiteral("单价"), 100, Qt::AlignRight, true, true, true},
                         {QStringLiteral("明细备注"), 100, Qt::AlignHCenter},
                         {QStringLiteral("上次单价"), 90, Qt::AlignRight, true, true, true},
                         {QStringLiteral("上次日期"), 90, Qt::AlignHCenter}});
    GlobalHelper::SetupListGrid(this, m_model);
    // The order is the search's (newest first); a title click must not reorder it.
    setSortingEnabled(false);
    // The width is the sum of the column widths plus both frame edges and 2, then 18 more for the
    // scroll bar.
    int width = 2 * frameWidth() + 2;
    for (const auto& c : m_model->columns())
        width += c.width;
    resize(width + 18, 300); // room for the scroll bar
}

void ProductPicker::FillProductPicker(const QString& text)
{
    // The hook runs before each fill, including those started when a background reading lands.
    if (m_beforeFill)
        m_beforeFill();
    // The text is kept so onLoaded can refill with the same filter.
    m_text = text;
    QVector<QStringList> rows = m_catalog.search(text);
    if (!m_lastPrices.isEmpty()) {
        for (QStringList& row : rows) {
            // Rows are matched by the key PriceMemory derives from the code in column 1; two cells
            // are appended only to matching rows.
            const auto last = m_lastPrices.constFind(PriceMemory::Key(row.value(1)));
            if (last != m_lastPrices.constEnd())
                row << last->price << last->date;
        }
    }
    m_model->setRows(rows);
    if (m_model->rowCount() > 0) {
        // The first row's name is made current so Enter picks the top match without any arrow key.
        setCurrentIndex(m_model->index(0, 2));
        scrollToTop();
    }
    // Only the height is reset to 300, in case something changed it since the last fill.
    resize(width(), 300);
}

int ProductPicker::productCount() const { return m_model->rowCount(); }

QString ProductPicker::currentCell(int column) const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_model->cell(current.row(), column) : QString();
}

void ProductPicker::setLastPrices(const PriceMemory::Prices& prices) { m_lastPrices = prices; }

QString ProductPicker::pickPrice() const
{
    const QString last = currentCell(6);
    // Example: last price "12.50" with RememberPrices on gives "12.50"; with it off, or no last
    // price for the row, the catalog price in column 4 is used.
    return !last.isEmpty() && PriceMemory::RememberPrices() ? last : currentCell(4);
}
