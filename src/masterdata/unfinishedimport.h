#pragma once

// At start, after signing in: each import that ended without finishing is named (file,
// time, user, rows stored) and the user chooses to undo it (its rows are deleted) or to
// keep what it stored. The outcome is told either way.
namespace UnfinishedImport {
void Offer();
}
