#pragma once
#include "core/secondarywindow.h"

// Placeholder until this window is built.
class TfrmRemark : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmRemark(QWidget* parent = nullptr);
};
