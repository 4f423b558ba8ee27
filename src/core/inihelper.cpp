#include "core/inihelper.h"

#include "core/datapaths.h"
#include "core/filereplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>
#include <QThread>
// Values are UTF-8 bytes throughout: no character conversion is needed.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

namespace {

// The file is read as raw bytes so a missing file is simply empty, and replaced whole
// (FileReplace), so it is never missing or half written, even with two copies running.
// The file as UTF-8. One saved by an editor of Chinese Windows in the system's code page
// is not valid UTF-8: it is read as GB18030 (and is written back as UTF-8).
QByteArray utf8Text(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return bytes;
    QStringDecoder gb("GB18030");
    return gb.isValid() ? QString(gb.decode(bytes)).toUtf8() : bytes;
}

bool load(CSimpleIniA& ini, const QString& path)
{
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    // A file being replaced by another writer can look missing to a lookup that races
    // the rename (seen on Linux with two writers). Taken for absent, a write would then
    // start from nothing and drop every other key: look again before believing it.
    for (int attempt = 0;; ++attempt) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = utf8Text(file.readAll());
            return ini.LoadData(bytes.constData(), size_t(bytes.size())) >= 0;
        }
        if (QFileInfo::exists(path) && attempt >= 3)
            return false; // there, but not readable
        if (attempt >= 20)
            return !QFileInfo::exists(path);
        QThread::usleep(500);
    }
}

// Writers of this process take turns, so two windows writing keys at once both keep
// theirs. Between processes the last write wins.
QMutex& writeTurn()
{
    static QMutex mutex;
    return mutex;
}

bool save(const CSimpleIniA& ini, const QString& path)
{
    std::string out;
    if (ini.Save(out) < 0)
        return false;
    return FileReplace::WriteWhole(path, QByteArray(out.data(), qsizetype(out.size())));
}

bool readRaw(const QString& section, const QString& key, const QString& fileName, QString* value)
{
    CSimpleIniA ini;
    if (!load(ini, IniHelper::ResolveFile(fileName)))
        return false;
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    const char* raw = ini.GetValue(s.constData(), k.constData(), nullptr);
    if (!raw)
        return false;
    *value = QString::fromUtf8(raw);
    return true;
}

bool parseInteger(const QString& text, int* value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

} // namespace

namespace IniHelper {

QString ResolveFile(const QString& fileName)
{
    if (fileName == kDefaultFile)
        return DataPaths::ConfigFile();
    return fileName;
}

bool ParseBoolText(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    int number = 0;
    if (parseInteger(t, &number)) {
        *ok = true;
        return number != 0;
    }
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        *ok = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        *ok = true;
        return false;
    }
    *ok = false;
    return false;
}

QString ReadString(const QString& section, const QString& key, const QString& defaultValue,
                   const QString& fileName)
{
    try {
        QString value;
        return readRaw(section, key, fileName, &value) ? value : defaultValue;
    } catch (...) {
        return QString();
    }
}

int ReadInteger(const QString& section, const QString& key, int defaultValue, const QString& fileName)
{
    try {
        QString text;
        if (!readRaw(section, key, fileName, &text))
            return defaultValue;
        int value = 0;
        return parseInteger(text, &value) ? value : defaultValue;
    } catch (...) {
        return -1;
    }
}

bool ReadBool(const QString& section, const QString& key, bool defaultValue, const QString& fileName)
{
    try {
        QString text;
        if (!readRaw(section, key, fileName, &text))
            return defaultValue;
        int value = 0;
        return parseInteger(text, &value) ? value != 0 : defaultValue;
    } catch (...) {
        return false;
    }
}

bool WriteString(const QString& section, const QString& key, const QString& value, const QString& fileName)
{
    try {
        const QString path = ResolveFile(fileName);
        QMutexLocker turn(&writeTurn());
        if (!QFileInfo(path).absoluteDir().exists())
            return false;
        CSimpleIniA ini;
        if (!load(ini, path))
            return false;
        const QByteArray s = section.toUtf8();
        const QByteArray k = key.toUtf8();
        const QByteArray v = value.toUtf8();
        if (ini.SetValue(s.constData(), k.constData(), v.constData()) < 0)
            return false;
        return save(ini, path);
    } catch (...) {
        return false;
    }
}

bool WriteInteger(const QString& section, const QString& key, int value, const QString& fileName)
{
    return WriteString(section, key, QString::number(value), fileName);
}

bool WriteBool(const QString& section, const QString& key, bool value, const QString& fileName)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), fileName);
}

QString KeyFor(const QString& name)
{
    QString key;
    for (const QChar c : name) {
        if (c == QLatin1Char('%') || c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']')
            || c == QLatin1Char(';') || c == QLatin1Char('#') || c.unicode() < 0x20)
            key += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            key += c;
    }
    if (key.startsWith(QLatin1Char(' ')))
        key.replace(0, 1, QStringLiteral("%20"));
    if (key.endsWith(QLatin1Char(' ')))
        key.replace(key.size() - 1, 1, QStringLiteral("%20"));
    return key;
}

} // namespace IniHelper
