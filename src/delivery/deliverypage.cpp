#include "delivery/deliverypage.h"

#include <QGroupBox>
#include <QVBoxLayout>

DeliveryPage::DeliveryPage(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* gbAdd = new QGroupBox(QStringLiteral("送货单编辑"), this);
    gbAdd->setObjectName(QStringLiteral("gbAdd"));
    auto* gbList = new QGroupBox(QStringLiteral("送货单总数：0"), this);
    gbList->setObjectName(QStringLiteral("gbList"));
    layout->addWidget(gbAdd, 1);
    layout->addWidget(gbList, 1);
}

void DeliveryPage::FormShow() {}
