#pragma once
#include <QLabel>
#include <QTimer>

// The self-clearing hint label of the edit windows: it rests at "提示:", an action writes
// "提示: " + message, and a one-second timer counts a tag down from 5; at 0 the label
// returns to rest and the tag to 5. Actions that restart the countdown first keep their
// message four to five seconds.
class HintLabel : public QLabel
{
    Q_OBJECT
public:
    explicit HintLabel(QWidget* parent = nullptr);

    static QString restText() { return QStringLiteral("提示:"); }

    void restartCountdown() { m_tag = 5; }
    void showMessage(const QString& message); // writes "提示: " + message
    int tag() const { return m_tag; }

    QTimer* tmrAutoHideMsg = nullptr;

public Q_SLOTS:
    void tmrAutoHideMsgTimer();

private:
    int m_tag = 5;
};
