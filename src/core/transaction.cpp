#include "core/transaction.h"

#include "core/adohelper.h"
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
    // the network blinked) is opened again before anything is written on it.
    if (mode == Write && DbEngine::KindOf(db) == DbEngine::Kind::PostgreSQL) {
        QSqlQuery ping(db);
        if (!ping.exec(QStringLiteral("select 1"))) {
            ping = QSqlQuery();
            db.close();
            if (db.open())
                QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning"));
        }
    }
    m_active = db.isOpen() && (mode == Write ? DbEngine::BeginWrite(db) : db.transaction());
    if (!m_active)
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
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    ADOHelper::Database().rollback();
    m_active = false;
}

namespace {
int& savepointCounter()
{
    static int counter = 0;
    return counter;
}
}

Savepoint::Savepoint()
    : m_name(QStringLiteral("sp_%1").arg(++savepointCounter()))
{
    QSqlQuery query(ADOHelper::Database());
    m_active = query.exec(QStringLiteral("SAVEPOINT ") + m_name);
}

Savepoint::~Savepoint()
{
    if (m_active)
        rollback();
}

bool Savepoint::release()
{
    if (!m_active)
        return false;
    QSqlQuery query(ADOHelper::Database());
    m_active = false;
    return query.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}

void Savepoint::rollback()
{
    if (!m_active)
        return;
    QSqlQuery query(ADOHelper::Database());
    query.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
    query.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    m_active = false;
}
