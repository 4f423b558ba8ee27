#pragma once
#include "core/secondarywindow.h"

class QLabel;

// "使用说明": the fixed usage notes; a click anywhere or Esc closes the window.
class TfrmHelp : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget* parent = nullptr);

    static QString HelpText();

    QLabel* lblMsg = nullptr;

public Q_SLOTS:
    void FormClick();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
