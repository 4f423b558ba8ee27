#pragma once
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

struct pg_conn;

// Streams many rows into one table of a server through COPY … FROM STDIN on the session
// of a connection already open (and usually inside its transaction): one statement for
// the whole table instead of one round trip per batch of rows.
//
//   CopyIn copy;
//   if (!copy.Begin(server, "tb_Remark", {"ID", "Name"}, &error)) …
//   for (…) { copy.Add(id); copy.Add(name); if (!copy.EndRow(&error)) … }
//   if (!copy.Finish(&error)) …
//
// A table with row security (where the server refuses COPY) is filled through a
// temporary table, so its policies still decide. A failure leaves the transaction
// aborted on the server: the caller rolls it back.
class CopyIn
{
public:
    CopyIn() = default;
    ~CopyIn();
    CopyIn(const CopyIn&) = delete;
    CopyIn& operator=(const CopyIn&) = delete;

    // Table and column names come from code only (they are written into the statement).
    bool Begin(const QSqlDatabase& db, const QString& table, const QStringList& columns, QString* error);
    // One value of the row under way, in column order. A null value is stored as NULL,
    // unless nullAsEmpty (the server's text columns hold the empty text instead).
    void Add(const QVariant& value, bool nullAsEmpty = false);
    bool EndRow(QString* error);
    // Sends what is left and waits for the server's verdict on the whole table.
    bool Finish(QString* error, qint64* rows = nullptr);

    // The text format's field for a value: backslash, tab, newline and carriage return
    // escaped, NULL as \N, numbers as exact text.
    static void AppendField(QByteArray* out, const QVariant& value, bool nullAsEmpty);

private:
    bool flush(QString* error);
    void abandon();

    pg_conn* m_conn = nullptr;
    QByteArray m_buffer;
    QByteArray m_insertFromStage; // for a table with row security
    bool m_rowStarted = false;
    qint64 m_rows = 0;
};
