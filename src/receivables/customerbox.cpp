/*
 * Holds the helpers the receivables windows share for the customer combo and for amount text.
 * Make's combo hands the typed text to Receivables::CustomerByCode when editing ends.
 */
#include "receivables/customerbox.h"

#include "core/money.h"
#include "receivables/receivables.h"

#include <QComboBox>
#include <QLineEdit>

namespace CustomerBox {

void Fill(QComboBox* box, bool withEmpty)
{
    const QString current = box->currentText();
    box->clear();
    if (withEmpty)
        box->addItem(QString());
    box->addItems(Receivables::CustomerNames());
    // Putting the saved text back keeps what the user typed or picked across a refill.
    box->setCurrentText(current);
}

QString ByCode(const QString& typed) { return Receivables::CustomerByCode(typed); }

QComboBox* Make(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(220);
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box, [box] {
        const QString name = ByCode(box->currentText());
        // The text is set only when it changed, so an unmatched name is left exactly as typed.
        if (name != box->currentText())
            box->setCurrentText(name);
    });
    return box;
}

QString FenText(qint64 fen) { return Money::FormatFen(fen); }

} // namespace CustomerBox
