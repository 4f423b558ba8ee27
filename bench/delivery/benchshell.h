#pragma once
#include "core/globalhelper.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

// Answers every box silently so the figures are not held up.
class QuietShell : public GlobalHelper::Shell
{
public:
    void showInfo(const QString& text) override { std::fprintf(stderr, "info: %s\n", qPrintable(text)); }
    bool showConfirm(const QString&, bool) override { return true; }
    void showError(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
};

inline double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
