#pragma once
#include <QObject>
#include <QSqlError>
#include <QTimer>

// The state of the process's server connection, for whoever shows it. A connection
// the server dropped (restart, crash, an ended session, a network blink) is reopened
// by the data layer on the next statement (ADOHelper); while the server cannot be
// reached, a probe on a connection of its own looks for it every few seconds off the
// window's thread, so no key and no focus change waits for a timeout, and no message
// box is shown for reads that found no server. The main window shows the one notice
// of lostChanged in its status line.
class ConnectionWatch : public QObject
{
    Q_OBJECT
public:
    static ConnectionWatch& instance();

    // The notice the status line shows while the connection is down.
    static QString LostNotice() { return QStringLiteral("与数据库服务器的连接中断，正在重新连接…"); }
    static QString BackNotice() { return QStringLiteral("已重新连接数据库服务器。"); }

    // Does the error say the server connection is gone (rather than the statement
    // being wrong)?
    static bool IsConnectionLost(const QSqlError& error);

    bool isLost() const { return m_lost; }
    // A window shows the notice (the main window, once it is up): reads that find no
    // server then report nothing. Without one (sign-in, the command line) each such
    // read is reported as any failed statement.
    void setNoticeShown(bool shown) { m_noticeShown = shown; }
    bool noticeShown() const { return m_noticeShown; }
    // A statement found the connection gone; the notice goes up and probing starts.
    void markLost();
    // The connection was reopened (after markLost or not): the notice comes down and
    // reopened is signalled, so listeners renew what the old session held.
    void markReopened();
    // Whether a statement may try to reopen now: the first time, then only once the
    // background probe found the server again, so a server that does not answer costs
    // one connect timeout, not one per key.
    bool mayTryNow() const;
    void noteFailedAttempt();
    // The connection was closed on purpose (a restore, another Data folder, the end):
    // nothing is lost any more and nothing is probed.
    void forget();

    // Work in a transaction must not be carried over to a new session: the data layer
    // does not reopen while one is open (Transaction counts itself here).
    void enterTransaction() { ++m_transactions; }
    void leaveTransaction()
    {
        if (m_transactions > 0)
            --m_transactions;
    }
    bool inTransaction() const { return m_transactions > 0; }

Q_SIGNALS:
    void lostChanged(bool lost);
    void reopened();

private:
    ConnectionWatch();
    void probe();

    bool m_lost = false;
    bool m_serverSeen = false; // the probe reached the server since the last failed attempt
    bool m_probing = false;
    bool m_noticeShown = false;
    qint64 m_lastAttempt = 0;
    int m_transactions = 0;
    QTimer m_probeTimer;
};
