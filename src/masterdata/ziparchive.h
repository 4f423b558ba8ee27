#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

// The parts of a zipped workbook (.xlsx, .ods), read from memory. Every part is checked
// against WorkbookLimits::kMaxPartBytes before and while it is inflated: the size the
// directory declares is not trusted alone.
class ZipArchive
{
public:
    enum class Result { Ok, Missing, Damaged, TooLarge };

    // False when the bytes hold no readable zip directory; *error says why.
    bool open(const QByteArray& bytes, QString* error);
    bool contains(const QString& name) const { return find(name) >= 0; }
    // On Damaged *error says why; on TooLarge nothing more needs saying.
    Result read(const QString& name, QByteArray* out, QString* error) const;
    // Whether a part declares more than the limit, before anything is inflated.
    bool declaresTooMuch() const;

private:
    struct Entry {
        QString name;
        int method = 0;
        quint64 compressedSize = 0;
        quint64 size = 0;
        quint64 localOffset = 0;
    };
    int find(const QString& name) const;

    QByteArray m_bytes;
    QVector<Entry> m_entries;
};
