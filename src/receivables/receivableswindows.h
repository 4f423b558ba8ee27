#pragma once
// The windows of the menu "往来账", one file each: receipts, balances and statements.
#include "receivables/tfrmbalance.h"
#include "receivables/tfrmreceipt.h"
#include "receivables/tfrmstatement.h"
