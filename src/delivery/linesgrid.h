#pragma once
#include "delivery/editorlookups.h"
#include "delivery/pricememory.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class LinesDelegate;
class NoteLinesModel;
class ProductPicker;
class QAction;
class QKeyEvent;
class QMenu;

// The lines grid of the note editor (sgAdd): fifty lines, the product picker that
// follows typing in the name column, and keyboard entry: Enter and Tab move to the next
// cell that takes input, Enter picks while the picker is open, Esc closes it.
class LinesGrid : public QTableView
{
    Q_OBJECT
public:
    LinesGrid(NoteLinesModel* lines, ProductPicker* picker, QWidget* parent = nullptr);

    using QTableView::edit;

    NoteLinesModel* lines() const { return m_lines; }
    ProductPicker* picker() const { return m_picker; }
    LinesDelegate* delegate() const { return m_delegate; }

    QMenu* pmAdd = nullptr;
    QAction* mnCleanSGInput = nullptr;
    QAction* mnCleanSGAllInput = nullptr;

    void SetupGrid();
    // The current line (0 … 49), the first one when there is no cursor.
    int currentLine() const;
    void goToCell(int row, int column);
    void hidePicker();
    // Closes a cell editor that is open, keeping or dropping what it holds.
    void endEditing(bool commit);
    // Whether a cell editor is open holding text the lines have not taken yet.
    bool isEditing() const;
    // Ctrl+Insert: an empty line above the current one; Ctrl+Delete: the current line
    // taken out. The lines below move and are numbered anew.
    void insertLineAbove();
    void deleteCurrentLine();
    void showPicker(const QString& text);

Q_SIGNALS:
    // A cell changed in a way that may change the amounts; the editor recomputes.
    void recalcNeeded(int row, int column);
    // Ctrl+Enter, or Tab from the last cell of the last line in use: the operator is
    // done with the lines and goes on to the note's remark.
    void leaveRequested();
    // A barcode scanner typed this code and Enter while the grid (or its cell editor)
    // had the keys; what it typed into a cell was taken back.
    void scanned(const QString& code);

public Q_SLOTS:
    void sgAddClickCell(const QModelIndex& index);
    void sgSelectProductClick();
    void mnCleanSGInputClick();
    void mnCleanSGAllInputClick();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Watches the keys of the grid and its cell editors (installed on the application,
    // so it sees them before any cell editor or the picker takes Enter) for a scan.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Keys of an open cell editor; true when taken.
    bool sgSelectProductKeyDown(QWidget* editor, int column, QKeyEvent* event);
    bool pickerKey(QKeyEvent* event);
    void placePicker();
    void moveToNextCell(bool forward);
    // The keys of the grid as a whole, taken in the grid and in an open cell editor alike.
    bool lineKey(QKeyEvent* event);
    // Tab from the last cell of the last line in use leaves the lines.
    bool leaveOnTab();

    NoteLinesModel* m_lines = nullptr;
    ProductPicker* m_picker = nullptr;
    LinesDelegate* m_delegate = nullptr;
    ScanInput m_scan;
    struct KeySeen {
        const QEvent* event = nullptr;
        quint64 timestamp = 0;
        int key = 0;
        QString text;
        bool operator==(const KeySeen& o) const
        {
            return event == o.event && timestamp == o.timestamp && key == o.key && text == o.text;
        }
    };
    KeySeen m_lastKey;
    QPointer<QWidget> m_lastKeyWidget;
};

class QKeyEvent;

// Cell editors of the note lines: plain text for the name, drop-downs of units and
// remarks read afresh each time one opens, number entry for quantity and price. The
// quantity and price reach the model on every key, so amounts follow the typing.
class LinesDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Sees every key pressed in an open editor first; true when it took the key.
    using KeyHandler = std::function<bool(QWidget* editor, int column, QKeyEvent* event)>;

    explicit LinesDelegate(QObject* parent = nullptr);
    void setKeyHandler(KeyHandler handler) { m_keys = std::move(handler); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // A price far from the customer's last one is drawn in a warm colour.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

    // Ends editing, keeping (commit) or dropping what was typed.
    void finishEditing(QWidget* editor, bool commit);
    // The cell text when the editor opened.
    static QString originalText(QWidget* editor);
    // What the editor holds now.
    static QString editorText(QWidget* editor);
    // How the next editor starts: a typed key replaces the cell's text, as in every
    // grid (replace); F2 and a double click keep it, with the cursor at its end.
    void setReplaceOnOpen(bool replace) { m_replace = replace; }
    // Puts the cursor of an open editor at the end of its text, nothing selected.
    static void placeCursorAtEnd(QWidget* editor);
    // The editor open at the moment, if any (a closed one is hidden until deleted).
    QWidget* openEditor() const { return m_open && !m_open->isHidden() ? m_open.data() : nullptr; }

Q_SIGNALS:
    // Typing in the name column (the product picker follows it).
    void productTextEdited(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyHandler m_keys;
    bool m_replace = false;
    mutable QPointer<QWidget> m_open;
};

class ListTableModel;

// The floating product list of the note editor ("按ESC: 关闭"): products whose code or
// name contains the text typed in the name column, newest first. It never takes the
// focus; the lines grid hands it the keys it uses.
class ProductPicker : public QTableView
{
    Q_OBJECT
public:
    explicit ProductPicker(QWidget* parent = nullptr);

    ListTableModel* model() const { return m_model; }
    ProductCatalog& catalog() { return m_catalog; }

    // Searches and fills; the first product found becomes the current row.
    void FillProductPicker(const QString& text);
    int productCount() const;
    // Cells of the current row by picker column (1 code … 5 remark, 6 and 7 the
    // customer's last price and its date); empty when none.
    QString currentCell(int column) const;
    // The note's customer's last prices, shown in columns 6 and 7 from the next search.
    void setLastPrices(const PriceMemory::Prices& prices);
    // Run before every filling, so prices still being read land first.
    void setBeforeFill(std::function<void()> before) { m_beforeFill = std::move(before); }
    // The price a pick of the current row writes: the customer's last price when there
    // is one and prices are remembered (PriceMemory::RememberPrices), else the list price.
    QString pickPrice() const;
    void setupColumns();

private:
    ListTableModel* m_model = nullptr;
    ProductCatalog m_catalog;
    QString m_text; // what was last searched
    PriceMemory::Prices m_lastPrices;
    std::function<void()> m_beforeFill;
};
