#pragma once
#include "core/secondarywindow.h"

// Placeholder until this window is built.
class TfrmDatabaseRestore : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmDatabaseRestore(QWidget* parent = nullptr);
};
