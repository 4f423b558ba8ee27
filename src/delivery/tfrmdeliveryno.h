#pragma once
#include "core/secondarywindow.h"

// Placeholder until this window is built.
class TfrmDeliveryNO : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmDeliveryNO(QWidget* parent = nullptr);
};
