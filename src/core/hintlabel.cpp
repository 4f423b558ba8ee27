/*
 * A label whose own countdown returns it to the rest text each time rest() fires.
 */
#include "core/hintlabel.h"

HintLabel::HintLabel(QWidget* parent)
    : QLabel(restText(), parent)
{
    setObjectName(QStringLiteral("lblMsg"));
    m_countdown = new HintCountdown(this);
    // Exposes the countdown's timer through the label.
    tmrAutoHideMsg = m_countdown->tmrAutoHideMsg;
    connect(m_countdown, &HintCountdown::rest, this, [this] { setText(restText()); });
}

void HintLabel::showMessage(const QString& message) { setText(QStringLiteral("提示: ") + message); }
