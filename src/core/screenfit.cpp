#include "core/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Before a window is first shown the window manager has not told its frame; a title
// bar and thin borders are assumed, so the frame is not what falls off the screen.
const QMargins kAssumedFrame(8, 32, 8, 8);

QMargins frameOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (frame == inner)
        return window->isVisible() ? QMargins() : kAssumedFrame;
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

class FitOnShow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const Qt::WindowType type = widget->windowType();
            if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog)
                && !(widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                ScreenFit::Fit(widget);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace ScreenFit {

QRect AvailableFor(const QWidget* window)
{
    QScreen* screen = nullptr;
    if (window && window->windowHandle())
        screen = window->windowHandle()->screen();
    if (window && !screen)
        screen = QGuiApplication::screenAt(window->geometry().center());
    if (window && !screen)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void Fit(QWidget* window)
{
    const QRect area = AvailableFor(window);
    if (!window || area.isEmpty())
        return;
    const QMargins frame = frameOf(window);
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    size = window->size();
    // Within the area, frame included; a window that cannot shrink enough keeps its
    // title bar on the screen.
    QPoint at = window->pos(); // the frame's top left
    const int outerWidth = size.width() + frame.left() + frame.right();
    const int outerHeight = size.height() + frame.top() + frame.bottom();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outerWidth)));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outerHeight)));
    if (at != window->pos())
        window->move(at);
}

bool OnAScreen(const QRect& rect)
{
    if (!rect.isValid())
        return false;
    // The title bar: the top 30 pixels of the frame, of which a good piece must show.
    const QRect titleBar(rect.left(), rect.top(), rect.width(), 30);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->availableGeometry().intersected(titleBar);
        if (shown.width() >= std::min(100, rect.width()) && shown.height() >= 20)
            return true;
    }
    return false;
}

void Install()
{
    static FitOnShow* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new FitOnShow(qApp);
    qApp->installEventFilter(filter);
}

} // namespace ScreenFit
