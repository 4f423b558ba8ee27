#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The history of every note (tb_NoteLog): made, changed, printed, exported, voided,
// restored, deleted; by whom and when. A printed note is evidence, so the log keeps
// its rows when the note itself is deleted. Writes go through the program's
// connection: inside a caller's transaction they commit or roll back with it.
namespace NoteLog {

inline const QString kCreated = QStringLiteral("新建");
inline const QString kChanged = QStringLiteral("修改");
inline const QString kPrinted = QStringLiteral("打印");
inline const QString kExported = QStringLiteral("导出");
inline const QString kVoided = QStringLiteral("作废");
inline const QString kRestored = QStringLiteral("恢复");
inline const QString kDeleted = QStringLiteral("删除");
// The detail of the second and every later print of the same note.
inline const QString kReprint = QStringLiteral("补打");
// The detail of a print the queue took but held (paused, printer failed): logged as
// sent, never counted as printed.
inline const QString kUnfinished = QStringLiteral("已送打印机（未完成）");

struct Entry {
    QString deliveryNo;
    QString action;
    QString detail;
    QString operatorName;
    QString when; // "yyyy-MM-dd HH:mm:ss"
};

// Who the log names: the signed-in user's name, or "命令行" for a command run without
// a window.
QString CurrentOperator();

// One row per number, all with the same action and detail, now, by the current
// operator. False when a write failed (the data layer has reported it).
bool Record(const QString& deliveryNo, const QString& action, const QString& detail = QString());
bool Record(const QStringList& numbers, const QString& action, const QString& detail = QString());

// A finished print of the note: "打印", with the detail "补打" when the note had been
// printed before (and `detail` after it, when given).
bool RecordPrint(const QString& deliveryNo, const QString& detail = QString());
// A finished export (PDF, pictures, sending): "导出" with what was written.
bool RecordExport(const QString& deliveryNo, const QString& detail);

// How often the note under this number was printed: the finished prints since it was
// last made or deleted, so a number used again starts afresh.
int PrintCount(const QString& deliveryNo);
// The notes among these that were printed.
QStringList PrintedAmong(const QStringList& numbers);

// Every row of the note's log, oldest first.
QVector<Entry> EntriesOf(const QString& deliveryNo);

} // namespace NoteLog
