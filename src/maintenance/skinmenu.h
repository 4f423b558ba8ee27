#pragma once
#include <QObject>

class QMenu;

// Fills the main window's "界面样式" menu and applies the chosen skin.
class SkinMenu : public QObject
{
    Q_OBJECT
public:
    explicit SkinMenu(QMenu* menu, QObject* parent = nullptr);
    // Applies ActiveSkin and Skin from the configuration and ticks the menu.
    void RestoreSkin();

private:
    QMenu* m_menu;
};
