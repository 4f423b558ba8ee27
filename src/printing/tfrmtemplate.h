#pragma once
#include "core/secondarywindow.h"

#include <QPointer>

class ListTableModel;
class QLabel;
class QPushButton;
class QTableView;

namespace Report {
class DesignerWindow;
}

// "打印模板": the templates of the template folder; a double click opens one in the
// designer.
class TfrmTemplate : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmTemplate(QWidget* parent = nullptr);

    QLabel* lbl4 = nullptr;
    QPushButton* btnOpenFolder = nullptr;
    QPushButton* btnRefresh = nullptr;
    QTableView* sg = nullptr;
    ListTableModel* sgModel = nullptr;

    // The designer opened last by a double click (for tests), or nullptr.
    Report::DesignerWindow* designer() const;

public Q_SLOTS:
    void sgDblClick();
    void btnOpenFolderClick();
    void btnRefreshClick();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void InitGrid();
    void FormResize();

    QPointer<Report::DesignerWindow> m_designer;
};
