#include "delivery/deliveryeditor.h"

#include "core/adohelper.h"
#include "core/clock.h"
#include "core/combohelper.h"
#include "core/globalhelper.h"
#include "core/money.h"
#include "core/myhelper.h"
#include "core/texttone.h"
#include "delivery/deliverylist.h"
#include "delivery/editorlookups.h"
#include "delivery/linesgrid.h"
#include "delivery/note.h"
#include "delivery/notelinesmodel.h"
#include "delivery/notelist.h"
#include "delivery/notestore.h"
#include "delivery/pricememory.h"
#include "delivery/templatecombobox.h"
#include "delivery/tfrmdeliveryno.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

DeliveryEditor::DeliveryEditor(QWidget* pickerHost, QWidget* parent)
    : QGroupBox(QStringLiteral("送货单编辑"), parent)
{
    setObjectName(QStringLiteral("gbAdd"));
    m_lines = new NoteLinesModel(this);
    sgSelectProduct = new ProductPicker(pickerHost ? pickerHost : this);
    buildHeader();
    sgAdd = new LinesGrid(m_lines, sgSelectProduct, this);
    buildBottom();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(pnlAddTop);
    layout->addWidget(sgAdd, 1);
    layout->addWidget(pnlAddBotton);

    m_pricesReader = std::make_unique<PriceMemory::Reader>([this](const PriceMemory::Prices& prices) {
        sgSelectProduct->setLastPrices(prices);
        m_lines->setLastPrices(prices, PriceMemory::WarnPercent());
    });
    sgSelectProduct->setBeforeFill([this] { settleLastPrices(); });
    connect(sgAdd, &LinesGrid::recalcNeeded, this, &DeliveryEditor::recalc);
    connect(sgAdd, &LinesGrid::scanned, this, &DeliveryEditor::addScannedProduct);
    connect(sgAdd, &LinesGrid::leaveRequested, this,
            [this] { cbRemarkMain->setFocus(Qt::TabFocusReason); });

    sgAdd->pmAdd->addSeparator();
    mniRememberPrices = sgAdd->pmAdd->addAction(QStringLiteral("选产品时填客户上次单价"));
    mniRememberPrices->setObjectName(QStringLiteral("mniRememberPrices"));
    mniRememberPrices->setCheckable(true);
    mnuPriceWarn = sgAdd->pmAdd->addMenu(QStringLiteral("单价与上次相差提醒"));
    mnuPriceWarn->setObjectName(QStringLiteral("mnuPriceWarn"));
    auto* warnChoices = new QActionGroup(mnuPriceWarn);
    for (int percent : {0, 10, 20, 30, 50}) {
        QAction* choice = mnuPriceWarn->addAction(percent == 0 ? QStringLiteral("不提醒")
                                                               : QStringLiteral("相差超过 %1%").arg(percent));
        choice->setCheckable(true);
        choice->setData(percent);
        warnChoices->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, percent] {
            PriceMemory::SetWarnPercent(percent);
            m_lines->setLastPrices(m_lines->lastPrices(), percent);
        });
    }
    // The options as Config.ini holds them now, each time the menu opens.
    connect(sgAdd->pmAdd, &QMenu::aboutToShow, this, [this] {
        mniRememberPrices->setChecked(PriceMemory::RememberPrices());
        const int percent = PriceMemory::WarnPercent();
        for (QAction* choice : mnuPriceWarn->actions())
            choice->setChecked(choice->data().toInt() == percent);
    });
    connect(mniRememberPrices, &QAction::toggled, this, [](bool on) { PriceMemory::SetRememberPrices(on); });
    SetupGrids();
}

void DeliveryEditor::updateButtons()
{
    const bool changing = isChanging();
    btnAdd->setText(changing ? QStringLiteral("添加送货单") : QStringLiteral("添加送货单 (Ctrl+S)"));
    btnEdit->setText(changing ? QStringLiteral("修改送货单 (Ctrl+S)") : QStringLiteral("修改送货单"));
    btnEdit->setEnabled(changing);
    btnAdd->setDefault(!changing);
    btnEdit->setDefault(changing);
}

void DeliveryEditor::setDeliveryNOWindow(TfrmDeliveryNO* window)
{
    if (m_deliveryNOWindow == window)
        return;
    m_deliveryNOWindow = window;
    if (window)
        connect(window, &TfrmDeliveryNO::schemeSaved, this, &DeliveryEditor::fetchNextNumber);
}

void DeliveryEditor::SetupGrids()
{
    sgAdd->SetupGrid();
    sgSelectProduct->setupColumns();
}

void DeliveryEditor::FormShow()
{
    SetupGrids();
    // The products for the picker are read meanwhile, off this thread.
    sgSelectProduct->catalog().preload();
    fetchNextNumber();
    edtCreateRealName->setText(MyHelper::CurrentRealName);
    const QDateTime now = Clock::Now();
    deDeliveryDate->setDate(now.date());
    tpDeliveryTime->setTime(now.time());
    MyHelper::BindNameComboBox(QStringLiteral("tb_Remark"), cbRemarkMain);
    LoadCustomerNames();
    cbCustomerName->setFocus();
    markSaved();
}

// The reader waits for a reading under way; the window's parts it fills go after it.
DeliveryEditor::~DeliveryEditor() { m_pricesReader.reset(); }

void DeliveryEditor::fetchNextNumber()
{
    QString number, error;
    if (!MyHelper::GetNextDeliveryNO(&number, &error))
        GlobalHelper::ShowInfo(error);
    edtDeliveryNO->setText(number);
}

void DeliveryEditor::LoadCustomerNames()
{
    // Refilling is no typing: no lookup, and no last prices for each name the box
    // passes through while it fills.
    m_lookingUp = m_fillingCustomers = true;
    m_customerSignature = MyHelper::CustomerListSignature();
    MyHelper::BindCustomerComboBox(cbCustomerName);
    m_lookingUp = m_fillingCustomers = false;
    // The customer the box shows once it is full, read once.
    updateLastPrices();
}

void DeliveryEditor::refreshCustomerNames()
{
    const QString now = MyHelper::CustomerListSignature();
    if (!now.isEmpty() && now == m_customerSignature)
        return;
    const QString typed = cbCustomerName->currentText();
    const int cursor = cbCustomerName->lineEdit()->cursorPosition();
    LoadCustomerNames();
    m_lookingUp = true;
    cbCustomerName->setEditText(typed);
    cbCustomerName->lineEdit()->setCursorPosition(cursor);
    m_lookingUp = false;
}

void DeliveryEditor::updateLastPrices()
{
    if (m_fillingCustomers)
        return;
    MyHelper::CustomerInfo customer;
    const QString known = MyHelper::FindCustomer(cbCustomerName->currentText(), &customer) ? customer.name : QString();
    if (known == m_lastPricesFor)
        return;
    m_lastPricesFor = known;
    // Nothing of the customer before stays shown while the new one's are read.
    sgSelectProduct->setLastPrices({});
    m_lines->setLastPrices({}, PriceMemory::WarnPercent());
    m_pricesReader->request(known);
}

void DeliveryEditor::settleLastPrices() { m_pricesReader->settle(); }

void DeliveryEditor::imgRefreshCustomerClick() { LoadCustomerNames(); }

void DeliveryEditor::imgRefreshRemarkMainClick() { MyHelper::BindNameComboBox(QStringLiteral("tb_Remark"), cbRemarkMain); }

void DeliveryEditor::cbCustomerNameChange()
{
    if (m_lookingUp)
        return;
    MyHelper::CustomerInfo customer;
    if (!MyHelper::FindCustomer(cbCustomerName->currentText(), &customer))
        return;
    m_lookingUp = true;
    if (cbCustomerName->currentText() != customer.name)
        cbCustomerName->setEditText(customer.name);
    edtCustomerRealName->setText(customer.realName);
    edtCustomerPhone->setText(customer.phone);
    edtCustomerAddress->setText(customer.address);
    m_lookingUp = false;
    // The customer is known: the suggestions the typing opened have done their work.
    // Left open they took the next click, and the next keys landed in the name. Closed
    // once the key that found the customer is through, since the box offers its
    // suggestions after it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QCompleter* completer = cbCustomerName->completer(); completer && completer->popup()->isVisible())
                completer->popup()->hide();
        },
        Qt::QueuedConnection);
}

void DeliveryEditor::edtDeliveryNOChange() { lblDeliveryNO->setText(edtDeliveryNO->text()); }

void DeliveryEditor::edtDeliveryNOClick() { fetchNextNumber(); }

void DeliveryEditor::edtDeliveryNODblClick()
{
    if (!m_deliveryNOWindow)
        setDeliveryNOWindow(new TfrmDeliveryNO(window()));
    m_deliveryNOWindow->showWindow();
}

void DeliveryEditor::edtTotalMoneyChange()
{
    edtTotalMoneyBig->setText(Notes::CapitalsOfTotalText(edtTotalMoney->text()));
    updateCreditWarning();
}

void DeliveryEditor::updateCreditWarning()
{
    if (!lblCreditWarning)
        return;
    qint64 fen = 0;
    const QString warning = m_creditCheck && Money::ParseFen(edtTotalMoney->text(), &fen) == Money::Status::Ok
                                ? m_creditCheck(cbCustomerName->currentText(), fen, m_openedNo)
                                : QString();
    lblCreditWarning->setText(warning);
    lblCreditWarning->setVisible(!warning.isEmpty());
}

void DeliveryEditor::recalc(int row, int column)
{
    QString total = edtTotalMoney->text();
    MyHelper::RecalcAmounts(*m_lines, row, column, total);
    edtTotalMoney->setText(total);
}

void DeliveryEditor::addScannedProduct(const QString& code)
{
    ScannedProducts::Product product;
    if (!ScannedProducts::Find(code, &product)) {
        // Said on the status line, not in a box: the next scan must not wait for a click.
        Q_EMIT notice(QStringLiteral("没有条码或编号为“%1”的产品").arg(code));
        return;
    }
    settleLastPrices();
    const auto last = m_lines->lastPrices().constFind(PriceMemory::Key(product.name));
    const bool remembered = last != m_lines->lastPrices().constEnd() && PriceMemory::RememberPrices();
    const int row = ScannedProducts::AddLine(*m_lines, product, remembered ? last->price : product.price);
    if (row < 0) {
        Q_EMIT notice(QStringLiteral("送货单已有 %1 行明细，“%2”没有加入").arg(NoteLinesModel::kLineCount).arg(product.name));
        return;
    }
    recalc(row, NoteLinesModel::ColQuantity);
    Q_EMIT notice(QStringLiteral("扫入：%1 × %2").arg(product.name, m_lines->cell(row, NoteLinesModel::ColQuantity)));
    // Ready for the next scan: the name cell of the next empty line.
    sgAdd->goToCell(qMin(m_lines->lastUsedLine() + 1, NoteLinesModel::kLineCount - 1), NoteLinesModel::ColProduct);
    sgAdd->setFocus();
}

void DeliveryEditor::ResetEditor()
{
    const QDateTime now = Clock::Now();
    deDeliveryDate->setDate(now.date());
    tpDeliveryTime->setTime(now.time());
    edtTotalMoney->setText(QStringLiteral("0.00"));
    lblDeliveryNO->setText(edtDeliveryNO->text());
    cbRemarkMain->setCurrentIndex(-1);
    cbRemarkMain->setEditText(QString());
    sgAdd->endEditing(false);
    m_lines->clearAll();
    sgAdd->hidePicker();
    sgAdd->goToCell(0, NoteLinesModel::ColProduct);
    markSaved();
}

QString DeliveryEditor::contentSignature() const
{
    const QChar sep(0x1f);
    return QStringList{cbCustomerName->currentText(),
                       edtCustomerRealName->text(),
                       edtCustomerPhone->text(),
                       edtCustomerAddress->text(),
                       deDeliveryDate->date().toString(Qt::ISODate),
                       tpDeliveryTime->time().toString(Qt::ISODate),
                       cbRemarkMain->currentText(),
                       m_lines->signature()}
        .join(sep);
}

void DeliveryEditor::markSaved() { m_savedSignature = contentSignature(); }

bool DeliveryEditor::hasUnsavedEdits() const
{
    // A cell still open holds typing the grid has not taken yet.
    return sgAdd->isEditing() || contentSignature() != m_savedSignature;
}

bool DeliveryEditor::mayDiscardEdits()
{
    if (!hasUnsavedEdits())
        return true;
    return GlobalHelper::ShowConfirm(QStringLiteral("当前送货单有未保存的修改，放弃吗？"), true);
}

void DeliveryEditor::leaveChanging()
{
    m_openedNo.clear();
    fetchNextNumber();
    updateButtons();
}

void DeliveryEditor::newNote()
{
    if (!mayDiscardEdits())
        return;
    // An opened note is put away too: what is typed next is a new note, never a
    // change of the old one.
    if (isChanging())
        leaveChanging();
    ResetEditor();
    focusFirstField();
}

void DeliveryEditor::btnCleanClick() { newNote(); }

void DeliveryEditor::saveByStateKey() { saveByState(); }

QString DeliveryEditor::saveByState()
{
    m_lastSavedNo.clear();
    if (isChanging())
        saveOpened();
    else
        saveNew();
    return m_lastSavedNo;
}

void DeliveryEditor::saveAndPrint()
{
    const QString number = saveByState();
    if (!number.isEmpty())
        Q_EMIT printRequested(number);
}

void DeliveryEditor::focusFirstField()
{
    // As Tab would: the customer kept from the last note is selected, so typing a new
    // one replaces it rather than adding to it.
    cbCustomerName->setFocus(Qt::TabFocusReason);
    cbCustomerName->lineEdit()->selectAll();
}

void DeliveryEditor::focusNextHeaderField(QWidget* from)
{
    if (from == cbCustomerName->lineEdit())
        from = cbCustomerName;
    const QList<QWidget*> walk{cbCustomerName,     edtCustomerRealName, edtCustomerPhone,
                               edtCustomerAddress, deDeliveryDate,      tpDeliveryTime};
    const int at = walk.indexOf(from);
    if (at >= 0 && at + 1 < walk.size()) {
        walk.at(at + 1)->setFocus(Qt::TabFocusReason);
        return;
    }
    sgAdd->goToCell(0, NoteLinesModel::ColProduct);
    sgAdd->setFocus(Qt::TabFocusReason);
}

bool DeliveryEditor::DeliveryNOExists() const { return MyHelper::DeliveryNOExists(lblDeliveryNO->text()); }

NoteDraft DeliveryEditor::noteDraft() const
{
    NoteDraft draft;
    draft.deliveryNo = lblDeliveryNO->text();
    draft.deliveryDate = deDeliveryDate->date();
    draft.deliveryTime = tpDeliveryTime->time();
    draft.customerName = cbCustomerName->currentText();
    draft.customerRealName = edtCustomerRealName->text();
    draft.customerPhone = edtCustomerPhone->text();
    draft.customerAddress = edtCustomerAddress->text();
    // Shown, so the note stored is the one on screen.
    draft.totalMoney = edtTotalMoney->text().isNull() ? QStringLiteral("") : edtTotalMoney->text();
    draft.remark = cbRemarkMain->currentText();
    draft.createRealName = edtCreateRealName->text();
    draft.lines = m_lines->draftLines();
    return draft;
}

void DeliveryEditor::btnAddClick()
{
    // Storing a reopened note under a new number doubles it in the balances and the
    // statistics: only when the operator says so.
    if (isChanging()
        && !GlobalHelper::ShowConfirm(QStringLiteral("这张送货单是打开的旧单，另存为新单吗？"), true))
        return;
    saveNew();
}

bool DeliveryEditor::saveNew()
{
    // What is still being typed in a cell belongs to the note.
    sgAdd->endEditing(true);
    Note note;
    QString message;
    if (!Notes::CollectNote(noteDraft(), &note, &message)) {
        GlobalHelper::ShowInfo(message);
        return false;
    }
    // A number taken meanwhile (by another window or workstation) gives way to the
    // next free one of the scheme; that is decided inside the saving transaction.
    QString error, warning;
    const QString shown = note.deliveryNo;
    const bool saved = NoteStore::SaveNewNote(&note, &error, &warning);
    if (!saved) {
        GlobalHelper::ShowInfo(error);
        return false;
    }
    m_lastSavedNo = note.deliveryNo;
    // A copy of an opened note is a note of its own now: the next Enter or Ctrl+S
    // must not write over the note it was copied from.
    m_openedNo.clear();
    updateButtons();
    Q_EMIT noteSaved();
    if (!shown.isEmpty() && note.deliveryNo != shown)
        Q_EMIT notice(QStringLiteral("单号 %1 已被其他电脑使用，本单保存为 %2").arg(shown, note.deliveryNo));
    if (!warning.isEmpty()) {
        GlobalHelper::ShowInfo(QStringLiteral("送货单已保存（单号 %1）。\r\r").arg(note.deliveryNo) + warning);
        edtDeliveryNO->clear();
    } else {
        fetchNextNumber();
    }
    ResetEditor();
    // The next note starts at the first field.
    focusFirstField();
    return true;
}

void DeliveryEditor::btnEditClick()
{
    if (isChanging())
        saveOpened();
}

bool DeliveryEditor::saveOpened()
{
    QString error;
    if (!NoteStore::MayEditNotes(MyHelper::CurrentPower, &error)) {
        GlobalHelper::ShowInfo(error);
        return false;
    }
    sgAdd->endEditing(true);
    Note note;
    if (!Notes::CollectNote(noteDraft(), &note, &error)) {
        GlobalHelper::ShowInfo(error);
        return false;
    }
    const bool saved = NoteStore::SaveOpenedNote(m_openedNo, note, MyHelper::CurrentPower, &error);
    if (!saved) {
        GlobalHelper::ShowInfo(error);
        return false;
    }
    m_lastSavedNo = note.deliveryNo;
    Q_EMIT noteSaved();
    leaveChanging();
    ResetEditor();
    focusFirstField();
    return true;
}

void DeliveryEditor::OpenNote(const QStringList& cells)
{
    const QString number = cells.value(0);
    Note note;
    if (!NoteStore::LoadNote(number, &note)) {
        GlobalHelper::ShowInfo(QStringLiteral("找不到送货单：%1").arg(number));
        return;
    }
    // Saving such a note again from fifty lines would lose the rest.
    if (note.lines.size() > NoteLinesModel::kLineCount) {
        GlobalHelper::ShowInfo(QStringLiteral("送货单“%1”有 %2 行明细，超过 %3 行，不能在此修改。")
                                   .arg(number)
                                   .arg(note.lines.size())
                                   .arg(NoteLinesModel::kLineCount));
        return;
    }
    if (!mayDiscardEdits())
        return;
    ResetEditor();
    m_openedNo = note.deliveryNo;
    updateButtons();
    edtDeliveryNO->setText(note.deliveryNo);
    if (note.deliveryDate.isValid()) {
        deDeliveryDate->setDate(note.deliveryDate.date());
        tpDeliveryTime->setTime(note.deliveryDate.time());
    }
    m_lookingUp = true; // the stored customer texts stay as they were saved
    cbCustomerName->setEditText(note.customerName);
    m_lookingUp = false;
    edtCustomerRealName->setText(note.customerRealName);
    edtCustomerPhone->setText(note.customerPhone);
    edtCustomerAddress->setText(note.customerAddress);
    edtTotalMoney->setText(Money::FormatFen(note.totalMoney));
    ADOHelper::SetComboBoxItemIndex(cbRemarkMain, note.remark);
    const QVector<QStringList> cellsOfLines = NoteStore::GridCells(note);
    for (int row = 0; row < cellsOfLines.size(); ++row)
        m_lines->setLine(row, cellsOfLines.at(row));
    markSaved();
    // The operator goes on at the first field, not where the list left the focus.
    focusFirstField();
}

bool DeliveryEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbCustomerName) {
        // Before the box's own handling, so the list it opens is already the new one.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
            refreshCustomerNames();
        if (event->type() != QEvent::KeyPress)
            return QGroupBox::eventFilter(watched, event);
    }
    if (watched == edtDeliveryNO) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            edtDeliveryNOClick();
        else if (event->type() == QEvent::MouseButtonDblClick
                 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            edtDeliveryNODblClick();
        return QGroupBox::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The note remark is the last field: Enter there saves as the state means
            // it (修改 for a reopened note, never a second copy).
            if (watched == cbRemarkMain || watched == cbRemarkMain->lineEdit())
                saveByState();
            else
                focusNextHeaderField(qobject_cast<QWidget*>(watched));
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

DeliveryPage::DeliveryPage(QWidget* parent)
    : QWidget(parent)
{
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_editor = new DeliveryEditor(this, m_splitter);
    m_list = new DeliveryList(m_splitter);
    m_splitter->addWidget(m_editor);
    m_splitter->addWidget(m_list);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_splitter);

    // The list below is read again once the save has returned: 保存并打印 hands the note
    // to the printer first, and the editor is ready for the next note before the list.
    connect(m_editor, &DeliveryEditor::noteSaved, m_list, &DeliveryList::LoadDeliveryList, Qt::QueuedConnection);
    connect(m_list, &DeliveryList::openNoteRequested, m_editor, &DeliveryEditor::OpenNote);
    connect(m_list, &DeliveryList::printRequested, this, &DeliveryPage::print);
    // Ctrl+P in the editor prints what it stored with the template chosen below.
    connect(m_editor, &DeliveryEditor::printRequested, this, [this](const QString& no) {
        print(no, m_list->cbTemplate->currentText(), false);
    });
    connect(m_list, &DeliveryList::printSelectedRequested, this,
            [this](const QStringList& numbers, const QString& templateName, bool toPdf) {
                if (m_printMany)
                    m_printMany(numbers, templateName, toPdf);
            });
    connect(m_list, &DeliveryList::sendRequested, this, [this](const QString& no, const QString& templateName) {
        if (m_send)
            m_send(no, templateName);
    });

    // Ctrl+F: the list's search box, from anywhere in the window.
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_list->edtSearch->setFocus(Qt::ShortcutFocusReason);
        m_list->edtSearch->selectAll();
    });

    // The list's menu also opens over the editor's header, acting on the list's row.
    auto attachListMenu = [this](QWidget* w) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { m_list->pmList->popup(w->mapToGlobal(at)); });
    };
    attachListMenu(m_editor->pnlAddTop);
    for (QWidget* child : m_editor->pnlAddTop->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child) || qobject_cast<QAbstractSpinBox*>(child))
            attachListMenu(child);
    }
}

void DeliveryPage::setDeliveryNOWindow(TfrmDeliveryNO* window) { m_editor->setDeliveryNOWindow(window); }

void DeliveryPage::FormShow()
{
    m_editor->FormShow();
    m_list->FormShow();
}

void DeliveryPage::print(const QString& deliveryNo, const QString& templateName, bool preview)
{
    if (m_print)
        m_print(deliveryNo, templateName, preview);
}
