#pragma once
#include <functional>
#include "core/asidereader.h"
#include "delivery/notelist.h"

#include <QGroupBox>

class NoteListModel;
class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class TemplateComboBox;

// The stored notes below the editor: newest first within the chosen display range,
// the count in the caption, the template choice, the print buttons and the list menu.
class DeliveryList : public QGroupBox
{
    Q_OBJECT
public:
    explicit DeliveryList(QWidget* parent = nullptr);
    ~DeliveryList() override;

    QLabel* lbl16 = nullptr;
    QComboBox* cbListFilter = nullptr;
    // The two days of "自定义日期", shown only with that range.
    QDateEdit* deListFrom = nullptr;
    QLabel* lblListTo = nullptr;
    QDateEdit* deListTo = nullptr;
    // Finds notes by any part of number, customer, contact, phone, address, remark or
    // amount, or of a line's product or remark,
    // within the range, as the user types.
    QLabel* lblSearch = nullptr;
    QLineEdit* edtSearch = nullptr;
    QTimer* tmrSearch = nullptr;
    QLabel* lbl4 = nullptr;
    TemplateComboBox* cbTemplate = nullptr;
    QPushButton* btnPrintDelivery = nullptr;
    QPushButton* btnPreviewDelivery = nullptr;
    QTableView* sgList = nullptr;
    QMenu* pmList = nullptr;
    QAction* mniPrintDelivery = nullptr;
    QAction* mniPreviewDelivery = nullptr;
    QAction* mniSendDelivery = nullptr;
    QAction* mniPrintSelected = nullptr;  // "打印选中送货单"
    QAction* mniExportSelected = nullptr; // "导出选中送货单为 PDF…"
    QAction* mniEditDelivery = nullptr;
    QAction* mniDeleteDelivery = nullptr;
    QAction* mniDeleteAllDelivery = nullptr;
    // A voided note stays listed, struck through; administrators void and restore.
    QAction* mniVoidDelivery = nullptr;
    QAction* mniRestoreDelivery = nullptr;
    QAction* mniNoteLog = nullptr;
    QAction* mniNumberGaps = nullptr;

    NoteListModel* model() const { return m_model; }
    // The status line under the list: the balance of the current row's customer, when
    // the main window hands in how to tell it.
    QLabel* lblListSum = nullptr;
    QLabel* lblBalance = nullptr;
    void setBalanceLine(std::function<QString(const QString& customer)> line) { m_balanceLine = std::move(line); }

    // Restores the remembered range and template without reloading, then loads.
    void FormShow();
    void SetupGrid();
    void LoadDeliveryList();
    // What typing in the search box runs when the keys pause: the search on a
    // connection of its own, off the window's thread, so no key waits for it; the list
    // shows what it found when it lands (searchLanded). Without a search the same as
    // LoadDeliveryList.
    void startSearch();
    bool isSearching() const { return m_searchRunning; }
    // Notes were saved, changed or deleted elsewhere: the list (or the search) is read
    // anew, the note that had the selection keeps it.
    void followOtherWorkstations();
    // Reads what is still unread of the list at once.
    void finishLoading();
    bool isLoading() const;
    // The number in column 1 of the current row; empty when the list is empty.
    QString currentDeliveryNO() const;
    QStringList currentRowCells() const;
    // The numbers of the selected rows in list order; the current row's when none is
    // selected.
    QStringList selectedDeliveryNOs() const;
    // Opens the stored note of that number in the editor, as a double click on its row
    // does (same rights, a voided note refused).
    void openScannedNote(const QString& number);

Q_SIGNALS:
    // An administrator asked to change a note: list cells 1 … 9 of its row.
    void openNoteRequested(const QStringList& cells);
    // Print (preview false) or preview the note of that number with the template.
    void printRequested(const QString& deliveryNo, const QString& templateName, bool preview);
    // "发送给客户…" for the note of that number, through the template.
    void sendRequested(const QString& deliveryNo, const QString& templateName);
    // The selected notes printed in one job, or (toPdf) written to one PDF.
    void printSelectedRequested(const QStringList& deliveryNos, const QString& templateName, bool toPdf);

public Q_SLOTS:
    void cbListFilterChange(int index);
    void deListDateChange();
    void edtSearchChange();
    void cbTemplateDropDown();
    void cbTemplateChange(int index);
    void sgListDblClick();
    void mniEditDeliveryClick();
    void mniDeleteDeliveryClick();
    void mniDeleteAllDeliveryClick();
    void mniVoidDeliveryClick();
    void mniRestoreDeliveryClick();
    void mniNoteLogClick();
    void mniNumberGapsClick();
    void btnPrintDeliveryClick();
    void mniPrintDeliveryClick();
    void mniPreviewDeliveryClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // A search run by startSearch has been shown (or found stale and dropped).
    void searchLanded();
    // The first notes a search run by startSearch found are on screen (the whole of
    // them may still be read: searchLanded follows).
    void searchShown();
    // The 金额合计 of the list as loaded now is shown.
    void sumLanded();

private:
    void buildWidgets(); // deliverylistlayout.cpp
    NoteList::Filter currentFilter() const;
    void showFound(const NoteList::Filter& filter, const NoteList::Window& found, int generation, bool ok);
    void showFirstFound(const NoteList::Filter& filter, const NoteList::Window& first, int generation);
    void showCustomDates();
    void setCountCaption(int count);
    // The list's 金额合计 without a search reads every note of the range: on a connection
    // of its own, so showing the page or changing the range never waits for it.
    void startSum();
    void showSum(int loadSerial, qint64 fen, bool ok);
    // Signposts for jumps in a long list, read on the sum's reader after its sum.
    void startSignposts();
    // A page's 已打印 and 已收款, read on the marks' reader.
    void readMarks(int shapeSerial, int pageIndex, const QVector<QVariant>& ids);
    bool currentIsVoided() const;
    // After a void or restore: the list read again, on the same row.
    void reloadKeepingRow();

    NoteListModel* m_model = nullptr;
    int m_keptRow = -1;
    int m_keptScroll = 0;
    std::function<QString(const QString& customer)> m_balanceLine;
    // Searches and sums run one after another, each kind on a thread and (on a server)
    // a connection of its own kept between them.
    AsideReader m_searchReader{"search"};
    bool m_searchRunning = false;
    bool m_searchPending = false; // typed on while a search ran
    int m_searchGeneration = 0;   // moves with every load: a search landing late is dropped
    int m_firstShown = 0;         // the search whose first notes are on screen
    AsideReader m_sumReader{"sum"};
    bool m_sumRunning = false;
    bool m_signpostsRunning = false;
    // After a load, signposts are read once the list has stood still a moment, not
    // between the keys of a search, where they would only compete with its reads; after
    // a title click at once (a second click soon after costs one read of them wasted).
    QTimer* m_signpostsDue = nullptr;
    static constexpr int kSignpostsStillMs = 300;
    AsideReader m_marksReader{"marks"};
};
