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
                DbEngine::PrepareSession(db);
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
