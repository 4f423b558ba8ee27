#pragma once
#include "printing/report/preparedreport.h"

#include <QDate>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

// A note for the customer's phone: one labelled copy as PNG pages (and a PDF), named
// after the customer, the number and the date, ready to send through a chat.
namespace Printing {

constexpr int kDefaultSendDpi = 150;
constexpr int kMinSendDpi = 50;
constexpr int kMaxSendDpi = 600;

struct SendRequest {
    QString deliveryNo;
    QString templateName;
    int copy = 2;                 // 1-3: which labelled copy (default 客户联)
    int dpi = kDefaultSendDpi;
    QString folder;
    bool pdf = true;              // a PDF beside the pictures
};

struct SendResult {
    QStringList pictures;         // one PNG per page, in page order
    QString pdf;                  // empty when none was asked for
    QImage firstPage;             // for the clipboard
};

// "客户名称_单号_日期" with every character a file name cannot hold (\ / : * ? " < > |,
// control characters) replaced by "_", so no customer name can point elsewhere.
QString SendFileStem(const QString& customerName, const QString& deliveryNo, const QDate& deliveryDate);
// Any text as a file name with those characters replaced, at most 120 bytes in UTF-8,
// cut between characters.
QString SafeFileName(const QString& name);
// stem + ending, or stem_2 + ending, stem_3 …: a name not yet in `taken` (compared
// without letter case), which it is added to. For many files written into one folder
// from names that a file name cannot tell apart (五金/建材, 五金:建材, 五金_建材).
QString UniqueFileName(const QString& stem, const QString& ending, QSet<QString>* taken);

// The pages of one copy of the note with that copy's label, whichever copies the print
// settings switch on; false with a Chinese reason.
bool PrepareOneCopy(const QString& deliveryNo, const QString& templateName, int copy, Report::PreparedReport* pages,
                    QString* stem, QString* error);

// The page as a picture: white, no transparency, mm × dpi / 25.4 pixels a side.
QImage PagePicture(const Report::PreparedPage& page, int dpi);

// Writes the pictures (stem_1.png, stem_2.png, …) and, when asked, stem.pdf into the
// folder; false with a Chinese reason (nothing half-written is left behind).
bool SendToFolder(const SendRequest& request, SendResult* result, QString* error);

// The folder, copy and resolution last used (Config.ini), for the window.
SendRequest LastSendChoice();
void RememberSendChoice(const SendRequest& request);

} // namespace Printing
