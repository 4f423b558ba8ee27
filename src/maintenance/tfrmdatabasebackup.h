#pragma once
#include "core/secondarywindow.h"

// Placeholder until this window is built.
class TfrmDatabaseBackup : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmDatabaseBackup(QWidget* parent = nullptr);

    // The backup operation of the backup button; the main window runs it when it closes.
    bool Backup(bool silent);
};
