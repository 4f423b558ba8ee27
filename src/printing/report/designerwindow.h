#pragma once
#include "printing/report/expression.h"
#include "printing/report/designerdocument.h"
#include "printing/report/preparedreport.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace Report {

class DesignerScene;
class DesignerView;
class PropertyPanel;

// The template designer: the page in millimetres with its bands and objects; select,
// move and resize with the mouse or Ctrl + arrows; double click a text to edit it with
// the datasets' fields; a property panel; add and delete objects and bands; undo and
// redo; save back to the file it came from; a live preview of a real note.
class DesignerWindow : public QDialog
{
    Q_OBJECT
public:
    // Prepares the pages the live preview shows for a template.
    using Preparer = std::function<PreparedReport(const Template&)>;

    // `file` may name no file yet (a new template); `data` gives the fields to pick
    // and the note the preview shows. A file that cannot be read is reported and the
    // designer opens on an empty template.
    DesignerWindow(const QString& file, const DataSets& data, Preparer preparer, QWidget* parent = nullptr);
    ~DesignerWindow() override;

    DesignerDocument* document() const { return m_document; }
    DesignerScene* scene() const { return m_scene; }
    DesignerView* view() const { return m_view; }
    PropertyPanel* properties() const { return m_properties; }
    const QString& fileName() const { return m_file; }
    // The problems CheckTemplate finds, as shown under the preview.
    QString problemsText() const;
    const QImage& previewImage() const { return m_previewImage; }

    // Saves to the file (asking for a name when there is none); false on failure.
    bool save();
    void addObject(ObjectKind kind);
    void deleteSelection();
    void addBand(BandKind kind);
    void deleteSelectedBand();
    // Opens the text dialog on a text object (modal).
    void editText(const ObjectRef& ref);
    // Asks for a picture file and embeds it.
    void choosePicture(const ObjectRef& ref);
    // Inserts a field: into the selected text, or as a new text in the current band.
    void insertField(const QString& expression);
    // Prepares the preview and the check now (normally a moment after each change).
    void updatePreview();

    QToolBar* toolbar = nullptr;
    QAction* actSave = nullptr;
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;
    QAction* actText = nullptr;
    QAction* actLine = nullptr;
    QAction* actRect = nullptr;
    QAction* actPicture = nullptr;
    QAction* actQRCode = nullptr;
    QAction* actDelete = nullptr;
    QAction* actDeleteBand = nullptr;
    QAction* actSnap = nullptr;
    QAction* actPreview = nullptr;
    QMenu* mnuAddBand = nullptr;
    QComboBox* cbZoom = nullptr;
    QTreeWidget* tvFields = nullptr;
    QLabel* lblPreview = nullptr;
    QLabel* lblProblems = nullptr;
    QLabel* lblStatus = nullptr;

public Q_SLOTS:
    // Closing (Esc, the close box) offers to save a changed template first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void selectionChanged();
    void documentChanged();
    void fillAddBandMenu();
    void showPreviewWindow();
    void updateTitle();

    QString m_file;
    DataSets m_data;
    Preparer m_preparer;
    DesignerDocument* m_document = nullptr;
    DesignerScene* m_scene = nullptr;
    DesignerView* m_view = nullptr;
    PropertyPanel* m_properties = nullptr;
    QTimer* m_previewTimer = nullptr;
    QImage m_previewImage;
    QStringList m_problems;
    bool m_fitted = false;
};

} // namespace Report
