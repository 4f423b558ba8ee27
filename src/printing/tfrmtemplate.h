#pragma once
#include "core/secondarywindow.h"

// Placeholder until this window is built.
class TfrmTemplate : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmTemplate(QWidget* parent = nullptr);
};
