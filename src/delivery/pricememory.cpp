#include "delivery/pricememory.h"

#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/lastprices.h"
#include "core/money.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
const QString kMain = QStringLiteral("Main");
}

namespace PriceMemory {

QString Key(const QString& product) { return LastPrices::Key(product); }

Prices LastPrices(const QString& customer)
{
    // A read by key of the customer's rows, kept with every note (core/lastprices): the
    // busiest customer's history is never walked here.
    Prices prices;
    LastPrices::Read(ADOHelper::Database(), customer, &prices);
    return prices;
}

struct Reader::Read {
    QString customer;
    Prices prices;
    // Cleared when the reader goes, so a landing still queued finds nobody to tell.
    std::shared_ptr<Reader*> owner;
};

Reader::Reader(std::function<void(const Prices&)> onLanded) : m_onLanded(std::move(onLanded)) {}

Reader::~Reader()
{
    if (m_read)
        *m_read->owner = nullptr;
    if (m_thread.joinable())
        m_thread.join();
}

void Reader::request(const QString& customer)
{
    m_wanted = customer.trimmed();
    if (m_thread.joinable()) {
        m_again = true; // read when the one under way lands
        return;
    }
    start();
}

void Reader::start()
{
    m_again = false;
    if (m_wanted.isEmpty()) {
        m_onLanded(Prices());
        return;
    }
    if (m_read)
        *m_read->owner = nullptr;
    auto read = std::make_shared<Read>();
    read->customer = m_wanted;
    read->owner = std::make_shared<Reader*>(this);
    m_read = read;
    m_thread = std::thread([read] {
        QString error;
        // A failed read shows no last prices; picking and saving go on as before.
        if (!ADOHelper::ReadAside(
                "prices", [&](QSqlDatabase db, QString*) { return LastPrices::Read(db, read->customer, &read->prices); },
                &error))
            read->prices.clear();
        const std::shared_ptr<Reader*> owner = read->owner;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner] {
                if (*owner)
                    (*owner)->landed(false);
            },
            Qt::QueuedConnection);
    });
}

void Reader::landed(bool wait)
{
    while (m_thread.joinable()) {
        m_thread.join();
        const std::shared_ptr<Read> read = m_read;
        if (!m_again && read && read->customer == m_wanted) {
            m_onLanded(read->prices);
            return;
        }
        start(); // the customer changed meanwhile
        if (!wait)
            return;
    }
    if (m_again)
        start();
}

void Reader::settle() { landed(true); }

bool RememberPrices() { return IniHelper::ReadInteger(kMain, QStringLiteral("RememberPrices"), 1) != 0; }

void SetRememberPrices(bool on) { IniHelper::WriteInteger(kMain, QStringLiteral("RememberPrices"), on ? 1 : 0); }

int WarnPercent() { return std::max(0, IniHelper::ReadInteger(kMain, QStringLiteral("PriceWarnPercent"), 20)); }

void SetWarnPercent(int percent) { IniHelper::WriteInteger(kMain, QStringLiteral("PriceWarnPercent"), std::max(0, percent)); }

bool Strays(const QString& price, const QString& last, int percent)
{
    if (percent <= 0)
        return false;
    qint64 now = 0, before = 0;
    if (Money::ParseFen(price, &now) != Money::Status::Ok || Money::ParseFen(last, &before) != Money::Status::Ok
        || before == 0)
        return false;
    // |now - before| / |before| > percent / 100, in whole fen: no rounding at the edge.
    const qint64 difference = now > before ? now - before : before - now;
    const qint64 base = before < 0 ? -before : before;
    return difference * 100 > base * percent;
}

} // namespace PriceMemory
