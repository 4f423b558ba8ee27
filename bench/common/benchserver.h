#pragma once
#include <QString>

// The test cluster (tests/pgcluster.sh) as the server benchmarks use it: databases made
// and dropped by its superuser, each set up as an office's would be, its writers signed
// in as the account admin with kAdminPassword.
namespace BenchServer {

struct Server {
    QString host;
    int port = 0;
    QString user;
    QString password;
};

inline const QString kAdminPassword = QStringLiteral("bench-admin-Pw1");

// "host port user dir password …" of the cluster's info file; port 0 when unreadable.
Server Read(const QString& infoFile);
// Runs one statement as the superuser on the cluster's database "postgres".
bool Admin(const Server& s, const QString& sql);
// A Data folder's Config.ini: the embedded file, or the server's `database` when
// useServer; with a server section naming that database whenever `server` is given.
void WriteConfig(const QString& folder, const Server* server, const QString& database, bool useServer);
// The one-off set-up of the server database the folder names, as the superuser.
bool SetUp(const Server& s, const QString& folder, QString* error);
// Opens a Data folder as the program does: the file directly, a server as admin.
bool OpenFolder(const QString& folder, QString* error);

} // namespace BenchServer
