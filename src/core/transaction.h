#pragma once
#include <QString>

// All or nothing: work done between construction and commit() is undone when the
// object goes out of scope without a successful commit().
class Transaction
{
public:
    enum Mode { Read, Write };
    // A Write transaction takes the database's write lock at once (see DbEngine), and
    // refuses to begin on an embedded file that was replaced under this process.
    explicit Transaction(Mode mode = Read);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();
    QString errorText() const { return m_error; }

private:
    bool m_active = false;
    QString m_error;
};
