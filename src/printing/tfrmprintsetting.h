#pragma once
#include "core/secondarywindow.h"

// Placeholder until this window is built.
class TfrmPrintSetting : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmPrintSetting(QWidget* parent = nullptr);
};
