#pragma once
#include "core/lastprices.h"

#include <QHash>
#include <QString>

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
