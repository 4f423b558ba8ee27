#include "maintenance/skinmenu.h"

#include <QMenu>

SkinMenu::SkinMenu(QMenu* menu, QObject* parent)
    : QObject(parent)
    , m_menu(menu)
{
    auto* active = m_menu->addAction(QStringLiteral("美化界面"));
    active->setObjectName(QStringLiteral("mniActiveSkin"));
    active->setCheckable(true);
    m_menu->addSeparator();
    for (const char* name : {"Cold", "Emerald", "Notes Leather", "Notes Sport", "Notes Wood", "Sapphire",
                             "The Frog", "Ubuntu", "Vista", "Wood"}) {
        auto* item = m_menu->addAction(QString::fromLatin1(name));
        item->setCheckable(true);
    }
}

void SkinMenu::RestoreSkin() {}
