#pragma once
#include "core/secondarywindow.h"

// Placeholder until this window is built.
class TfrmHelp : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget* parent = nullptr);
};
