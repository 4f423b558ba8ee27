#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace MasterData {
// Runs a list statement and returns every row, each field read as text. Read forward
// only, as a list of tens of thousands of products would otherwise be held twice.
// Failures are reported by the data layer as "GetQuery" and give no rows.
QVector<QStringList> ReadRows(const QString& sql);
}
