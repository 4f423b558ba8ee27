#pragma once
#include <QWidget>

// A secondary window: created once, shown without blocking the main window, hidden
// (never destroyed) by Esc or its close box; every showing reloads its data in FormShow.
class SecondaryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SecondaryWindow(QWidget* parent = nullptr);

    // Shows the window centred on its parent and brings it to the front.
    void showWindow();

    // The field the operator starts in; the window focuses it on every showing. By
    // default the first field the Tab key reaches.
    virtual QWidget* firstField() const;

protected:
    virtual void FormShow() {}
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_centred = false;
};
