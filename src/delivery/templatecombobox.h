#pragma once
#include <QComboBox>

// The template choice: refilled from the template folder each time its list opens.
class TemplateComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TemplateComboBox(QWidget* parent = nullptr);
    void showPopup() override;

Q_SIGNALS:
    void dropDown();
};
