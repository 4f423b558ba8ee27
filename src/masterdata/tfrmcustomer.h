#pragma once
#include "core/secondarywindow.h"

// Placeholder until this window is built.
class TfrmCustomer : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmCustomer(QWidget* parent = nullptr);
};
