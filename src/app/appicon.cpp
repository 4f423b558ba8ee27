#include "app/appicon.h"

#include "core/datafolder.h"

#include <QGuiApplication>

// The resource lives in a static library; without this the linker may drop it.
static void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(appicon);
        return true;
    }();
    Q_UNUSED(done);
}

namespace AppIcon {

QIcon Icon()
{
    initResources();
    return QIcon(QStringLiteral(":/piaobao/piaobao.svg"));
}

void Install()
{
    QGuiApplication::setWindowIcon(Icon());
    QGuiApplication::setDesktopFileName(DataPaths::ApplicationId());
}

} // namespace AppIcon
