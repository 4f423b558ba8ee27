#pragma once
#include "printing/report/expression.h"

#include <QString>

class QWidget;

namespace Report {
class DesignerWindow;
}

namespace Printing {

// Opens the designer on Data/Template/<name>.tpl, window-modal over the parent. A
// name that names no file opens an empty template; an empty name asks for a file name
// when saving. The window deletes itself when closed.
Report::DesignerWindow* OpenTemplateDesigner(QWidget* parent, const QString& templateName);

} // namespace Printing
