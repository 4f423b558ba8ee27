#include "printing/templatedesign.h"

#include "core/adohelper.h"
#include "printing/printjob.h"
#include "printing/report/designerwindow.h"

#include <QFileInfo>

namespace Printing {

bool LoadDesignerData(Report::DataSets* data)
{
    const QStringList newest = ADOHelper::GetList(ADOHelper::Lines(
        {QStringLiteral(" select DeliveryNO "), QStringLiteral(" from tb_DeliveryMain "), QStringLiteral(" order by ID desc "),
         QStringLiteral(" limit 1 ")}));
    return LoadDeliveryData(newest.isEmpty() ? QString() : newest.first(), data);
}

Report::DesignerWindow* OpenTemplateDesigner(QWidget* parent, const QString& templateName)
{
    Report::DataSets data;
    LoadDesignerData(&data);
    // The preview shows the first copy as it prints, turned as the template is drawn.
    auto preparer = [data](const Report::Template& report) {
        Report::Template copy = report;
        CopySettings settings = LoadCopySettings();
        settings.isLian2 = settings.isLian3 = false;
        settings.isPortrait = copy.pages.isEmpty() || copy.pages.first().orientation == Report::Orientation::Portrait;
        return PrepareCopies(copy, data, settings);
    };
    const QString file = templateName.isEmpty() ? QString() : TemplateFile(templateName);
    auto* designer = new Report::DesignerWindow(file, data, preparer, parent);
    designer->setAttribute(Qt::WA_DeleteOnClose);
    designer->open();
    return designer;
}

} // namespace Printing
