#pragma once
#include <QList>
#include <QObject>

class QAction;
class QMenu;

// The main window's "界面样式" menu: the switch "美化界面", a separator and one item
// per skin. Every item flips its own tick when clicked and then runs mniSkinClick.
class SkinMenu : public QObject
{
    Q_OBJECT
public:
    explicit SkinMenu(QMenu* menu, QObject* parent = nullptr);
    // Applies ActiveSkin and Skin from the configuration and ticks the menu.
    void RestoreSkin();

    QAction* mniActiveSkin = nullptr;
    QAction* mniCold = nullptr;
    QAction* mniEmerald = nullptr;
    QAction* mniNotesLeather = nullptr;
    QAction* mniNotesSport = nullptr;
    QAction* mniNotesWood = nullptr;
    QAction* mniSapphire = nullptr;
    QAction* mniFrog = nullptr;
    QAction* mniUbuntu = nullptr;
    QAction* mniVista = nullptr;
    QAction* mniWood = nullptr;

public Q_SLOTS:
    void mniSkinClick(QAction* item);

private:
    // Every item but the separator, in menu order.
    QList<QAction*> items() const;

    QMenu* m_menu;
};
