#include "core/hintlabel.h"

HintLabel::HintLabel(QWidget* parent)
    : QLabel(restText(), parent)
{
    setObjectName(QStringLiteral("lblMsg"));
    tmrAutoHideMsg = new QTimer(this);
    tmrAutoHideMsg->setObjectName(QStringLiteral("tmrAutoHideMsg"));
    tmrAutoHideMsg->setInterval(1000);
    connect(tmrAutoHideMsg, &QTimer::timeout, this, &HintLabel::tmrAutoHideMsgTimer);
    tmrAutoHideMsg->start();
}

void HintLabel::showMessage(const QString& message) { setText(QStringLiteral("提示: ") + message); }

void HintLabel::tmrAutoHideMsgTimer()
{
    --m_tag;
    if (m_tag <= 0) {
        setText(restText());
        m_tag = 5;
    }
}
