/*
 * Declares the property panel widget with its editors as public members, two signals for the text
 * and picture requests it leaves to the receiver, and the private state that ties the one shared
 * form to a single target.
 */
#pragma once
#include "printing/report/designerdocument.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace Report {

// The properties of what is selected in the designer: an object (position, size, font,
// alignment, frame, format, picture), a band (height, dataset, rows per page) or, with
// nothing selected, the page (paper, margins, default font). Each edit is one undo step.
class PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    PropertyPanel(DesignerDocument* document, QWidget* parent = nullptr);

    void showObject(const ObjectRef& ref);
    void showBand(int band);
    void showPage();
    // Shows what is current again, after the document changed.
    void refresh();

    // Each editor is created in the constructor with the panel as parent, so these are null only
    // before then.
    QLabel* lblTitle = nullptr;
    QLineEdit* edtName = nullptr;
    QDoubleSpinBox* edtX = nullptr;
    QDoubleSpinBox* edtY = nullptr;
    QDoubleSpinBox* edtWidth = nullptr;
    QDoubleSpinBox* edtHeight = nullptr;
    QLineEdit* edtText = nullptr;
    QPushButton* btnEditText = nullptr;
    QComboBox* cbFont = nullptr;
    QDoubleSpinBox* edtFontSize = nullptr;
    QCheckBox* chkBold = nullptr;
    QCheckBox* chkItalic = nullptr;
    QCheckBox* chkUnderline = nullptr;
    QComboBox* cbAlign = nullptr;
    QComboBox* cbVAlign = nullptr;
    QCheckBox* chkWrap = nullptr;
    QComboBox* cbRotation = nullptr;
    QComboBox* cbFormat = nullptr;
    QCheckBox* chkFrameLeft = nullptr;
    QCheckBox* chkFrameTop = nullptr;
    QCheckBox* chkFrameRight = nullptr;
    QCheckBox* chkFrameBottom = nullptr;
    QDoubleSpinBox* edtLineWidth = nullptr;
    QCheckBox* chkKeepAspect = nullptr;
    QPushButton* btnPicture = nullptr;
    QPushButton* btnClearPicture = nullptr;
    // Band
    QDoubleSpinBox* edtBandHeight = nullptr;
    QComboBox* cbDataset = nullptr;
    QSpinBox* edtRowsPerPage = nullptr;
    // Page
    QComboBox* cbPaperPreset = nullptr;
    QDoubleSpinBox* edtPaperWidth = nullptr;
    QDoubleSpinBox* edtPaperHeight = nullptr;
    QDoubleSpinBox* edtMarginLeft = nullptr;
    QDoubleSpinBox* edtMarginTop = nullptr;
    QDoubleSpinBox* edtMarginRight = nullptr;
    QDoubleSpinBox* edtMarginBottom = nullptr;
    QComboBox* cbOrientation = nullptr;
    QComboBox* cbPageFont = nullptr;
    QDoubleSpinBox* edtPageFontSize = nullptr;

Q_SIGNALS:
    // Emitted with the object shown when the text button is clicked; the panel does not edit the
    // text itself.
    void editTextRequested(const Report::ObjectRef& ref);
    void pictureRequested(const Report::ObjectRef& ref);

private:
    // Which target the shared editors belong to; each apply method checks it before writing.
    enum class Showing { Page, Band, Object };
    // The defaults allow negative lengths, down to -1000.
    QDoubleSpinBox* lengthBox(double minimum = -1000, double maximum = 2000);
    QComboBox* fontBox();
    void addRow(const QString& label, QWidget* field, QVector<QWidget*>* group);
    void setRows(const QVector<QWidget*>& rows, bool visible);
    void applyObject();
    void applyBand();
    void applyPage();

    DesignerDocument* m_document;
    QFormLayout* m_form = nullptr;
    Showing m_showing = Showing::Page;
    // Meaningful only while m_showing is Object.
    ObjectRef m_ref;
    // Index into the document's bands; -1 until a band is shown.
    int m_band = -1;
    // Raised while a show method fills editors, so the signals that filling triggers apply
    // nothing.
    bool m_updating = false;
    // Filled by addRow, one group per call; the show methods switch whole groups on or off.
    QVector<QWidget*> m_objectRows, m_contentRows, m_textRows, m_frameRows, m_lineRows, m_pictureRows, m_bandRows, m_detailRows,
        m_pageRows;
};

} // namespace Report
