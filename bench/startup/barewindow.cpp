// The floor of the start-up benchmark: the smallest Qt Widgets program that shows a
// window, a program of its own (only QtWidgets linked), so the floor pays none of the
// loading the benchmark's own libraries cost. Says "shown" once the window is exposed.
// With --text the window holds one line of Chinese text: the same floor plus what any
// window that shows text pays once (the font set-up), for comparison.
#include <QApplication>
#include <QEvent>
#include <QLabel>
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
    if (argc > 1 && qstrcmp(argv[1], "--text") == 0)
        (new QLabel(QStringLiteral("请输入用户名和密码"), &window))->move(20, 20);
    window.winId();
    window.windowHandle()->installEventFilter(&watch);
    window.show();
    return app.exec();
}
