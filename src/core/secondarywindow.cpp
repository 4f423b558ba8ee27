/*
 * Provides a top-level window that is hidden rather than closed, so one instance can be shown
 * again with its contents intact. showWindow centres it on its parent's window the first time,
 * restores, raises and activates it, and focuses the first field. Esc and the close button both
 * only hide it. Each show the program itself makes, as opposed to one the window system sends,
 * calls FormShow.
 */
#include "core/secondarywindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QShowEvent>

SecondaryWindow::SecondaryWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    // Esc hides the window wherever the focus is, as a key preview would.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QWidget::hide);
}

void SecondaryWindow::showWindow()
{
    // Once m_centred is set, later shows keep the window wherever the user moved it.
    if (!m_centred && parentWidget()) {
        const QRect host = parentWidget()->window()->frameGeometry();
        move(host.center() - rect().center());
        m_centred = true;
    }
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    // Typing starts in the first field at once, not after a click.
    if (QWidget* first = firstField())
        first->setFocus(Qt::TabFocusReason);
}

QWidget* SecondaryWindow::firstField() const
{
    // Walks the focus chain from the window and stops at the first widget that does not belong to
    // it.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w))
            break;
        if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

void SecondaryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, such as restoring from the task bar, come from the window system and skip
    // FormShow.
    if (!event->spontaneous())
        FormShow();
}

void SecondaryWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SecondaryWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window and its contents alive for the next showWindow.
    event->ignore();
    hide();
}
