/*
 * AtlasWriter.h: the generator's raster step: draws every glyph of the ten
 * fonts into a box of exactly its row's size and packs the boxes into atlas
 * pages, each a PNG with its plate file ("TLPB" version 4, box names = entry
 * names). Packing and drawing depend only on the table, so two runs write
 * identical files.
 */
#pragma once

#include "tools/fontgen/FontTable.h"

namespace fontgen {

// Writes "fonts_<n>.png" and "fonts_<n>.plate" into dir; pages holds the
// number written.
bool WriteAtlas(const std::vector<SFont>& fonts, const std::string& dir, int& pages, std::string& error);

} // namespace fontgen
