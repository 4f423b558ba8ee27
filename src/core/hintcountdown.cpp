/*
 * Ticks once a second from construction on, counting the tag down and emitting rest() whenever it
 * runs out.
 */
#include "core/hintcountdown.h"

#include <QTimer>

HintCountdown::HintCountdown(QObject* parent)
    : QObject(parent)
{
    tmrAutoHideMsg = new QTimer(this);
    tmrAutoHideMsg->setObjectName(QStringLiteral("tmrAutoHideMsg"));
    tmrAutoHideMsg->setInterval(1000);
    connect(tmrAutoHideMsg, &QTimer::timeout, this, &HintCountdown::tmrAutoHideMsgTimer);
    tmrAutoHideMsg->start();
}

void HintCountdown::tmrAutoHideMsgTimer()
{
    // From 5, the fifth tick emits rest.
    if (--m_tag <= 0) {
        m_tag = 5;
        Q_EMIT rest();
    }
}
