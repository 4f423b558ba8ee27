/*
 * Holds the editor above and the list below in a vertical splitter and wires them together. A save
 * in the editor reloads the list, and a request to open a note from the list opens it in the
 * editor. Print, send and print-many requests are passed to handlers that the owner sets. A
 * request that arrives while its handler is unset is dropped. Ctrl+F focuses the list's search box
 * from anywhere in the window, and the list's menu also opens over the editor's header fields.
 */
#include "delivery/deliverypage.h"

#include "delivery/deliveryeditor.h"
#include "delivery/deliverylist.h"
#include "delivery/templatecombobox.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

DeliveryPage::DeliveryPage(QWidget* parent)
    : QWidget(parent)
{
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    // Neither pane can be dragged down to zero height.
    m_splitter->setChildrenCollapsible(false);
    m_editor = new DeliveryEditor(this, m_splitter);
    m_list = new DeliveryList(m_splitter);
    m_splitter->addWidget(m_editor);
    m_splitter->addWidget(m_list);
    // With stretch factors of 3 and 2, spare height is split three to two. For example, 100 spare
    // pixels give 60 to the editor and 40 to the list.
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_splitter);

    connect(m_editor, &DeliveryEditor::noteSaved, m_list, &DeliveryList::LoadDeliveryList);
    connect(m_list, &DeliveryList::openNoteRequested, m_editor, &DeliveryEditor::OpenNote);
    connect(m_list, &DeliveryList::printRequested, this, &DeliveryPage::print);
    // Ctrl+P in the editor prints what it stored with the template chosen below.
    connect(m_editor, &DeliveryEditor::printRequested, this, [this](const QString& no) {
        // The call passes preview false, so the note is printed rather than previewed, and it uses
        // whatever template the list's combo shows at that moment.
        print(no, m_list->cbTemplate->currentText(), false);
    });
    connect(m_list, &DeliveryList::printSelectedRequested, this,
            [this](const QStringList& numbers, const QString& templateName, bool toPdf) {
                // With no handler set, the request does nothing.
                if (m_printMany)
                    m_printMany(numbers, templateName, toPdf);
            });
    connect(m_list, &DeliveryList::sendRequested, this, [this](const QString& no, const QString& templateName) {
        if (m_send)
            m_send(no, templateName);
    });

    // Ctrl+F: the list's search box, from anywhere in the window.
    auto* find = new QShortcut(QKeySequence::Find, this);
    // A window-wide context fires the shortcut while any widget in this window has focus.
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_list->edtSearch->setFocus(Qt::ShortcutFocusReason);
        // Selecting all means the next keys replace the old search text.
        m_list->edtSearch->selectAll();
    });

    // The list's menu also opens over the editor's header, acting on the list's row.
    auto attachListMenu = [this](QWidget* w) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { m_list->pmList->popup(w->mapToGlobal(at)); });
    };
    attachListMenu(m_editor->pnlAddTop);
    // findChildren walks all descendants, but only line edits, combo boxes and spin boxes get the
    // list's menu, which replaces their standard editing menu.
    for (QWidget* child : m_editor->pnlAddTop->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child) || qobject_cast<QAbstractSpinBox*>(child))
            attachListMenu(child);
    }
}

void DeliveryPage::setDeliveryNOWindow(TfrmDeliveryNO* window) { m_editor->setDeliveryNOWindow(window); }

void DeliveryPage::FormShow()
{
    // The editor's show steps run before the list's.
    m_editor->FormShow();
    m_list->FormShow();
}

void DeliveryPage::print(const QString& deliveryNo, const QString& templateName, bool preview)
{
    if (m_print)
        m_print(deliveryNo, templateName, preview);
}
