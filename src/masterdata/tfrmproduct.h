#pragma once
#include "core/secondarywindow.h"

// Placeholder until this window is built.
class TfrmProduct : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmProduct(QWidget* parent = nullptr);
};
