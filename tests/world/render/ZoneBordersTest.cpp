// The zone borders traced from small tile maps: a straight boundary, an
// enclosed zone, raised and sunken cells, a four-zone crossing, the mesh's
// ribbon and curtain vertices, when the lines are dropped, and a map too
// big for 16-bit indices.
#include "engine/platform/Platform.h"
#include "game/world/render/ZoneBorders.h"
#include "game/world/tilemap/TileMap.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::tilemap;

namespace {

// What one cell of a test map gets. The defaults make flat ground of zone 0 without a block, so a
// test names just what it changes.
struct SBorderCellData {
	UI32 zone = 0;
	I16 ground = 0;
	I16 block = 0;
};

// Fills the cells [1, size + 1)^2 from the function of (x - 1, z - 1): with
// size 16 exactly one chunk, so no blank cells of zone 0 border it.
void FillBorderMap(CTileMap& map, int size, const std::function<SBorderCellData(int, int)>& cellAt) {
	for (int x = 0; x < size; ++x)
		for (int z = 0; z < size; ++z) {
			const SBorderCellData fill = cellAt(x, z);
			// The half keeps the point in the middle of a cell, away from the edge between two.
			// Index 0 becomes 1.5, inside the cell from 1 to 2, so world coordinates in the tests
			// are the index plus 1.
			STileCell& cell = map.GetCell(MakeCellKey(float(x) + 1.5f, float(z) + 1.5f));
			cell.m_iFloorHeight = fill.ground;
			cell.m_iBlockHeight = fill.block;
			// The whole flag word is replaced, and the zone is masked before the shift so that a
			// large number cannot spill into neighbouring bits.
			cell.m_uiFlags = (fill.zone & ZONE_MASK) << ZONE_SHIFT;
		}
}

// Lists are indexed by zone. A total equal to one list's count shows that no other zone holds a
// line.
UI32 LineCount(const CZoneBorders& borders) {
	UI32 n = 0;
	for (UI32 i = 0; i < CZoneBorders::LIST_COUNT; ++i)
		n += borders.GetList(i).GetCount();
	return n;
}

// The tolerance is absolute. On the 300-cell map sums of two coordinates pass 512, where
// neighbouring floats lie about 0.00006 apart, so a much smaller value would reject plain
// rounding.
bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

class CBorderLogPlatform : public CPlatform {
public:
	CBorderLogPlatform() : CPlatform(VORN_FIXTURE_DIR, VORN_FIXTURE_DIR) {}
	void LogMessagev(const char* format, va_list args) override {
		char text[512];
		// A message longer than 511 characters is cut here, and the text still ends in a
		// terminator.
		std::vsnprintf(text, sizeof(text), format, args);
		m_Lines.push_back(text);
	}
	std::vector<std::string> m_Lines;
};

// Builds the mesh data on the CPU from copies of the lists. The colours are left as Color4's
// default constructor makes them, so checks on vertex colours depend on that default.
void Geometry(const CZoneBorders& borders, TArray<SZoneBorderVertex>& vertices, TArray<UI16>& indices) {
	TArray<SZoneBorderLine> lists[CZoneBorders::LIST_COUNT];
	for (UI32 i = 0; i < CZoneBorders::LIST_COUNT; ++i)
		lists[i] = borders.GetList(i);
	Color4 ribbon[CZoneBorders::LIST_COUNT], curtain[CZoneBorders::LIST_COUNT];
	CZoneBorders::BuildGeometry(lists, ribbon, curtain, vertices, indices);
}

} // namespace

TEST(ZoneBorders, AStraightBoundaryIsOneOpenFadedLineOfTheLargerZone) {
	CTileMap map;
	FillBorderMap(map, 16, [](int x, int) { return SBorderCellData{x < 8 ? 2u : 5u, 0, 0}; });
	CZoneBorders& borders = map.GetBorders();
	borders.SetTileMap(&map);
	borders.Rebuild();
	EXPECT_FALSE(borders.IsDirty());
	ASSERT_EQ(LineCount(borders), 1u);
	ASSERT_EQ(borders.GetList(5).GetCount(), 1u);
	const SZoneBorderLine& line = borders.GetList(5)[0];
	EXPECT_FALSE(line.m_bClosed);
	// Simplified to the ends and their neighbours; straight, so no cutting.
	ASSERT_EQ(line.m_aPoints.GetCount(), 4u);
	std::vector<float> zs;
	for (const SZoneBorderPoint& p : line.m_aPoints) {
		// Zone 5 starts at index 8, which is world x = 9.
		EXPECT_EQ(p.x, 9.0f);
		zs.push_back(p.z);
	}
	// The direction of the trace is not part of the contract, so the points are put in ascending
	// order before they are compared.
	if (zs[0] > zs[3])
		std::reverse(zs.begin(), zs.end());
	EXPECT_EQ(zs, (std::vector<float>{1.0f, 2.0f, 16.0f, 17.0f}));

	// Length 16: both ends fade over 2 units.
	TArray<UI32> colors;
	CZoneBorders::BuildColors(Color4(1.0f, 1.0f, 1.0f, 1.0f), line, colors);
	ASSERT_EQ(colors.GetCount(), 4u);
	EXPECT_EQ(colors[0], 0u);
	// One unit into a fade of 2 gives 0.5, and 0.5 * 255 = 127.5 is stored as 7F. All four
	// channels shrink together, not alpha alone.
	EXPECT_EQ(colors[1], 0x7F7F7F7Fu);
	EXPECT_EQ(colors[2], 0x7F7F7F7Fu);
	EXPECT_EQ(colors[3], 0u);
	// A short line fades over half its length.
	SZoneBorderLine shortLine;
	// Length 2 gives a fade of 1 unit from either end, so the middle point just reaches full
	// colour.
	for (float z : {0.0f, 1.0f, 2.0f}) {
		SZoneBorderPoint p;
		p.z = z;
		shortLine.m_aPoints.Add(p);
	}
	CZoneBorders::BuildColors(Color4(1.0f, 1.0f, 1.0f, 1.0f), shortLine, colors);
	EXPECT_EQ(colors[0], 0u);
	EXPECT_EQ(colors[1], 0xFFFFFFFFu);
	EXPECT_EQ(colors[2], 0u);

	// Ribbon then curtain, joined by a degenerate pair.
	TArray<SZoneBorderVertex> vertices;
	TArray<UI16> indices;
	Geometry(borders, vertices, indices);
	// Four points with two vertices each make 8 for the ribbon and 8 for the curtain. The strips
	// need 8 indices each, and the joining pair brings 16 to 18.
	ASSERT_EQ(vertices.GetCount(), 16u);
	ASSERT_EQ(indices.GetCount(), 18u);
	EXPECT_EQ(indices[8], 7u);
	EXPECT_EQ(indices[9], 8u);
	const SZoneBorderPoint& p0 = line.m_aPoints[0];
	const SZoneBorderVertex& left = vertices[0];
	const SZoneBorderVertex& right = vertices[1];
	// Which side comes first depends on the trace direction, so the test checks the distance of
	// 0.05 and that the pair is centred on x = 9.
	EXPECT_TRUE(Near(std::fabs(left.px - 9.0f), 0.05f));
	EXPECT_TRUE(Near(left.px + right.px, 18.0f));
	EXPECT_EQ(left.pz, p0.z);
	EXPECT_EQ(left.py, 0.001f);
	EXPECT_EQ(left.nx, 1.0f);
	EXPECT_EQ(left.u, 0.5f);
	EXPECT_EQ(left.v, 0.0f);
	EXPECT_EQ(right.v, 1.0f);
	// The curtain starts at vertex 8, so the pair of the last point, number 3, is at 8 + 3 * 2 =
	// 14 and 15.
	const SZoneBorderVertex& bottom = vertices[14];
	const SZoneBorderVertex& top = vertices[15];
	EXPECT_EQ(bottom.py, 0.0f);
	EXPECT_EQ(bottom.ny, 1.0f);
	EXPECT_TRUE(Near(bottom.u, 4.0f));
	EXPECT_EQ(top.py, 0.5f);
	EXPECT_EQ(top.m_uiColor, 0xFF000000u);
	EXPECT_EQ(top.v, 0.25f);
}

TEST(ZoneBorders, AnEnclosedZoneIsClosedUnfadedAndMitredAlikeAtTheSeam) {
	CTileMap map;
	// Indices 5 to 8 cover the world square from 6 to 10. Cutting the corners must not push a
	// point outside it.
	FillBorderMap(map, 16, [](int x, int z) { return SBorderCellData{(x >= 5 && x < 9 && z >= 5 && z < 9) ? 3u : 0u, 0, 0}; });
	CZoneBorders& borders = map.GetBorders();
	borders.SetTileMap(&map);
	borders.Rebuild();
	ASSERT_EQ(LineCount(borders), 1u);
	ASSERT_EQ(borders.GetList(3).GetCount(), 1u);
	const SZoneBorderLine& line = borders.GetList(3)[0];
	EXPECT_TRUE(line.m_bClosed);
	const UI32 n = line.m_aPoints.GetCount();
	ASSERT_GT(n, 8u);
	// A closed line stores its first point again at the end, so n counts the seam twice.
	EXPECT_EQ(line.m_aPoints[0].x, line.m_aPoints[n - 1].x);
	EXPECT_EQ(line.m_aPoints[0].z, line.m_aPoints[n - 1].z);
	for (const SZoneBorderPoint& p : line.m_aPoints) {
		EXPECT_GE(p.x, 6.0f);
		EXPECT_LE(p.x, 10.0f);
	}
	TArray<UI32> colors;
	CZoneBorders::BuildColors(Color4(1.0f, 0.5f, 0.5f, 0.5f), line, colors);
	for (UI32 c : colors)
		EXPECT_EQ(c, CZoneBorders::PackColor(Color4(1.0f, 0.5f, 0.5f, 0.5f)));
	TArray<SZoneBorderVertex> vertices;
	TArray<UI16> indices;
	Geometry(borders, vertices, indices);
	ASSERT_EQ(vertices.GetCount(), 4 * n);
	// Pair 0 and pair n - 1 stand on the same point. They coincide only if the mitre at the seam
	// uses the neighbours from both ends of the list; otherwise the ribbon would show a notch
	// there.
	for (UI32 k = 0; k < 2; ++k) {
		EXPECT_TRUE(Near(vertices[k].px, vertices[2 * (n - 1) + k].px)) << k;
		EXPECT_TRUE(Near(vertices[k].pz, vertices[2 * (n - 1) + k].pz)) << k;
	}
}

TEST(ZoneBorders, RaisedAndSunkenCellsTable) {
	// Zone 1 for x < 8, zone 2 beyond; the cells at x = 7 and x = 8 vary.
	struct SCase {
		const char* name;
		// Heights of the two columns that touch the boundary. Blocks of 128 on both sides remove
		// the line, a block on one side does not. A floor step of 2 still counts as flat, a step
		// of 3 up or down does not.
		I16 ground7, block7, ground8, block8;
		bool bRowOnly; // only the row z = 4 varies
		UI32 lines;
	} cases[] = {
		{"flat", 0, 0, 0, 0, false, 1},
		{"both sides raised", 0, 128, 0, 128, false, 0},
		{"one side raised", 0, 0, 0, 128, false, 1},
		{"both raised in one row", 0, 128, 0, 128, true, 2},
		{"ground just flat", 0, 0, 2, 0, false, 1},
		{"ground above", 0, 0, 3, 0, false, 0},
		{"ground below", 0, 0, -3, 0, false, 0},
	};
	for (const SCase& c : cases) {
		CTileMap map;
		FillBorderMap(map, 16, [&](int x, int z) {
			SBorderCellData fill{x < 8 ? 1u : 2u, 0, 0};
			// Raising row 4 alone breaks the border between z = 5 and z = 6, which leaves one line
			// on either side and so a count of 2.
			if (c.bRowOnly && z != 4)
				return fill;
			if (x == 7) {
				fill.ground = c.ground7;
				fill.block = c.block7;
			} else if (x == 8) {
				fill.ground = c.ground8;
				fill.block = c.block8;
			}
			return fill;
		});
		CZoneBorders& borders = map.GetBorders();
		borders.SetTileMap(&map);
		borders.Rebuild();
		EXPECT_EQ(LineCount(borders), c.lines) << c.name;
		EXPECT_EQ(borders.GetList(2).GetCount(), c.lines) << c.name;
	}
}

TEST(ZoneBorders, AFourZoneCrossingStaysInPlace) {
	CTileMap map;
	// The quadrants are zones 0 to 3 and meet at world (9, 9). The larger zone owns a boundary, so
	// zone 3 has one line that turns there, while those of zones 1 and 2 end there.
	FillBorderMap(map, 16, [](int x, int z) { return SBorderCellData{UI32((x >= 8 ? 1 : 0) + (z >= 8 ? 2 : 0)), 0, 0}; });
	CZoneBorders& borders = map.GetBorders();
	borders.SetTileMap(&map);
	borders.Rebuild();
	ASSERT_EQ(borders.GetList(1).GetCount(), 1u);
	ASSERT_EQ(borders.GetList(2).GetCount(), 1u);
	ASSERT_EQ(borders.GetList(3).GetCount(), 1u);
	// Zone 3's corner is where three traced points meet: it is not cut.
	bool bFound = false;
	for (const SZoneBorderPoint& p : borders.GetList(3)[0].m_aPoints)
		bFound = bFound || (p.x == 9.0f && p.z == 9.0f);
	EXPECT_TRUE(bFound);
	for (UI32 zone : {1u, 2u}) {
		const SZoneBorderLine& line = borders.GetList(zone)[0];
		const SZoneBorderPoint& a = line.m_aPoints[0];
		const SZoneBorderPoint& b = line.m_aPoints[line.m_aPoints.GetCount() - 1];
		EXPECT_TRUE((a.x == 9.0f && a.z == 9.0f) || (b.x == 9.0f && b.z == 9.0f)) << zone;
	}
}

TEST(ZoneBorders, TheSameMapKeepsTheLinesUntilTheNextRebuildAnotherDropsThem) {
	CTileMap map, other;
	FillBorderMap(map, 16, [](int x, int) { return SBorderCellData{x < 8 ? 0u : 1u, 0, 0}; });
	CZoneBorders& borders = map.GetBorders();
	borders.SetTileMap(&map);
	borders.Rebuild();
	ASSERT_EQ(LineCount(borders), 1u);
	// Setting the same map again marks the borders dirty but leaves the old lines readable until
	// Rebuild replaces them.
	borders.SetTileMap(&map);
	borders.SetTileMap(&map);
	EXPECT_TRUE(borders.IsDirty());
	EXPECT_EQ(LineCount(borders), 1u);
	borders.Rebuild();
	EXPECT_EQ(LineCount(borders), 1u);
	// Another map drops the lines at once, before any rebuild. This one was never filled, so
	// rebuilding finds no border either.
	borders.SetTileMap(&other);
	EXPECT_EQ(LineCount(borders), 0u);
	borders.Rebuild();
	EXPECT_EQ(LineCount(borders), 0u);
	// No tile map: nothing to rebuild, nothing built.
	CZoneBorders loose;
	loose.Rebuild();
	EXPECT_FALSE(loose.HasMesh());
}

TEST(ZoneBorders, ACheckerboardKeepsWithinSixteenBitIndicesAndSaysSoOnce) {
	CBorderLogPlatform platform;
	CTileMap map;
	// Cells that share a side always differ in zone, which makes 2 * 300 * 299 = 179400 border
	// sides, far more than 65536 index values can address.
	FillBorderMap(map, 300, [](int x, int z) { return SBorderCellData{UI32((x + z) & 1), 0, 0}; });
	CZoneBorders& borders = map.GetBorders();
	borders.SetTileMap(&map);
	borders.Rebuild();
	EXPECT_GT(LineCount(borders), 0u);
	TArray<SZoneBorderVertex> vertices;
	TArray<UI16> indices;
	Geometry(borders, vertices, indices);
	EXPECT_LE(vertices.GetCount(), CZoneBorders::MAX_VERTICES);
	// ASSERT rather than EXPECT, so that one bad index ends the test instead of flooding the
	// output.
	for (UI16 i : indices)
		ASSERT_LT(UI32(i), vertices.GetCount());
	// Both passes stop at the same line: the curtains mirror the ribbons.
	const UI32 half = vertices.GetCount() / 2;
	// The middle of a ribbon pair is the traced point, and the curtain stands on that point. Had
	// one pass stopped earlier, the half would not fall on the start of the curtains and the pairs
	// would disagree.
	for (UI32 i = 0; i < half; i += 2) {
		ASSERT_TRUE(Near(vertices[i].px + vertices[i + 1].px, 2.0f * vertices[half + i].px)) << i;
		ASSERT_TRUE(Near(vertices[i].pz + vertices[i + 1].pz, 2.0f * vertices[half + i].pz)) << i;
	}
	UI32 logged = 0;
	for (const std::string& line : platform.m_Lines)
		logged += line.find("CZoneBorders") != std::string::npos;
	// One message is expected in total, though both Rebuild and Geometry have worked on the
	// oversized lines by now.
	EXPECT_EQ(logged, 1u);
}
