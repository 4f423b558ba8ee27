/*
 * Opens the template designer on a template file, together with the designer data loaded here and
 * a preview callback that makes a template into prepared copies under the saved copy settings. The
 * window deletes itself when closed, and the pointer is returned to the caller.
 */
#include "printing/templatedesign.h"

#include "printing/printjob.h"
#include "printing/report/designerwindow.h"

#include <QFileInfo>

namespace Printing {

Report::DesignerWindow* OpenTemplateDesigner(QWidget* parent, const QString& templateName)
{
    Report::DataSets data;
    LoadDesignerData(&data);
    // The preview shows the first copy as it prints, turned as the template is drawn.
    auto preparer = [data](const Report::Template& report) {
        Report::Template copy = report;
        CopySettings settings = LoadCopySettings();
        // Only the first copy is previewed, so the second and third are turned off whatever is
        // saved.
        settings.isLian2 = settings.isLian3 = false;
        settings.isPortrait = copy.pages.isEmpty() || copy.pages.first().orientation == Report::Orientation::Portrait;
        return PrepareCopies(copy, data, settings);
    };
    // An empty name passes an empty path rather than a file path.
    const QString file = templateName.isEmpty() ? QString() : TemplateFile(templateName);
    auto* designer = new Report::DesignerWindow(file, data, preparer, parent);
    designer->setAttribute(Qt::WA_DeleteOnClose);
    designer->open();
    return designer;
}

} // namespace Printing
