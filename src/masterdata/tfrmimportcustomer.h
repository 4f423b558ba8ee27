#pragma once
#include "core/secondarywindow.h"
class TfrmCustomer;
// Placeholder until this window is built.
class TfrmImportCustomer : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmImportCustomer(TfrmCustomer* customerWindow, QWidget* parent = nullptr);
};
