#pragma once
#include "core/hintcountdown.h"

#include <QLabel>
#include <QTimer>

// The self-clearing hint label of the edit windows: it rests at "提示:", an action writes
// "提示: " + message, and the countdown (HintCountdown) returns it to rest.
class HintLabel : public QLabel
{
    Q_OBJECT
public:
    explicit HintLabel(QWidget* parent = nullptr);

    static QString restText() { return QStringLiteral("提示:"); }

    void restartCountdown() { m_countdown->restartCountdown(); }
    void showMessage(const QString& message); // writes "提示: " + message
    int tag() const { return m_countdown->tag(); }

    QTimer* tmrAutoHideMsg = nullptr;

public Q_SLOTS:
    void tmrAutoHideMsgTimer() { m_countdown->tmrAutoHideMsgTimer(); }

private:
    HintCountdown* m_countdown = nullptr;
};
