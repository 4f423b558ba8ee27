#pragma once
#include "masterdata/namelistwindow.h"

// "备注信息": the names of tb_Remark.
class TfrmRemark : public NameListWindow
{
    Q_OBJECT
public:
    explicit TfrmRemark(QWidget* parent = nullptr);
};
