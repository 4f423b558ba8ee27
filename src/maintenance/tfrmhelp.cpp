/*
 * Builds the usage-notes window: one plain-text label with the fixed help text in a larger font,
 * laid out with 10-pixel margins. A left click released inside the window hides it, and any other
 * release goes to SecondaryWindow.
 */
#include "maintenance/tfrmhelp.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

TfrmHelp::TfrmHelp(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("使用说明"));
    resize(444, 269);

    lblMsg = new QLabel(HelpText(), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg->setTextFormat(Qt::PlainText);
    QFont font = lblMsg->font();
    // Scales the label's own point size by 1.2, so 9 pt becomes 10.8 pt.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    lblMsg->setFont(font);
    // A click on the text is a click on the window.
    lblMsg->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(lblMsg);
}

QString TfrmHelp::HelpText()
{
    return QStringLiteral("1、普通用户\n"
                          "     只能添加送货单，不能修改和删除\n"
                          "\n"
                          "2、管理员用户\n"
                          "   （1）拥有管理用户帐号的权限\n"
                          "   （2）可以进行还原数据库操作  \n"
                          "   （3）可以添加、修改、删除送货单 ");
}

void TfrmHelp::FormClick() { hide(); }

void TfrmHelp::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must land inside the window, so pressing here and dragging out before releasing
    // does not hide it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        FormClick();
        return;
    }
    SecondaryWindow::mouseReleaseEvent(event);
}
