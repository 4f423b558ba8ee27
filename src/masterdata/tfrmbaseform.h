#pragma once
#include "core/secondarywindow.h"

// Placeholder until this window is built.
class TfrmBaseForm : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmBaseForm(QWidget* parent = nullptr);
};
