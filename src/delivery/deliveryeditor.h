#pragma once
#include <QGroupBox>
#include <QWidget>
#include <functional>
#include <memory>

class LinesGrid;
class NoteLinesModel;
class ProductPicker;
class QComboBox;
class QDateEdit;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimeEdit;
class QToolButton;
class TfrmDeliveryNO;
struct NoteDraft;
namespace PriceMemory {
class Reader;
}

// The note editor of the main window ("送货单编辑"): the header, the fifty lines with
// the product picker, the totals in figures and capitals, and the three actions: save
// as a new note, save over the opened note, empty the editor.
class DeliveryEditor : public QGroupBox
{
    Q_OBJECT
public:
    // The picker floats over pickerHost (the whole working area), not only this box.
    DeliveryEditor(QWidget* pickerHost, QWidget* parent = nullptr);
    ~DeliveryEditor() override;

    QWidget* pnlAddTop = nullptr;
    QComboBox* cbCustomerName = nullptr;
    QToolButton* imgRefreshCustomer = nullptr;
    QLineEdit* edtCustomerRealName = nullptr;
    QLineEdit* edtCustomerPhone = nullptr;
    QLineEdit* edtCustomerAddress = nullptr;
    QLineEdit* edtDeliveryNO = nullptr;
    QLabel* lblDeliveryNO = nullptr; // hidden mirror of the number box
    QDateEdit* deDeliveryDate = nullptr;
    QTimeEdit* tpDeliveryTime = nullptr;
    LinesGrid* sgAdd = nullptr;
    ProductPicker* sgSelectProduct = nullptr;
    QWidget* pnlAddBotton = nullptr;
    QLineEdit* edtTotalMoneyBig = nullptr;
    QLineEdit* edtTotalMoney = nullptr;
    // A quiet warning under the totals (a customer past the credit limit); not a box.
    QLabel* lblCreditWarning = nullptr;
    using CreditCheck = std::function<QString(const QString& customer, qint64 noteFen, const QString& replacing)>;
    void setCreditCheck(CreditCheck check) { m_creditCheck = std::move(check); }
    void updateCreditWarning();
    QComboBox* cbRemarkMain = nullptr;
    QToolButton* imgRefreshRemarkMain = nullptr;
    QLineEdit* edtCreateRealName = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnClean = nullptr;
    // Saves by the editor's state (as Ctrl+S does), then prints the note stored.
    QPushButton* btnSavePrint = nullptr;
    // Options of the lines grid's menu: a pick fills the customer's last price; how far
    // a price may stray from it before it is marked (Config.ini, PriceMemory).
    QAction* mniRememberPrices = nullptr;
    QMenu* mnuPriceWarn = nullptr;

    NoteLinesModel* lines() const { return m_lines; }
    // The window the number box's double click shows; made on first use when the main
    // window has not handed one in.
    void setDeliveryNOWindow(TfrmDeliveryNO* window);

    // The show steps of the editor: number, operator, date and time, remark and
    // customer lists.
    void FormShow();
    void SetupGrids();
    void LoadCustomerNames();
    // Reloads the customer list when customers changed since it was loaded (another
    // window, an import, another workstation), keeping what is typed. Run as the box
    // gets the focus or opens, so no timer asks the database.
    void refreshCustomerNames();
    // Reads the note's customer's last prices when the customer changed to a known one
    // (off the window's thread; the picker and a scan wait for the reading if it has not
    // landed yet, settleLastPrices).
    void updateLastPrices();
    void settleLastPrices();
    void ResetEditor();
    // Whether the editor's current number is stored already (letter case ignored).
    bool DeliveryNOExists() const;
    // Opens a listed note for change: cells 1 … 8 of its list row.
    void OpenNote(const QStringList& listCells);

    // Whether a stored note is open for change (修改送货单 is what saving means then).
    bool isChanging() const { return !m_openedNo.isEmpty(); }
    // Whether the editor differs from the note it loaded, or from the emptied editor.
    bool hasUnsavedEdits() const;
    // Asks before unsaved edits are thrown away; true when there are none or the
    // operator lets them go.
    bool mayDiscardEdits();
    // Saves as the state means it: over the opened note, else as a new note. Returns
    // the stored number, empty when nothing was stored (the reason was shown).
    QString saveByState();
    // Saves by state and prints what was stored.
    void saveAndPrint();
    // Ctrl+N: empties the editor for a new note (asks first about unsaved edits).
    void newNote();

Q_SIGNALS:
    // A note was stored; the list reloads.
    void noteSaved();
    // Ctrl+P stored this note; it is to be printed.
    void printRequested(const QString& deliveryNo);
    // A line for the main window's status line.
    void notice(const QString& text);

public Q_SLOTS:
    void btnAddClick();
    void btnEditClick();
    void btnCleanClick();
    void cbCustomerNameChange();
    void imgRefreshCustomerClick();
    void imgRefreshRemarkMainClick();
    void edtDeliveryNOChange();
    void edtDeliveryNOClick();
    void edtDeliveryNODblClick();
    void edtTotalMoneyChange();
    void saveByStateKey();
    // A scanned code: one of its product on the note (see ScannedProducts::AddLine), the
    // customer's last price when the picker would use it; an unknown code is said on the
    // status line with the code.
    void addScannedProduct(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildBottom();
    void recalc(int row, int column);
    NoteDraft noteDraft() const;
    // Puts the next number in the box; a scheme that cannot give one is explained.
    void fetchNextNumber();
    // Back to composing a new note: no note open, 修改 off, the next number shown.
    void leaveChanging();
    // The button texts and the default button follow the state.
    void updateButtons();
    // What the operator may change, in one text: compared to tell unsaved edits.
    QString contentSignature() const;
    void markSaved();
    // The customer box, its text selected.
    void focusFirstField();
    // Enter in a header field: the next field, the lines after the time.
    void focusNextHeaderField(QWidget* from);
    // The two saves behind the buttons; true when the note was stored.
    bool saveNew();
    bool saveOpened();

    NoteLinesModel* m_lines = nullptr;
    TfrmDeliveryNO* m_deliveryNOWindow = nullptr;
    QString m_openedNo; // the stored note open for change
    bool m_lookingUp = false;
    bool m_fillingCustomers = false;
    CreditCheck m_creditCheck;
    QString m_customerSignature; // of the customer list as loaded
    QString m_lastPricesFor;     // the customer whose last prices are shown
    std::unique_ptr<PriceMemory::Reader> m_pricesReader; // reads them off the window's thread
    QString m_savedSignature;    // the content as loaded, emptied or stored
    QString m_lastSavedNo;       // set by the save routines for saveByState
};

class DeliveryEditor;
class DeliveryList;
class QSplitter;
class TfrmDeliveryNO;

// The working area of the main window: the note editor above ("送货单编辑") and the list
// of stored notes below, with the template choice and the print buttons. Printing
// itself belongs to another part; the main window hands it in as a PrintHandler.
class DeliveryPage : public QWidget
{
    Q_OBJECT
public:
    // Prints (preview false) or previews (true) the note of that number with the template.
    using PrintHandler = std::function<void(const QString& deliveryNo, const QString& templateName, bool preview)>;

    explicit DeliveryPage(QWidget* parent = nullptr);

    void setPrintHandler(PrintHandler handler) { m_print = std::move(handler); }
    // "发送给客户…" of the list's menu: the note's number and the chosen template.
    using SendHandler = std::function<void(const QString& deliveryNo, const QString& templateName)>;
    void setSendHandler(SendHandler handler) { m_send = std::move(handler); }
    // "打印选中送货单" / "导出选中送货单为 PDF…": several notes in one job or one file.
    using PrintManyHandler = std::function<void(const QStringList& deliveryNos, const QString& templateName, bool toPdf)>;
    void setPrintManyHandler(PrintManyHandler handler) { m_printMany = std::move(handler); }
    // The number scheme window shown by a double click on the number box.
    void setDeliveryNOWindow(TfrmDeliveryNO* window);

    // The main window's show steps that concern the editor and the list.
    void FormShow();

    DeliveryEditor* editor() const { return m_editor; }
    DeliveryList* list() const { return m_list; }

private:
    void print(const QString& deliveryNo, const QString& templateName, bool preview);

    PrintHandler m_print;
    SendHandler m_send;
    PrintManyHandler m_printMany;
    DeliveryEditor* m_editor = nullptr;
    DeliveryList* m_list = nullptr;
    QSplitter* m_splitter = nullptr;
};
