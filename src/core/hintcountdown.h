#pragma once
#include <QObject>

class QTimer;

// The countdown behind every self-clearing hint: a one-second timer counts a tag down
// from 5; at 0 the hint returns to rest (rest() is emitted) and the tag to 5. Actions
// that restart the countdown first keep their message four to five seconds.
class HintCountdown : public QObject
{
    Q_OBJECT
public:
    explicit HintCountdown(QObject* parent = nullptr);

    void restartCountdown() { m_tag = 5; }
    int tag() const { return m_tag; }

    QTimer* tmrAutoHideMsg = nullptr;

Q_SIGNALS:
    void rest();

public Q_SLOTS:
    void tmrAutoHideMsgTimer();

private:
    int m_tag = 5;
};
