#pragma once
#include "core/lastprices.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <thread>

// What a customer paid last for each product: shown in the product picker beside the
// list price, used instead of it when a product is picked, and a quiet mark on a line
// whose price strays from it. Read when the note's customer changes: one read by key.
namespace PriceMemory {

using Last = LastPrices::Last; // price: two-decimal text; date: "yyyy-MM-dd" of that note
using Prices = LastPrices::Prices; // by Key(product)

// A product name as the memory matches it: blanks around removed, letters folded.
QString Key(const QString& product);

// The customer's last price of every product on its notes (voided notes left out):
// the line of the latest note by delivery date, the last such line when a note holds
// the product twice. Empty for an empty name.
Prices LastPrices(const QString& customer);

// The same read off the window's thread, on a connection of its own: a busy customer
// has bought tens of thousands of products, and their reading would stop the window
// when the customer is picked. The latest request wins; what lands for an earlier one is
// dropped. onLanded runs on the window's thread with the customer's prices.
class Reader
{
public:
    explicit Reader(std::function<void(const Prices&)> onLanded);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    // Reads the customer's prices; an empty name lands nothing to read at once.
    void request(const QString& customer);
    // Where the prices are needed now (a product picked, a code scanned): waits for the
    // reading of the latest request and lands it. Nothing to wait for: returns at once.
    void settle();
    bool pending() const { return m_thread.joinable() || m_again; }

private:
    struct Read;
    void start();
    void landed(bool wait);

    std::function<void(const Prices&)> m_onLanded;
    QString m_wanted;
    std::shared_ptr<Read> m_read;
    std::thread m_thread;
    bool m_again = false; // asked for another customer while a reading ran
};

// Config.ini [Main]: RememberPrices (1: a pick fills the customer's last price; 0: the
// list price) and PriceWarnPercent (a typed price further than this from the last one
// is marked; 0 marks nothing). Defaults 1 and 20.
bool RememberPrices();
void SetRememberPrices(bool on);
int WarnPercent();
void SetWarnPercent(int percent);

// True when the price differs from the last price by more than percent of the last
// price (exact decimals; texts that are no numbers, and a last price of 0, never warn).
bool Strays(const QString& price, const QString& last, int percent);

} // namespace PriceMemory
