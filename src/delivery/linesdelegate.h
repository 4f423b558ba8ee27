#pragma once
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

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
