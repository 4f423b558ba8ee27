#pragma once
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
    void showPicker(const QString& text);

Q_SIGNALS:
    // A cell changed in a way that may change the amounts; the editor recomputes.
    void recalcNeeded(int row, int column);

public Q_SLOTS:
    void sgAddClickCell(const QModelIndex& index);
    void sgSelectProductClick();
    void mnCleanSGInputClick();
    void mnCleanSGAllInputClick();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Keys of an open cell editor; true when taken.
    bool sgSelectProductKeyDown(QWidget* editor, int column, QKeyEvent* event);
    bool pickerKey(QKeyEvent* event);
    void placePicker();
    void moveToNextCell(bool forward);

    NoteLinesModel* m_lines = nullptr;
    ProductPicker* m_picker = nullptr;
    LinesDelegate* m_delegate = nullptr;
};
