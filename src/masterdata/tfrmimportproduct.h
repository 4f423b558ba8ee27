#pragma once
#include "core/secondarywindow.h"
class TfrmProduct;
// Placeholder until this window is built.
class TfrmImportProduct : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmImportProduct(TfrmProduct* productWindow, QWidget* parent = nullptr);
};
