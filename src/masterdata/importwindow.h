#pragma once
#include "core/secondarywindow.h"
#include "masterdata/importjob.h"
#include "masterdata/importrunner.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// What the two import windows share: they run the same import on their own table, on
// the import's own thread and connection, show its progress as it comes, and reload
// the list of their master-data window afterwards.
class ImportWindow : public SecondaryWindow
{
    Q_OBJECT
public:
    struct Setup {
        ImportJob::Kind kind;
        QString caption;
        QString templatePath;
        QString columnLine;  // the last line of the instructions
        QString pathBoxName; // edtCustomerExcel, edtProductExcel
        QString pickerName;  // imgSelectCustomerExcel, imgSelectProductExcel
        QString pickerHint;
        std::function<void()> reloadList;
    };

    ImportWindow(const Setup& setup, QWidget* parent);
    // Gives up an import under way (nothing of it is stored) and waits for its thread.
    ~ImportWindow() override;

    // The file dialog's filter: the two Excel kinds first, then the other kinds we read.
    static QString dlgOpen1Filter();
    // True while an import of either window runs.
    static bool importRunning();
    // The import under way (tests shorten its batches).
    ImportRunner* runner() const { return m_runner; }

    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLabel* lblSuccessCount = nullptr;
    QLabel* lbl4 = nullptr;
    QLabel* lblFailCount = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* lblRepeatCount = nullptr;
    QProgressBar* pbImport = nullptr;
    QLabel* lblExcel = nullptr;
    QLineEdit* edtExcel = nullptr;
    QToolButton* imgSelectExcel = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnOpenFolder = nullptr;

public Q_SLOTS:
    void btnImportClick();
    void btnOpenFolderClick();

Q_SIGNALS:
    // The workbook is read and its rows are being imported.
    void importStarted();
    // The import ended, its counts and messages shown and the list reloaded.
    void importFinished();

protected:
    void FormCreate();
    // The picker image's click: the picked file's path goes into the path box.
    void selectExcel();

private:
    void runnerStarted(int dataRows, const QString& sheetName);
    void runnerFinished();
    void setCounts(int saved, int failed, int repeated);

    Setup m_setup;
    ImportRunner* m_runner = nullptr;
};
