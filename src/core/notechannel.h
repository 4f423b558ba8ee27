#pragma once
#include <QObject>
#include <QPointer>
#include <QSqlDriver>
#include <QStringList>
#include <QTimer>

// Word that notes changed on another workstation, so open lists follow without a key
// pressed. On a server the table of notes announces every change on a channel
// (a trigger, see ServerStatements) and the window's connection listens to it; the
// word arrives within a moment, and a burst of changes gives one refresh. On the
// embedded file the database's own change counter is compared whenever the main
// window is activated (checkForChanges). Changes made through this process's own
// connection are not announced to it: its windows reload after their own saves.
class NoteChannel : public QObject
{
    Q_OBJECT
public:
    static inline const QString kChannel = QStringLiteral("piaobao_notes");

    // The statements that make the server announce note changes: a trigger function
    // and a statement-level trigger on tb_DeliveryMain. Idempotent; run by whoever
    // sets up or upgrades the server schema, as the tables' owner.
    static QStringList ServerStatements();

    explicit NoteChannel(QObject* parent = nullptr);

    // On a server: whether the connection listens to the channel. The embedded file
    // has nothing to listen to.
    bool isListening() const;
    // Embedded file: signals notesChanged when another connection (another copy of the
    // program, a command-line writer) committed since the last look. On a server it only
    // makes sure the connection still listens (a reopened connection has forgotten it).
    void checkForChanges();

Q_SIGNALS:
    void notesChanged();

private:
    void listen();
    void onNotification(const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload);
    qint64 dataVersion() const;

    QPointer<QSqlDriver> m_driver;
    QTimer m_settle;
    qint64 m_dataVersion = -1;
};
