#pragma once
#include "core/adohelper.h"
#include "core/schema.h"

#include <QTemporaryDir>
#include <QTest>

// A fresh Data folder made by the program's own code, removed with the fixture.
class TestDataFolder
{
public:
    TestDataFolder()
    {
        QString error;
        m_ok = m_dir.isValid() && Schema::PrepareDataFolder(m_dir.filePath(QStringLiteral("Data")), &error);
        if (!m_ok)
            qWarning("test data folder: %s", qPrintable(error));
    }
    ~TestDataFolder() { ADOHelper::Close(); }
    bool ok() const { return m_ok; }
    QString path() const { return m_dir.filePath(QStringLiteral("Data")); }
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};
