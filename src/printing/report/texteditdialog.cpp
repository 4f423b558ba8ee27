/*
 * Builds a dialog for editing a text object's content and display format. It has a plain-text
 * editor, a tree of the datasets' fields and the page variables, and an editable format combo.
 * Each insertable tree item carries its bracketed expression under kExpressionRole, and
 * double-clicking it inserts that expression at the editor's cursor. After the dialog closes, the
 * caller reads text(), which gives line ends back as CR LF, and format(), which gives the trimmed
 * combo text.
 */
#include "printing/report/texteditdialog.h"

#include "printing/report/fieldcaptions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace Report {

namespace {
// Data role for the expression an item inserts. Dataset rows and the variables node store nothing
// under it, so double-clicking them inserts nothing.
const int kExpressionRole = Qt::UserRole + 1;
}

QStringList DisplayFormatChoices()
{
    // The empty first entry stands for no format, so an object without a format shows an empty
    // combo.
    return {QString(),
            QStringLiteral("%2.2n"),
            QStringLiteral("%.2f"),
            QStringLiteral("%d"),
            QStringLiteral("%m"),
            QStringLiteral("yyyy年mm月dd日"),
            QStringLiteral("yyyy-mm-dd"),
            QStringLiteral("yyyy-mm-dd hh:nn:ss"),
            QStringLiteral("HH:nn:ss")};
}

TextEditDialog::TextEditDialog(const QString& text, const QString& format, const DataSets& fields, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgTextEdit"));
    setWindowTitle(QStringLiteral("编辑文本"));
    resize(640, 420);

    edtText = new QPlainTextEdit(this);
    edtText->setObjectName(QStringLiteral("edtText"));
    // CR LF becomes LF so the editor shows plain line breaks, and text() turns them back. A lone
    // CR is left as it is.
    edtText->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    tvFields = new QTreeWidget(this);
    tvFields->setObjectName(QStringLiteral("tvFields"));
    tvFields->setHeaderLabel(QStringLiteral("数据字段（双击插入）"));
    for (const DataSet& set : fields.all()) {
        auto* top = new QTreeWidgetItem(tvFields, {DataSetCaption(set.name())});
        top->setToolTip(0, set.name());
        for (const QString& field : set.fields()) {
            auto* item = new QTreeWidgetItem(top, {FieldCaption(set.name(), field)});
            item->setToolTip(0, QStringLiteral("%1.\"%2\"").arg(set.name(), field));
            // For dataset frxDsMain and field CustomerName, this stores
            // [frxDsMain."CustomerName"], the same form the tooltip shows without brackets.
            item->setData(0, kExpressionRole, QStringLiteral("[%1.\"%2\"]").arg(set.name(), field));
        }
    }
    auto* variables = new QTreeWidgetItem(tvFields, {QStringLiteral("系统变量")});
    const QList<QPair<QString, QString>> vars{{QStringLiteral("页码"), QStringLiteral("[Page#]")},
                                              {QStringLiteral("总页数"), QStringLiteral("[TotalPages#]")},
                                              {QStringLiteral("行号"), QStringLiteral("[Line#]")},
                                              {QStringLiteral("打印日期"), QStringLiteral("[Date]")},
                                              {QStringLiteral("打印时间"), QStringLiteral("[Time]")}};
    for (const auto& [title, expression] : vars) {
        // The row shows the caption before the expression, for example "页码 [Page#]". Only the
        // expression is stored for insertion.
        auto* item = new QTreeWidgetItem(variables, {QStringLiteral("%1 %2").arg(title, expression)});
        item->setData(0, kExpressionRole, expression);
    }
    tvFields->expandAll();

    cbFormat = new QComboBox(this);
    cbFormat->setObjectName(QStringLiteral("cbFormat"));
    cbFormat->setEditable(true);
    cbFormat->addItems(DisplayFormatChoices());
    // The combo is editable, so a format that is not in the list still shows as typed.
    cbFormat->setCurrentText(format);
    cbFormat->setToolTip(QStringLiteral("数字：%2.2n 两位小数带千位分隔；日期：yyyy年mm月dd日（mm 为月份，紧跟小时后为分钟）"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("文本内容（[数据集.\"字段\"] 为数据，其余原样打印）："), this), 0, 0);
    layout->addWidget(edtText, 1, 0);
    // The tree spans rows 0 and 1 of column 1, beside the label and the editor. The columns
    // stretch 3 to 2.
    layout->addWidget(tvFields, 0, 1, 2, 1);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(QStringLiteral("显示格式："), this));
    formatRow->addWidget(cbFormat, 1);
    layout->addLayout(formatRow, 2, 0, 1, 2);
    layout->addWidget(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);

    connect(tvFields, &QTreeWidget::itemDoubleClicked, this, &TextEditDialog::tvFieldsDblClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    edtText->setFocus();
}

QString TextEditDialog::text() const
{
    // Lines of a text are kept as CR LF, as the settings' remarks are.
    return edtText->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QString TextEditDialog::format() const
{
    // Trimmed, so blanks typed around a format are dropped. An empty result means no format.
    return cbFormat->currentText().trimmed();
}

void TextEditDialog::insertExpression(const QString& expression)
{
    // insertText replaces any selected text at the cursor.
    edtText->textCursor().insertText(expression);
    edtText->setFocus();
}

void TextEditDialog::tvFieldsDblClick(QTreeWidgetItem* item)
{
    // A null item, or an item with no stored expression, gives an empty string and is ignored.
    const QString expression = item ? item->data(0, kExpressionRole).toString() : QString();
    if (!expression.isEmpty())
        insertExpression(expression);
}

} // namespace Report
