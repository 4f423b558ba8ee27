#include "core/transaction.h"

#include "core/adohelper.h"
#include "core/connectionwatch.h"
#include "core/dbengine.h"

#include <QSqlError>
#include <QSqlQuery>

Transaction::Transaction(Mode mode)
{
    QSqlDatabase db = ADOHelper::Database();
    if (!ADOHelper::DatabaseFileIsOurs()) {
        m_error = ADOHelper::ReplacedFileMessage();
        return;
    }
    // A server connection that dropped since the last statement (the server restarted,
    // the network blinked, the session was ended) is opened again before the
    // transaction begins; once it has begun, nothing is reopened under it. A write asks
    // first; a read finds out when its begin fails.
    const bool server = DbEngine::KindOf(db) == DbEngine::Kind::PostgreSQL;
    ConnectionWatch& watch = ConnectionWatch::instance();
    auto reopenWhenGone = [&] {
        if (!server || watch.inTransaction())
            return false;
        if (db.isOpen()) {
            QSqlQuery ping(db);
            if (ping.exec(QStringLiteral("select 1")))
                return false;
            watch.markLost();
        } else if (!watch.mayTryNow()) {
            return false;
        }
        const bool reopened = ADOHelper::Reconnect();
        db = ADOHelper::Database();
        return reopened;
    };
    auto begin = [&] { return db.isOpen() && (mode == Write ? DbEngine::BeginWrite(db) : db.transaction()); };
    if (mode == Write)
        reopenWhenGone();
    m_active = begin() || (reopenWhenGone() && begin());
    if (m_active)
        watch.enterTransaction();
    else if (watch.isLost())
        m_error = ConnectionWatch::LostNotice();
    else
        m_error = db.lastError().text();
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    QSqlDatabase db = ADOHelper::Database();
    if (!db.commit()) {
        m_error = db.lastError().text();
        if (ConnectionWatch::IsConnectionLost(db.lastError()))
            ConnectionWatch::instance().markLost();
        rollback();
        return false;
    }
    m_active = false;
    ConnectionWatch::instance().leaveTransaction();
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    ADOHelper::Database().rollback();
    m_active = false;
    ConnectionWatch::instance().leaveTransaction();
}
