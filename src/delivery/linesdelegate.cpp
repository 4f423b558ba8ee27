#include "delivery/linesdelegate.h"

#include "delivery/editorlookups.h"
#include "delivery/notelinesmodel.h"
#include "core/texttone.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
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
    auto* self = const_cast<LinesDelegate*>(this);
    if (column == NoteLinesModel::ColUnit || column == NoteLinesModel::ColRemark) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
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
            connect(edit, &QLineEdit::textEdited, self, [self, edit] { Q_EMIT self->commitData(edit); });
        } else {
            connect(edit, &QLineEdit::textEdited, self, &LinesDelegate::productTextEdited);
        }
        editor = edit;
    }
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
    if (m_open == editor)
        m_open.clear();
}

bool LinesDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_keys) {
        auto* editor = qobject_cast<QWidget*>(watched);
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
