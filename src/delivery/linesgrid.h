#pragma once
#include "delivery/scaninput.h"

#include <QPointer>
#include <QTableView>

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
