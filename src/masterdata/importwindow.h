#pragma once
#include "core/secondarywindow.h"
#include "masterdata/importjob.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// What the two import windows share: they run the same steps on their own table and
// reload the list of their master-data window afterwards.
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

    // The file dialog's filter: the two Excel kinds first, then the other kinds we read.
    static QString dlgOpen1Filter();
    // True while an import of either window runs.
    static bool importRunning();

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

protected:
    void FormCreate();
    // The picker image's click: the picked file's path goes into the path box.
    void selectExcel();

private:
    void showCounts(const ImportJob& job);
    void setCounts(int saved, int failed, int repeated);

    Setup m_setup;
};
