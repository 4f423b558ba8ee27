#pragma once
#include "masterdata/namelistwindow.h"

// "产品单位": the names of tb_ProductUnit.
class TfrmProductUnit : public NameListWindow
{
    Q_OBJECT
public:
    explicit TfrmProductUnit(QWidget* parent = nullptr);
};
