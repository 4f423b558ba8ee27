#pragma once
#include "core/secondarywindow.h"

// Placeholder until this window is built.
class TfrmProductUnit : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmProductUnit(QWidget* parent = nullptr);
};
