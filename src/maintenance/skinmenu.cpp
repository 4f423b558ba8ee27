/*
 * Builds a menu of one on/off switch followed by one checkable item per catalogue caption, and
 * keeps the ticks, the skinning layer and the saved settings in step. The constructor fills the
 * menu, RestoreSkin applies the saved choice once, and each item's triggered signal runs
 * mniSkinClick. The switch is added first, so items() puts it at index 0 and the loops over skins
 * start at 1.
 */
#include "maintenance/skinmenu.h"

#include "maintenance/skincatalog.h"
#include "maintenance/skinlayer.h"

#include <QMenu>

namespace {
const QString kActiveSkinCaption = QStringLiteral("美化界面");
}

SkinMenu::SkinMenu(QMenu* menu, QObject* parent)
    : QObject(parent)
    , m_menu(menu)
{
    mniActiveSkin = m_menu->addAction(kActiveSkinCaption);
    mniActiveSkin->setObjectName(QStringLiteral("mniActiveSkin"));
    mniActiveSkin->setCheckable(true);
    m_menu->addSeparator();
    // fields and names pair up by index with the caption order, so item i is stored in the
    // matching member and gets the matching object name.
    QAction** fields[] = {&mniCold,     &mniEmerald, &mniNotesLeather, &mniNotesSport, &mniNotesWood,
                         &mniSapphire, &mniFrog,    &mniUbuntu,       &mniVista,      &mniWood};
    const char* const names[] = {"mniCold",     "mniEmerald", "mniNotesLeather", "mniNotesSport", "mniNotesWood",
                                 "mniSapphire", "mniFrog",    "mniUbuntu",       "mniVista",      "mniWood"};
    const QStringList captions = SkinCatalog::Captions();
    for (int i = 0; i < captions.size(); ++i) {
        QAction* item = m_menu->addAction(captions.at(i));
        item->setObjectName(QString::fromLatin1(names[i]));
        item->setCheckable(true);
        *fields[i] = item;
    }
    // A checkable item has flipped its tick by the time triggered arrives. Each item is
    // connected itself, so a shortcut or trigger() outside the open menu counts as a click.
    for (QAction* item : items())
        connect(item, &QAction::triggered, this, [this, item] { mniSkinClick(item); });
}

QList<QAction*> SkinMenu::items() const
{
    QList<QAction*> list;
    for (QAction* action : m_menu->actions())
        if (!action->isSeparator())
            list << action;
    return list;
}

void SkinMenu::RestoreSkin()
{
    const bool active = SkinCatalog::ReadActiveSkin();
    const QString skin = SkinCatalog::ReadSkin();
    SkinLayer::Configure(active, SkinCatalog::InternalName(skin));
    mniActiveSkin->setChecked(active);
    // Ticks what matches; unticks nothing. The switch is not a skin, whatever the setting says.
    const QList<QAction*> list = items();
    for (int i = 1; i < list.size(); ++i)
        if (list.at(i)->text() == skin)
            list.at(i)->setChecked(true);
}

// The switch is told apart by its caption, not by pointer. A skin click unticks every skin and
// then ticks the clicked one again, so a click on the already-ticked skin, which has just unticked
// itself, still ends ticked. The caption is saved before the layer restyles.
void SkinMenu::mniSkinClick(QAction* item)
{
    if (item->text() == kActiveSkinCaption) {
        SkinLayer::SetActive(item->isChecked());
        SkinCatalog::WriteActiveSkin(item->isChecked());
        return;
    }
    const QList<QAction*> list = items();
    for (int i = 1; i < list.size(); ++i)
        list.at(i)->setChecked(false);
    SkinCatalog::WriteSkin(item->text());
    SkinLayer::SetSkinName(SkinCatalog::InternalName(item->text()));
    item->setChecked(true);
}
