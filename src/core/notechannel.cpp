#include "core/notechannel.h"

#include "core/adohelper.h"
#include "core/storage.h"

#include <QSqlQuery>

namespace {

// Changes of one save or one burst arrive together; the list is read once for them.
constexpr int kSettleMs = 150;

} // namespace

QStringList NoteChannel::ServerStatements()
{
    // One announcement per statement, without payload: the server folds identical
    // announcements of one transaction into one, and listeners read the list anew
    // anyway. Owned by the tables' owner; every role that changes notes fires it.
    return {
        QStringLiteral("CREATE OR REPLACE FUNCTION piaobao_notes_changed() RETURNS trigger LANGUAGE plpgsql"
                       " SET search_path = pg_catalog AS $$"
                       " BEGIN PERFORM pg_notify('%1', ''); RETURN NULL; END $$")
            .arg(kChannel),
        QStringLiteral("DROP TRIGGER IF EXISTS tr_DeliveryMain_announce ON tb_DeliveryMain"),
        QStringLiteral("CREATE TRIGGER tr_DeliveryMain_announce AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE"
                       " ON tb_DeliveryMain FOR EACH STATEMENT EXECUTE FUNCTION piaobao_notes_changed()"),
    };
}

NoteChannel::NoteChannel(QObject* parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &NoteChannel::notesChanged);
    // A reopened session listens to nothing; and what was announced while the
    // connection was down is lost, so the lists are read once anyway.
    connect(&ConnectionWatch::instance(), &ConnectionWatch::reopened, this, [this] {
        listen();
        if (!m_settle.isActive())
            m_settle.start();
    });
    listen();
    m_dataVersion = dataVersion();
}

bool NoteChannel::isListening() const
{
    return m_driver && m_driver->subscribedToNotifications().contains(kChannel);
}

void NoteChannel::listen()
{
    QSqlDatabase db = ADOHelper::Database();
    if (!db.isValid() || DbEngine::KindOf(db) != DbEngine::Kind::PostgreSQL || !db.isOpen())
        return;
    QSqlDriver* driver = db.driver();
    if (driver != m_driver) {
        if (m_driver)
            disconnect(m_driver, nullptr, this, nullptr);
        m_driver = driver;
        connect(driver, &QSqlDriver::notification, this, &NoteChannel::onNotification);
    }
    if (!driver->subscribedToNotifications().contains(kChannel))
        driver->subscribeToNotification(kChannel);
}

void NoteChannel::onNotification(const QString& name, QSqlDriver::NotificationSource source, const QVariant&)
{
    if (name != kChannel || source == QSqlDriver::SelfSource)
        return;
    if (!m_settle.isActive())
        m_settle.start();
}

qint64 NoteChannel::dataVersion() const
{
    QSqlDatabase db = ADOHelper::Database();
    if (!db.isValid() || !db.isOpen() || DbEngine::KindOf(db) != DbEngine::Kind::SQLite)
        return -1;
    QSqlQuery query(db);
    return query.exec(QStringLiteral("PRAGMA data_version")) && query.next() ? query.value(0).toLongLong() : -1;
}

void NoteChannel::checkForChanges()
{
    if (DbEngine::Current() == DbEngine::Kind::PostgreSQL) {
        listen();
        return;
    }
    const qint64 now = dataVersion();
    if (now < 0)
        return;
    const bool changed = m_dataVersion >= 0 && now != m_dataVersion;
    m_dataVersion = now;
    if (changed)
        Q_EMIT notesChanged();
}
