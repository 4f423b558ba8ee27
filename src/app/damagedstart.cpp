/*
 * Keeps the start-up failure on screen until the user restores a backup, sets an empty database
 * file aside, or quits. The message box is rebuilt on each round. A restore or rename that fails
 * puts its reason above the original message and shows the box again, and a cancelled file choice
 * shows it unchanged.
 */
#include "app/damagedstart.h"

#include "core/clock.h"
#include "core/datafolder.h"
#include "core/globalhelper.h"
#include "maintenance/databaserestore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Where the backup picker opens: the Main/DatabaseBackupPath setting, else the default backup
// folder, or an empty string when that folder does not exist.
QString backupFolder()
{
    const QString folder = IniHelper::ReadString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"),
                                                 DataPaths::DefaultBackupFolder());
    return QDir(folder).exists() ? folder : QString();
}

} // namespace

namespace DamagedStart {

bool Offer(const QString& message, bool emptyFile)
{
    QString text = message;
    // Turning carriage returns into newlines lets messages that use \r alone still break lines in
    // the box.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (;;) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("沃岚票宝自由版"), QStringLiteral("程序无法启动：\n%1").arg(text));
        QPushButton* restore = box.addButton(QStringLiteral("还原数据…"), QMessageBox::AcceptRole);
        // Offered only for an empty file; otherwise fresh stays null and the branch below never
        // matches.
        QPushButton* fresh = emptyFile ? box.addButton(QStringLiteral("新建空数据库"), QMessageBox::DestructiveRole) : nullptr;
        box.addButton(QStringLiteral("退出"), QMessageBox::RejectRole);
        box.setDefaultButton(restore);
        box.exec();
        if (box.clickedButton() == restore) {
            const QString file = GlobalHelper::shell().openFileName(nullptr, QStringLiteral("选择备份文件"), backupFolder(),
                                                                    QStringLiteral("bak (*.bak)"));
            if (file.isEmpty())
                continue;
            const DatabaseRestore::Outcome outcome = DatabaseRestore::Restore(file);
            if (outcome.ok)
                return true;
            // Built from message rather than text, so repeated failures show only the latest
            // reason.
            text = QStringLiteral("还原数据失败：%1\n\n%2").arg(outcome.reason, message);
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            continue;
        }
        if (fresh && box.clickedButton() == fresh) {
            // The empty file is kept under another name, not deleted: it is the user's.
            const QString db = DataPaths::DatabaseFile();
            // The time to the second in the new name gives each set-aside file its own name. Two
            // made within one second would clash, and then the rename fails and is reported.
            const QString aside = QFileInfo(db).absoluteDir().filePath(
                QStringLiteral("Data_空文件_%1.db").arg(Clock::Now().toString(QStringLiteral("yyyyMMdd_HHmmss"))));
            if (QFile::rename(db, aside))
                return true;
            text = QStringLiteral("无法改名数据库文件：%1\n\n%2").arg(QDir::toNativeSeparators(db), message);
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            continue;
        }
        return false;
    }
}

} // namespace DamagedStart
