/*
 * ConsoleLexicons.h: the two lexicons of the console language, shared by
 * every console: 0 reads the text language of database sources and command
 * lines, 1 reads CSV tables.
 * They are built on first use (from the main thread) and live until
 * FreeLexicons; scanners started on a lexicon must be gone before it is freed.
 */
#pragma once

#include "engine/db/console/PatternLexer.h"

namespace vorn {

// Lexicon 0 or 1, built on first use; null for any other index.
CLexicon* GetLexicon(int index);

// Deletes both lexicons; the next GetLexicon builds them afresh.
void FreeLexicons();

// Adds the rules shared by the text language (variant 0) and the CSV cells
// (variant 1) to the group being built in the lexicon of the same index.
void AddLanguageRules(int variant);

} // namespace vorn
