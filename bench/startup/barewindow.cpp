// The floor of the start-up benchmark: the smallest Qt Widgets program that shows a
// window, a program of its own (only QtWidgets linked), so the floor pays none of the
// loading the benchmark's own libraries cost. Says "shown" once the window is exposed.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {
class ExposeWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed()) {
            std::puts("shown");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return false;
    }
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ExposeWatch watch;
    QWidget window;
    window.resize(400, 300);
    window.winId();
    window.windowHandle()->installEventFilter(&watch);
    window.show();
    return app.exec();
}
