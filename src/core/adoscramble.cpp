/*
 * Reads the settings that supply a database password and a scramble key, and reverses or applies a
 * reversible text scramble. The scrambled form is a two-digit hex start offset followed by one hex
 * pair per character. Each character is shifted up by the previous output byte (the start offset
 * first, with a wrap at 255), then XORed with the next key character, cycling through the key.
 * DecryptString and EncryptString are exact inverses for characters 1 to 255.
 */
#include "core/adohelper.h"

#include "core/datafolder.h"

// The reversible scramble older builds kept secrets in, and the settings holding the
// keys: still read, so a Config.ini an older build wrote keeps working.
namespace ADOHelper {

QString DatabasePassword()
{
    // The third argument is what is returned when Config.ini has no such entry.
    return IniHelper::ReadString(QStringLiteral("Main"), QStringLiteral("DatabasePassword"),
                                 QStringLiteral("wl*20160"));
}

QString DefaultKey()
{
    return IniHelper::ReadString(QStringLiteral("Main"), QStringLiteral("DecryptKey"),
                                 QStringLiteral("WoLanPiaoBao1"));
}

// Returns false and reports the cause when the text is too short, the key is empty or a pair is
// not hex; plain is written only on success.
bool DecryptString(const QString& text, const QString& key, QString& plain)
{
    // Exactly two hex digits: toInt(…, 16) alone also takes " 1", "+1" and "-1".
    auto hexPair = [&](int pos, bool* ok) {
        const QString pair = text.mid(pos, 2);
        auto isHex = [](QChar c) {
            return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        };
        *ok = pair.size() == 2 && isHex(pair.at(0)) && isHex(pair.at(1));
        return *ok ? pair.toInt(nullptr, 16) : 0;
    };
    if (text.length() < 3 || key.isEmpty()) {
        ReportError(QStringLiteral("DecryptString"), QStringLiteral("EConvertError"),
                    QStringLiteral("'%1' is not a valid scrambled text").arg(text));
        return false;
    }
    bool ok = false;
    // The first pair is the start offset, not a character.
    int offset = hexPair(0, &ok);
    if (!ok) {
        ReportError(QStringLiteral("DecryptString"), QStringLiteral("EConvertError"),
                    QStringLiteral("'%1' is not a valid integer value").arg(text.mid(0, 2)));
        return false;
    }
    QString result;
    int keyPos = 0;
    for (int pos = 2; pos + 1 < text.length(); pos += 2) {
        const int v = hexPair(pos, &ok);
        if (!ok) {
            ReportError(QStringLiteral("DecryptString"), QStringLiteral("EConvertError"),
                        QStringLiteral("'%1' is not a valid integer value").arg(text.mid(pos, 2)));
            return false;
        }
        // This undoes the encoder's shift. For example, with key "a" (97) and text "1030": offset
        // 0x10 = 16, v = 0x30 = 48, 48 ^ 97 = 81, and 81 > 16, so t = 65 ('A').
        int t = v ^ key.at(keyPos).unicode();
        if (t <= offset)
            t = t + 255 - offset;
        else
            t = t - offset;
        result += QChar(t);
        // The next character is shifted by this scrambled byte, not by the decoded one.
        offset = v;
        keyPos = (keyPos + 1) % key.length();
    }
    plain = result;
    return true;
}

QString EncryptString(const QString& plain, const QString& key, int startOffset)
{
    // An empty key, or a start offset that two hex digits cannot hold, gives an empty string.
    if (key.isEmpty() || startOffset < 0 || startOffset > 255)
        return QString();
    QString text = QStringLiteral("%1").arg(startOffset, 2, 16, QLatin1Char('0')).toUpper();
    int offset = startOffset;
    int keyPos = 0;
    for (QChar c : plain) {
        const int t = c.unicode();
        // Only characters 1 to 255 fit one byte. Any other character makes the whole result empty.
        if (t < 1 || t > 255)
            return QString();
        const int x = t + offset <= 255 ? t + offset : t + offset - 255;
        const int v = x ^ key.at(keyPos).unicode();
        // A key character above 255 can push the XOR past one byte. That also gives an empty
        // result.
        if (v > 255)
            return QString();
        text += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
        offset = v;
        keyPos = (keyPos + 1) % key.length();
    }
    return text;
}

} // namespace ADOHelper
