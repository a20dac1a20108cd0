/*
 * FixtureMaps.h: the mission units' maps of the fixture writer
 * (tests/tools/make_fixtures.py, "tiles/<name>.tiles"), read into a world's
 * tile map through the level loader's own blob reader. Each map is drawn
 * from world (0, 0); the reader takes its size, sets the bounds to it and
 * rebuilds the distance field. The tests and the benchmarks share one
 * drawing of each map this way.
 */
#pragma once

#include "engine/core/io/MemoryStream.h"
#include "game/world/tilemap/TileMap.h"
#include "tests/TestPaths.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn::test {

struct SFixtureMap {
	const char* name;
	float width;
	float depth;
};

inline constexpr SFixtureMap kFixtureMaps[] = {
	{"l_wall", 40.0f, 40.0f},		   {"thin_wall", 60.0f, 60.0f},	 {"corridor", 14.0f, 12.0f},
	{"open_128", 128.0f, 128.0f},	   {"maze_128", 128.0f, 128.0f}, {"obstacles30_128", 128.0f, 128.0f},
};

// Replaces the map's cells by the named fixture map. False (the map
// emptied) when the file is missing, cut or of another format: run the
// make_fixtures test, or tests/tools/make_fixtures.py <build>/fixtures.
inline bool LoadFixtureMap(CTileMap& map, const char* name) {
	const SFixtureMap* pMap = nullptr;
	for (const SFixtureMap& m : kFixtureMaps)
		if (std::string(m.name) == name)
			pMap = &m;
	map.Clear();
	std::ifstream in(std::string(paths::Fixtures()) + "/tiles/" + name + ".tiles", std::ios::binary);
	const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
	if (!pMap || bytes.empty())
		return false;
	CMemoryStream stream;
	stream.Write(bytes.data(), UI32(bytes.size()));
	if (!stream.Seek(0, SEEK_ORIGIN_START) || !map.ReadBlobStream(&stream, &CTileMap::SetCellData))
		return false;
	map.SetBounds(0.0f, 0.0f, pMap->width, pMap->depth);
	map.RebuildDistanceField();
	return true;
}

} // namespace vorn::test
