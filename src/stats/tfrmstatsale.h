#pragma once
#include "core/secondarywindow.h"

// Placeholder until this window is built.
class TfrmStatSale : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmStatSale(QWidget* parent = nullptr);
};
