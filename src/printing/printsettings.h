#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What every printed note shares: the page content (logo, title, bottom remark) in
// row id = 1 of tb_PrintSetting, and the copy settings in section Main of Config.ini.
// Both are read at every print; nothing is cached.
namespace Printing {

struct PageContent {
    QString logo;          // path of a picture file; empty for none
    QString deliveryTitle;
    QString bottomRemark;  // lines separated by CR LF
};

// A logo is a small picture; a path naming a huge file must not be read whole at
// every print.
constexpr qint64 kMaxLogoBytes = 20LL * 1024 * 1024;
// Empty when the file may be used as the logo (or is no file at all); otherwise the
// Chinese message that refuses it.
QString LogoRefusal(const QString& path);

// False when the row is missing or the query failed (the data layer reported it).
bool LoadPageContent(PageContent* content);
// Updates row id = 1; true when a row changed. Values are stored as given.
bool SavePageContent(const PageContent& content);

// The range the floor of the type size may be set in, points.
constexpr double kMinFontSizeLow = 4;
constexpr double kMinFontSizeHigh = 12;

struct CopySettings {
    QString printCopies = QStringLiteral("1"); // as typed; see copyCount()
    bool isPortrait = true;
    bool isLian2 = false;
    bool isLian3 = false;
    QString lian1 = QStringLiteral("① 存根联");
    QString lian2 = QStringLiteral("② 客户联");
    QString lian3 = QStringLiteral("③ 财务联");
    // The smallest type any text is set in to fit its box (points); below it text wraps
    // and its band grows instead.
    double minFontSize = 7;
    // Copies (1-based) printed without prices: 单价, 金额, 合计 and the capitals left
    // empty, the ruled form kept; for the warehouse or the driver.
    QList<int> noPriceCopies;
    bool financialCapitals = false; // 金额大写样式 财务 ("肆佰元整") rather than 逐位
    // 打印二维码: the note number's QR code of the standard templates is printed, so a
    // scanner at the 查找 box opens the note again.
    bool printQRCode = false;

    // How many times the set is printed: an empty, non-numeric or non-positive value is 1.
    int copyCount() const;
    // The labels of the copies printed, in paper order: the first always, then the
    // second and third when switched on.
    QStringList labels() const;
    // The numbers (1-3) of those copies, in the same order.
    QList<int> copyNumbers() const;
};

CopySettings LoadCopySettings();
// Writes the keys in a fixed order: isPortrait, PrintCopies, isLian2, isLian3, Lian1-3,
// MinFontSize, NoPriceCopies ("3", "2,3"), CapitalStyle (逐位 or 财务), PrintQRCode.
void SaveCopySettings(const CopySettings& settings);

// The printer a template was last printed on at this workstation (Config.ini, section
// TemplatePrinter, by template name), preselected when it prints again; empty for the
// default printer.
QString RememberedPrinter(const QString& templateName);
// An empty printer name forgets the choice. False when the file cannot be written.
bool RememberPrinter(const QString& templateName, const QString& printerName);

// Leading and trailing blanks and control characters removed.
QString TrimText(const QString& text);

} // namespace Printing
