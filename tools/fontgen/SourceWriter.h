/*
 * SourceWriter.h: the generator's table step: writes the generated font
 * classes (engine/draw/fonts) and the CJK code list (data/fonts) from the
 * font table. Output depends on nothing but the table, so two runs write the
 * same bytes and a test can compare them with what is committed.
 */
#pragma once

#include "tools/fontgen/FontTable.h"

namespace fontgen {

// False, with the file named in error, when a file cannot be written.
bool WriteSources(const std::vector<SFont>& fonts, const std::string& fontsDir, const std::string& codesFile,
				  std::string& error);

} // namespace fontgen
