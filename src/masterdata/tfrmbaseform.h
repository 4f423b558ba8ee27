#pragma once
#include "core/secondarywindow.h"
#include "masterdata/masterdataexport.h"

#include <QIcon>
#include <functional>
#include <initializer_list>
#include <utility>

class HintLabel;
class ListFind;
class ListTableModel;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

// The base of the name-list windows and the customers and products windows: a name
// box, the hint line, the four buttons and the list. It binds no handler to the buttons
// or the grid; each window binds its own.
class TfrmBaseForm : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmBaseForm(QWidget* parent = nullptr);

    QGroupBox* grpCtrl = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* edtName = nullptr;
    HintLabel* lblMsg = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClean = nullptr;
    QGroupBox* gbList = nullptr;
    QTableView* sgList = nullptr;
    ListTableModel* sgListModel = nullptr;
    QTimer* tmrAutoHideMsg = nullptr; // owned by lblMsg
    // The 查找 box over the list (customers and products; Ctrl+F goes to it).
    QLineEdit* edtFind = nullptr;
    ListFind* findList = nullptr;
    // 导出Excel (customers and products): the whole list in the import template's columns.
    QPushButton* btnExport = nullptr;

    // Icons of the four buttons: 0 add, 1 update, 2 delete, 3 clear.
    static QIcon imglst1(int index);
    QWidget* firstField() const override;

protected:
    void FormCreate() {}
    // Where a window puts its own boxes, above the hint line.
    QGridLayout* fieldsLayout() const { return m_fields; }
    // Calls the handler when the user picks a data row by clicking it or moving to it.
    template <typename Window>
    void connectPick(Window* window, void (Window::*handler)());
    // Puts the 查找 box over the list: it looks through those row cells (0 is the
    // model's column 1); the list's caption is totalCaption with the count, and what was
    // found while the box holds text.
    void addFindBox(const QVector<int>& columns, const QString& placeholder, const QString& totalCaption);
    // Puts 导出Excel left of the four buttons; it asks for a file (baseName proposed) and
    // writes every record of the kind there.
    void addExportButton(MasterDataExport::Kind kind, const QString& baseName);
    // The rows read for the list, shown through the 查找 box when there is one.
    void showRows(QVector<QStringList> rows);
    // Enter in a box presses "增加", the default button.
    void pressAddOnEnter(QLineEdit* edit);
    // Shows why a check refused the boxes and puts the focus on the box it names (none
    // for a null box).
    void showRefusal(const QString& message, QWidget* box);
    template <typename Field>
    void showRefusal(const QString& message, Field field, std::initializer_list<std::pair<Field, QWidget*>> boxes);

private:
    void connectPickSignals(const std::function<void()>& pick);
    void exportClick();
    QGridLayout* m_fields = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    MasterDataExport::Kind m_exportKind = MasterDataExport::Kind::Customers;
    QString m_exportBaseName;
    QString m_totalCaption;
};

template <typename Window>
void TfrmBaseForm::connectPick(Window* window, void (Window::*handler)())
{
    connectPickSignals([window, handler] { (window->*handler)(); });
}

template <typename Field>
void TfrmBaseForm::showRefusal(const QString& message, Field field,
                               std::initializer_list<std::pair<Field, QWidget*>> boxes)
{
    QWidget* named = nullptr;
    for (const auto& [f, box] : boxes)
        if (f == field)
            named = box;
    showRefusal(message, named);
}
