#pragma once
#include "core/secondarywindow.h"

// Placeholder until this window is built.
class TfrmStatDelivery : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmStatDelivery(QWidget* parent = nullptr);
};
