/*
 * A combo box that emits dropDown just before its list opens, so a handler can refill the items
 * first.
 */
#include "delivery/templatecombobox.h"

TemplateComboBox::TemplateComboBox(QWidget* parent)
    : QComboBox(parent)
{
}

void TemplateComboBox::showPopup()
{
    Q_EMIT dropDown();
    QComboBox::showPopup();
}
