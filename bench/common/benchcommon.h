#pragma once
#include <QString>
#include <QVector>

namespace BenchCommon {

// Opens the Data folder for the process, generating the large database in it first
// when it holds none (100,000 notes unless told otherwise). False, with the reason on
// stderr, when neither works.
bool OpenOrGenerate(const QString& folder, int notes = 100000);

// "name   median … ms   best … ms   worst … ms" of the runs' milliseconds.
void PrintTimes(const char* name, QVector<double> milliseconds);
double Median(QVector<double> values);

} // namespace BenchCommon
