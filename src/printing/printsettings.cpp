/*
 * Reads and writes the settings printing depends on: the page content in row id = 1 of
 * tb_PrintSetting through ADOHelper, and the copy settings and per-template printer choices in
 * Config.ini through IniHelper. Loading the copy settings checks the font floor and the no-price
 * copy list, and falls back to a default when a value is unreadable or out of range, so a mistyped
 * value does not reach the print. LogoRefusal and TrimText are separate helpers for values the
 * print path uses.
 */
#include "printing/printsettings.h"

#include "core/adohelper.h"
#include "core/inihelper.h"
#include "core/money.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Printing {

QString LogoRefusal(const QString& path)
{
    const QFileInfo info(path);
    // A path that names no file, or names a folder, is not refused here; only an existing file
    // larger than kMaxLogoBytes is. The size in the message is kMaxLogoBytes in whole megabytes,
    // which is 20 for the current limit.
    if (path.isEmpty() || !info.isFile() || info.size() <= kMaxLogoBytes)
        return QString();
    return QStringLiteral("Logo 图片“%1”超过 %2 MB，不能使用。请选择较小的图片。")
        .arg(QDir::toNativeSeparators(path))
        .arg(kMaxLogoBytes / (1024 * 1024));
}

namespace {
const QString kMain = QStringLiteral("Main");
}

bool LoadPageContent(PageContent* content)
{
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, ADOHelper::Lines({QStringLiteral(" select * "), QStringLiteral(" from tb_PrintSetting "),
                                                       QStringLiteral(" where id = 1")})))
        return false;
    // Rewinds before next() so the first row is read whatever position GetQuery left the cursor
    // at; a result with no row gives false and leaves content untouched.
    query.seek(QSql::BeforeFirstRow);
    if (!query.next())
        return false;
    content->logo = query.value(QStringLiteral("Logo")).toString();
    content->deliveryTitle = query.value(QStringLiteral("DeliveryTitle")).toString();
    content->bottomRemark = query.value(QStringLiteral("BottomRemark")).toString();
    return true;
}

bool SavePageContent(const PageContent& content)
{
    // The three values bind to the ? placeholders by position, so their order must match Logo,
    // DeliveryTitle and BottomRemark in the statement.
    return ADOHelper::ExecSql(ADOHelper::Lines({QStringLiteral(" update tb_PrintSetting set "), QStringLiteral(" Logo =?"),
                                                QStringLiteral(",DeliveryTitle =?"), QStringLiteral(",BottomRemark =?"),
                                                QStringLiteral(" where id = 1 ")}),
                              {content.logo, content.deliveryTitle, content.bottomRemark});
}

int CopySettings::copyCount() const
{
    bool ok = false;
    // Example: " 3 " gives 3, while "0", "-2", "" and "abc" all give 1.
    const int n = printCopies.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 1;
}

QStringList CopySettings::labels() const
{
    // Index i of labels() matches index i of copyNumbers(), because both lists start with the
    // first copy and grow under the same two flags.
    QStringList list{lian1};
    if (isLian2)
        list << lian2;
    if (isLian3)
        list << lian3;
    return list;
}

QList<int> CopySettings::copyNumbers() const
{
    QList<int> numbers{1};
    if (isLian2)
        numbers << 2;
    if (isLian3)
        numbers << 3;
    return numbers;
}

CopySettings LoadCopySettings()
{
    CopySettings s;
    s.printCopies = IniHelper::ReadString(kMain, QStringLiteral("PrintCopies"), QStringLiteral("1"));
    s.isPortrait = IniHelper::ReadBool(kMain, QStringLiteral("isPortrait"), true);
    s.isLian2 = IniHelper::ReadBool(kMain, QStringLiteral("isLian2"), false);
    s.isLian3 = IniHelper::ReadBool(kMain, QStringLiteral("isLian3"), false);
    s.lian1 = IniHelper::ReadString(kMain, QStringLiteral("Lian1"), QStringLiteral("① 存根联"));
    s.lian2 = IniHelper::ReadString(kMain, QStringLiteral("Lian2"), QStringLiteral("② 客户联"));
    s.lian3 = IniHelper::ReadString(kMain, QStringLiteral("Lian3"), QStringLiteral("③ 财务联"));
    bool ok = false;
    // The floor is stored as text and parsed here: "8.5" gives 8.5, while "3", "20" or "x" fail
    // the range or the parse and give 7.
    const double floor = IniHelper::ReadString(kMain, QStringLiteral("MinFontSize"), QStringLiteral("7")).trimmed().toDouble(&ok);
    // A floor outside what type can be is a typing slip: the usual one holds.
    s.minFontSize = ok && floor >= kMinFontSizeLow && floor <= kMinFontSizeHigh ? floor : 7;
    // NoPriceCopies is a comma list. "2, 3,3,5" yields [2, 3], dropping the duplicate and the
    // out-of-range 5, and the order is kept as written. An empty value splits into one empty part,
    // which fails toInt and leaves the list empty.
    for (const QString& part : IniHelper::ReadString(kMain, QStringLiteral("NoPriceCopies"), QString()).split(QLatin1Char(','))) {
        const int copy = part.trimmed().toInt(&ok);
        if (ok && copy >= 1 && copy <= 3 && !s.noPriceCopies.contains(copy))
            s.noPriceCopies << copy;
    }
    // financialCapitals comes from MyHelper::ConfiguredCapitalStyle rather than from a key read in
    // this function; SaveCopySettings writes it back as CapitalStyle.
    s.financialCapitals = MyHelper::ConfiguredCapitalStyle() == MyHelper::CapitalStyle::Financial;
    s.printQRCode = IniHelper::ReadBool(kMain, QStringLiteral("PrintQRCode"), false);
    return s;
}

void SaveCopySettings(const CopySettings& s)
{
    IniHelper::WriteBool(kMain, QStringLiteral("isPortrait"), s.isPortrait);
    IniHelper::WriteString(kMain, QStringLiteral("PrintCopies"), s.printCopies);
    IniHelper::WriteBool(kMain, QStringLiteral("isLian2"), s.isLian2);
    IniHelper::WriteBool(kMain, QStringLiteral("isLian3"), s.isLian3);
    IniHelper::WriteString(kMain, QStringLiteral("Lian1"), s.lian1);
    IniHelper::WriteString(kMain, QStringLiteral("Lian2"), s.lian2);
    IniHelper::WriteString(kMain, QStringLiteral("Lian3"), s.lian3);
    IniHelper::WriteString(kMain, QStringLiteral("MinFontSize"), QString::number(s.minFontSize));
    // Written as comma-joined numbers, such as "2,3", which the parse in LoadCopySettings reads
    // back unchanged.
    QStringList copies;
    for (int copy : s.noPriceCopies)
        copies << QString::number(copy);
    IniHelper::WriteString(kMain, QStringLiteral("NoPriceCopies"), copies.join(QLatin1Char(',')));
    IniHelper::WriteString(kMain, QStringLiteral("CapitalStyle"),
                           s.financialCapitals ? MyHelper::kCapitalStyleFinancial : MyHelper::kCapitalStylePerPlace);
    IniHelper::WriteBool(kMain, QStringLiteral("PrintQRCode"), s.printQRCode);
}

namespace {
const QString kTemplatePrinter = QStringLiteral("TemplatePrinter");
}

QString RememberedPrinter(const QString& templateName)
{
    // An empty template name has no key, so nothing is read or written for it, and RememberPrinter
    // reports false.
    if (templateName.isEmpty())
        return QString();
    return IniHelper::ReadString(kTemplatePrinter, IniHelper::KeyFor(templateName), QString());
}

bool RememberPrinter(const QString& templateName, const QString& printerName)
{
    if (templateName.isEmpty())
        return false;
    return IniHelper::WriteString(kTemplatePrinter, IniHelper::KeyFor(templateName), printerName);
}

QString TrimText(const QString& text)
{
    int begin = 0;
    int end = int(text.size());
    // Every character up to U+0020 counts as blank: space, tab, CR, LF and the other C0 controls.
    // "\t ab \r\n" gives "ab", and a string of blanks alone gives an empty string. U+00A0 and the
    // full-width space are kept.
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace Printing
