// Tracing the zone borders of a tile map into smoothed polylines and one
// static strip of ribbons and curtains.

#include "game/world/render/ZoneBorders.h"

#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextureManager.h"
#include "engine/render/shader/ShaderFactory.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vorn {

namespace {

// Finds the edges between flat tiles of different zones and turns them into one indexed triangle
// strip, holding a flat ribbon and an upright curtain for each line. SetTileMap only marks the
// borders dirty; the next Render calls Rebuild, which chains unit edges into polylines, pins
// junctions, rounds corners and fills m_aLists, and BuildMeshes then uploads the geometry and
// prepares the draw call. Render afterwards changes just the view, textures, scroll and shader of
// that call. The anonymous helpers work on whole tile corners first and on float points once the
// smoothing starts.
constexpr float kBorderFlatGround = 0.01f;
constexpr float kBorderRaised = 0.2f;
constexpr float kBorderCloseDist2 = 1.44f;
constexpr float kBorderSameDist2 = 0.0001f;
constexpr float kBorderMinStep2 = 0.0225f;
// Share of the way from a corner to each neighbour at which the corner is cut.
constexpr float kBorderCut = 0.27f;
constexpr int kBorderSmoothPasses = 11;
constexpr float kBorderHalfWidth = 0.05f;
constexpr float kBorderCurtainHeight = 0.5f;
constexpr UI32 kBorderShader = UI32('a') | (UI32('B') << 8) | (UI32('D') << 16) | (UI32('W') << 24);
constexpr UI32 kBorderBlend = 2;
constexpr UI32 kBorderFlags = 0x10A0;
constexpr UI32 kBorderContextValue = 18;
constexpr UI32 kBorderTriangleStrip = 6;

struct SBorderCorner {
	I32 x, z;
	bool operator==(const SBorderCorner& o) const { return x == o.x && z == o.z; }
};

// The order of a and b carries no direction; the chainer joins an edge by either end.
struct SBorderEdge {
	SBorderCorner a, b;
};

// Each coordinate goes through UI32 first, so a negative z does not sign-extend into the half that
// holds x.
UI64 BorderCornerKey(const SBorderCorner& c) { return (UI64(UI32(c.x)) << 32) | UI32(c.z); }

float BorderDist2(const SZoneBorderPoint& p, const SZoneBorderPoint& q) {
	const float dx = p.x - q.x, dz = p.z - q.z;
	return dx * dx + dz * dz;
}

SZoneBorderPoint BorderPointAt(const SBorderCorner& c) {
	SZoneBorderPoint p;
	p.x = float(c.x);
	p.z = float(c.z);
	p.m_uiFlag = 1;
	return p;
}

// Stored heights count 1/256 of a unit. A floor is therefore flat, below 0.01, for stored values
// from -2 to 2: 2/256 is 0.0078, while 3/256 is already 0.0117.
float BorderHeight(I16 v) { return float(v) / 256.0f; }

// Chains a zone's unit edges into lines. The sweep from the end of the list
// to its start takes the highest-indexed remaining edge touching the head or
// the tail; an index of edge numbers by corner finds that same edge without
// walking the whole list, so long borders stay fast.
class CBorderChainer {
public:
	// Keeps a reference to the edges, so the vector must outlive the chainer and stay unchanged.
	// Each edge number is filed under both of its corners, by a in m_First and by b in m_Second.
	explicit CBorderChainer(const std::vector<SBorderEdge>& edges) : m_Edges(edges), m_Alive(edges.size(), true) {
		for (UI32 i = 0; i < UI32(edges.size()); ++i) {
			m_First[BorderCornerKey(edges[i].a)].insert(i);
			m_Second[BorderCornerKey(edges[i].b)].insert(i);
		}
		m_uiLeft = UI32(edges.size());
	}

	bool IsEmpty() const { return m_uiLeft == 0; }

	// Takes out the last remaining edge.
	SBorderEdge TakeLast() {
		// m_uiTop only moves down, so all calls together walk the list once. It needs StartTop
		// beforehand and at least one remaining edge, or the index would run below zero.
		while (!m_Alive[m_uiTop - 1])
			--m_uiTop;
		const UI32 i = m_uiTop - 1;
		Remove(i);
		return m_Edges[i];
	}

	// The highest remaining edge below the bound touching the head or the
	// tail, or -1.
	I64 FindBelow(UI64 bound, const SBorderCorner& head, const SBorderCorner& tail) const {
		// Looks in up to four sets, head and tail in each of the two indexes. They hold remaining
		// edges only, because Remove erases from them, so no alive check is needed here.
		I64 best = -1;
		const UI64 keys[2] = {BorderCornerKey(head), BorderCornerKey(tail)};
		for (UI64 key : keys)
			for (const auto* pIndex : {&m_First, &m_Second}) {
				auto it = pIndex->find(key);
				if (it == pIndex->end())
					continue;
				// A bound above 32 bits means no bound, which is how a sweep starts. Otherwise
				// lower_bound gives the first number not below the bound, and one step back is the
				// highest one under it; with {2, 5, 9} and bound 9 that is 5.
				auto below = bound > 0xFFFFFFFFull ? it->second.end() : it->second.lower_bound(UI32(bound));
				if (below == it->second.begin())
					continue;
				--below;
				best = std::max<I64>(best, I64(*below));
			}
		return best;
	}

	// Must run once for each edge taken, since it also lowers the count that IsEmpty tests.
	void Remove(UI32 i) {
		m_Alive[i] = false;
		--m_uiLeft;
		EraseFrom(m_First, BorderCornerKey(m_Edges[i].a), i);
		EraseFrom(m_Second, BorderCornerKey(m_Edges[i].b), i);
	}

	const SBorderEdge& Edge(UI32 i) const { return m_Edges[i]; }

private:
	static void EraseFrom(std::unordered_map<UI64, std::set<UI32>>& index, UI64 key, UI32 i) {
		auto it = index.find(key);
		if (it == index.end())
			return;
		it->second.erase(i);
		// Drops the emptied set so that later lookups for this corner end at the find.
		if (it->second.empty())
			index.erase(it);
	}

	const std::vector<SBorderEdge>& m_Edges;
	std::vector<bool> m_Alive;
	std::unordered_map<UI64, std::set<UI32>> m_First, m_Second;
	UI32 m_uiLeft = 0;
	UI32 m_uiTop = 0;

public:
	void StartTop() { m_uiTop = UI32(m_Edges.size()); }
};

// Grows each chain at both ends from the last remaining edge. One sweep takes edges in falling
// order; as the ends move, an edge already passed may fit now, so sweeps repeat until one adds
// nothing.
void BorderChainZone(const std::vector<SBorderEdge>& edges, std::vector<std::vector<SBorderCorner>>& chains) {
	CBorderChainer chainer(edges);
	chainer.StartTop();
	while (!chainer.IsEmpty()) {
		const SBorderEdge first = chainer.TakeLast();
		std::vector<SBorderCorner> front, back;
		front.push_back(first.a); // reversed: front.back() is the head
		back.push_back(first.b);
		bool bUsed = true;
		while (bUsed && !chainer.IsEmpty()) {
			bUsed = false;
			UI64 bound = ~0ull;
			for (;;) {
				const SBorderCorner head = front.back();
				const SBorderCorner tail = back.back();
				const I64 found = chainer.FindBelow(bound, head, tail);
				if (found < 0)
					break;
				const SBorderEdge& e = chainer.Edge(UI32(found));
				// The head is tested before the tail, so an edge touching both, the one that
				// closes a loop, goes to the head. The chain then starts and ends on the same
				// corner, which Rebuild uses to recognise it as closed.
				if (e.a == head)
					front.push_back(e.b);
				else if (e.b == head)
					front.push_back(e.a);
				else if (e.a == tail)
					back.push_back(e.b);
				else
					back.push_back(e.a);
				chainer.Remove(UI32(found));
				// The next edge of this sweep must have a lower number than the one just taken.
				bound = UI64(found);
				bUsed = true;
			}
		}
		// Reading front backwards puts the head first, and back then follows on from the starting
		// edge.
		std::vector<SBorderCorner> chain(front.rbegin(), front.rend());
		chain.insert(chain.end(), back.begin(), back.end());
		chains.push_back(std::move(chain));
	}
}

// True when the two arms at p are more than about one degree away from both a straight line and a
// full reversal. An arm of zero length gives false, which covers the last point of an open line,
// passed as its own neighbour.
bool BorderTurns(const SZoneBorderPoint& prev, const SZoneBorderPoint& p, const SZoneBorderPoint& next) {
	const float ax = prev.x - p.x, az = prev.z - p.z;
	const float bx = next.x - p.x, bz = next.z - p.z;
	const float la = std::sqrt(ax * ax + az * az), lb = std::sqrt(bx * bx + bz * bz);
	if (!(la > 0.0f) || !(lb > 0.0f))
		return false;
	const float c = (ax * bx + az * bz) / (la * lb);
	return std::fabs(c) < std::cos(0.017452778f);
}

// Writes the point unless it lies within 0.15 of the last one written.
bool BorderWriteSpaced(std::vector<SZoneBorderPoint>& out, const SZoneBorderPoint& p) {
	if (!out.empty() && !(BorderDist2(p, out.back()) > kBorderMinStep2))
		return false;
	out.push_back(p);
	return true;
}

// One smoothing pass: a turning point becomes two points, 27 percent of the way towards its
// neighbours. For (1,0), (0,0), (0,1) the corner turns into (0.27,0) and (0,0.27). Points with
// flag 0 are not cut. The output must be a different vector from the input, as it is cleared
// first.
void BorderCutCorners(const std::vector<SZoneBorderPoint>& in, bool bClosed, std::vector<SZoneBorderPoint>& out) {
	out.clear();
	const UI32 n = UI32(in.size());
	if (n == 0)
		return;
	if (!bClosed)
		out.push_back(in[0]);
	for (UI32 i = bClosed ? 0 : 1; i < n; ++i) {
		const SZoneBorderPoint& p = in[i];
		const SZoneBorderPoint& prev = bClosed ? in[(i + n - 1) % n] : in[i > 0 ? i - 1 : 0];
		const SZoneBorderPoint& next = bClosed ? in[(i + 1) % n] : in[i + 1 < n ? i + 1 : n - 1];
		if (p.m_uiFlag == 1 && BorderTurns(prev, p, next)) {
			SZoneBorderPoint a, b;
			a.x = p.x + kBorderCut * (prev.x - p.x);
			a.z = p.z + kBorderCut * (prev.z - p.z);
			b.x = p.x + kBorderCut * (next.x - p.x);
			b.z = p.z + kBorderCut * (next.z - p.z);
			const bool bA = BorderWriteSpaced(out, a);
			const bool bB = BorderWriteSpaced(out, b);
			// When both cut points fall too close to the last one written, the corner itself is
			// tried instead.
			if (!bA && !bB)
				BorderWriteSpaced(out, p);
		} else {
			BorderWriteSpaced(out, p);
		}
	}
	// The spacing rule may have refused the end point of an open line; adding it here keeps the
	// line's end exactly in place through all passes.
	if (!bClosed && BorderDist2(out.back(), in[n - 1]) > kBorderSameDist2)
		out.push_back(in[n - 1]);
}

} // namespace

CZoneBorders::~CZoneBorders() {
	m_BorderTexture = nullptr;
	m_BorderGradient = nullptr;
	// The call points at the two member buffers, so it is reset before they are released.
	m_Call = SRenderCall();
	m_IndexBuffer.Release();
	m_VertexBuffer.Release();
	FreeLists();
}

void CZoneBorders::FreeLists() {
	for (TArray<SZoneBorderLine>& list : m_aLists)
		list = TArray<SZoneBorderLine>();
}

// Setting the same map again keeps the lists but still marks them dirty, so this is also the way
// to have the borders traced anew after tiles change.
void CZoneBorders::SetTileMap(CTileMap* pMap) {
	if (pMap != m_pMap)
		FreeLists();
	m_pMap = pMap;
	m_bDirty = true;
}

bool CZoneBorders::IsBorderNeighbour(const STileCell& cell, const STileCell& neighbour, bool bVisited) const {
	// The default cell is recognised by its address, not by its contents.
	if (!m_pMap || &neighbour == &m_pMap->GetDefaultCell() || bVisited)
		return false;
	const float cellTop = BorderHeight(cell.m_iFloorHeight) + BorderHeight(cell.m_iBlockHeight);
	const float otherTop = BorderHeight(neighbour.m_iFloorHeight) + BorderHeight(neighbour.m_iBlockHeight);
	// Two cells whose tops, floor plus block, both lie more than 0.2 from zero get no border
	// between them. One raised cell beside a low one still does.
	if (std::fabs(cellTop) > kBorderRaised && std::fabs(otherTop) > kBorderRaised)
		return false;
	// The caller has tested its own cell's floor the same way, so a border needs flat floors on
	// both sides.
	return std::fabs(BorderHeight(neighbour.m_iFloorHeight)) < kBorderFlatGround;
}

void CZoneBorders::Rebuild() {
	if (!m_bDirty || !m_pMap)
		return;
	FreeLists();
	CTileMap& map = *m_pMap;

	// 1. Unit edges between flat cells of different zones, each side once.
	std::vector<SBorderEdge> edges[LIST_COUNT];
	std::unordered_set<CellKey> visited;
	TArray<UI32> chunks;
	map.GetChunkKeys(chunks);
	static const I32 s_aiSides[4][6] = {
		// neighbour dx, dz; first corner; second corner
		{0, -1, 0, 0, 1, 0},
		{0, 1, 0, 1, 1, 1},
		{-1, 0, 0, 1, 0, 0},
		{1, 0, 1, 1, 1, 0},
	};
	for (UI32 chunk : chunks) {
		// A chunk key holds chunk x in its low 12 bits and chunk z in the next 12. Times 16 cells,
		// each fills the upper 12 bits of a 16-bit cell coordinate, and lx or lz fills the lower
		// four.
		const UI32 baseX = (chunk & 0xFFF) << 4, baseZ = ((chunk >> 12) & 0xFFF) << 4;
		for (UI32 lx = 0; lx < 16; ++lx)
			for (UI32 lz = 0; lz < 16; ++lz) {
				const CellKey key = (baseX | lx) | ((baseZ | lz) << 16);
				const STileCell& cell = map.FindCell(key);
				if (!(std::fabs(BorderHeight(cell.m_iFloorHeight)) < kBorderFlatGround))
					continue;
				// Cell keys store coordinates with a bias to keep them unsigned; taking it off
				// gives the map position.
				const I32 cx = I32(baseX | lx) - I32(tilemap::CELL_BIAS);
				const I32 cz = I32(baseZ | lz) - I32(tilemap::CELL_BIAS);
				const UI32 zone = cell.GetZone();
				for (const auto& side : s_aiSides) {
					const CellKey other = tilemap::KeyOffset(key, side[0], side[1]);
					const STileCell& neighbour = map.FindCell(other);
					if (!IsBorderNeighbour(cell, neighbour, visited.count(other) != 0))
						continue;
					const UI32 otherZone = neighbour.GetZone();
					if (otherZone == zone)
						continue;
					SBorderEdge e;
					e.a = {cx + side[2], cz + side[3]};
					e.b = {cx + side[4], cz + side[5]};
					// The edge goes to the higher of the two zone numbers, which picks its list
					// and later its colour. As the two differ, list 0 stays empty. Zone numbers
					// must be below LIST_COUNT.
					edges[std::max(zone, otherZone)].push_back(e);
				}
				// Marked once its four sides are done, so a neighbour reached later skips the side
				// they share.
				visited.insert(key);
			}
	}

	// 2. Chaining.
	std::vector<SZoneBorderLine> traced[LIST_COUNT];
	for (UI32 zone = 0; zone < LIST_COUNT; ++zone) {
		std::vector<std::vector<SBorderCorner>> chains;
		BorderChainZone(edges[zone], chains);
		for (const std::vector<SBorderCorner>& chain : chains) {
			SZoneBorderLine line;
			line.m_aPoints.Reserve(UI32(chain.size()));
			for (const SBorderCorner& c : chain)
				line.m_aPoints.Add(BorderPointAt(c));
			const UI32 n = line.m_aPoints.GetCount();
			// Corners lie on whole units, so 1.2 accepts ends that coincide or are one unit apart.
			// A single cell gives five points with equal ends; the duplicate goes and four remain,
			// marked closed.
			if (n > 3 && BorderDist2(line.m_aPoints[0], line.m_aPoints[n - 1]) <= kBorderCloseDist2) {
				line.m_bClosed = true;
				if (BorderDist2(line.m_aPoints[0], line.m_aPoints[n - 1]) <= kBorderSameDist2)
					line.m_aPoints.RemoveAt(n - 1);
			}
			traced[zone].push_back(line);
		}
	}

	// 3. Lines meeting end to end across two zones meet with like ends.
	for (UI32 a = 0; a < LIST_COUNT; ++a)
		for (UI32 b = a + 1; b < LIST_COUNT; ++b)
			for (SZoneBorderLine& p : traced[a]) {
				if (p.m_bClosed || p.m_aPoints.IsEmpty())
					continue;
				for (SZoneBorderLine& q : traced[b]) {
					const UI32 qn = q.m_aPoints.GetCount();
					if (q.m_bClosed || qn < 2)
						continue;
					const UI32 pn = p.m_aPoints.GetCount();
					// If p runs from A to B and q from B to C, q is turned to run from C to B, so
					// both end at B. Only the line of the higher list is turned.
					if (BorderDist2(p.m_aPoints[0], q.m_aPoints[qn - 1]) <= kBorderSameDist2 ||
						BorderDist2(p.m_aPoints[pn - 1], q.m_aPoints[0]) <= kBorderSameDist2)
						std::reverse(q.m_aPoints.begin(), q.m_aPoints.end());
				}
			}

	// 4. Junctions stay where they are.
	std::unordered_map<UI64, UI32> junctions;
	auto junctionKey = [](const SZoneBorderPoint& p) {
		return BorderCornerKey({I32(std::floor(p.x)), I32(std::floor(p.z))});
	};
	// The count has to be complete over all zones before any point is marked, hence two separate
	// passes.
	for (const auto& list : traced)
		for (const SZoneBorderLine& line : list)
			for (const SZoneBorderPoint& p : line.m_aPoints)
				++junctions[junctionKey(p)];
	for (auto& list : traced)
		for (SZoneBorderLine& line : list)
			for (SZoneBorderPoint& p : line.m_aPoints)
				if (junctions[junctionKey(p)] > 2)
					p.m_uiFlag = 0;

	// 5. Smoothing.
	TArray<SZoneBorderPoint> simplified;
	std::vector<SZoneBorderPoint> buffers[2];
	for (UI32 zone = 0; zone < LIST_COUNT; ++zone)
		for (const SZoneBorderLine& line : traced[zone]) {
			// The passes alternate between the two buffers: pass 0 reads buffer 0 and writes
			// buffer 1. After 11 passes the result is in buffer 1, which is what the count's
			// lowest bit selects.
			SimplifyPolyline(line, simplified);
			buffers[0].assign(simplified.begin(), simplified.end());
			for (int pass = 0; pass < kBorderSmoothPasses; ++pass)
				BorderCutCorners(buffers[pass & 1], line.m_bClosed, buffers[(pass + 1) & 1]);
			const std::vector<SZoneBorderPoint>& final = buffers[kBorderSmoothPasses & 1];
			SZoneBorderLine result;
			result.m_bClosed = line.m_bClosed;
			result.m_aPoints.Reserve(UI32(final.size()) + 1);
			for (const SZoneBorderPoint& p : final) {
				SZoneBorderPoint q = p;
				q.m_uiFlag = 1;
				result.m_aPoints.Add(q);
			}
			const UI32 n = result.m_aPoints.GetCount();
			// A closed line leaves here with its first point repeated at the end. The ribbon and
			// curtain loops do not wrap around, so without it the last gap would stay open.
			if (result.m_bClosed && n > 0 && BorderDist2(result.m_aPoints[n - 1], result.m_aPoints[0]) > kBorderSameDist2)
				result.m_aPoints.Add(result.m_aPoints[0]);
			m_aLists[zone].Add(result);
		}

	m_bDirty = false;
	BuildMeshes();
}

// Reduces straight runs to their corners. A point sharing x or z with the last one written is
// still on the run; one sharing neither shows that the point before it was the corner. For (0,0),
// (1,0), (2,0), (2,1) the last point causes (2,0) to be written. Junctions with flag 0 are kept as
// they are. The output is emptied first, so it must not be the line's own array.
void CZoneBorders::SimplifyPolyline(const SZoneBorderLine& line, TArray<SZoneBorderPoint>& out) {
	out.RemoveAll();
	const TArray<SZoneBorderPoint>& in = line.m_aPoints;
	const UI32 n = in.GetCount();
	if (n == 0)
		return;
	if (!line.m_bClosed && n <= 4) {
		out = in;
		return;
	}
	out.Reserve(n + 2);
	out.Add(in[0]);
	// For a closed line, i runs up to n and wraps to point 0, so that a corner at the last point
	// is found as well.
	UI32 first = 1, last = n;
	if (!line.m_bClosed) {
		out.Add(in[1]);
		first = 2;
		// An open line keeps its first two and last two points untouched, and the loop covers just
		// those between. At least five points are left here, so n - 3 cannot wrap.
		last = n - 3;
	}
	for (UI32 i = first; i <= last; ++i) {
		const SZoneBorderPoint& p = in[i % n];
		const SZoneBorderPoint& written = out[out.GetCount() - 1];
		if (p.m_uiFlag == 0)
			out.Add(p);
		else if (p.x == written.x || p.z == written.z)
			continue;
		else
			out.Add(in[(i + n - 1) % n]);
	}
	if (!line.m_bClosed) {
		out.Add(in[n - 2]);
		out.Add(in[n - 1]);
	}
}

UI32 CZoneBorders::PackColor(const Color4& c) {
	// NaN becomes 0 first, because clamp would let it through and converting it to an integer is
	// undefined. The scaling truncates: 0.5 gives 127.
	auto channel = [](float v) { return UI32(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f); };
	return channel(c.r) | (channel(c.g) << 8) | (channel(c.b) << 16) | (channel(c.a) << 24);
}

void CZoneBorders::BuildColors(const Color4& color, const SZoneBorderLine& line, TArray<UI32>& out) {
	out.RemoveAll();
	const UI32 n = line.m_aPoints.GetCount();
	const UI32 plain = PackColor(color);
	out.Reserve(n);
	for (UI32 i = 0; i < n; ++i)
		out.Add(plain);
	if (line.m_bClosed || n < 2)
		return;
	float length = 0.0f;
	for (UI32 i = 1; i < n; ++i)
		length += std::sqrt(BorderDist2(line.m_aPoints[i], line.m_aPoints[i - 1]));
	// Fades over two units at each end, or over half the length of a line shorter than four: a
	// length of 3 fades over 1.5. The two fades thus meet in the middle at most and do not
	// overwrite each other.
	const float fade = length < 4.0f ? length * 0.5f : 2.0f;
	if (!(fade > 0.0f))
		return;
	auto faded = [&](float d) {
		const float k = std::clamp(d / fade, 0.0f, 1.0f);
		// Color4 takes alpha first. All four components shrink together, so an end point is zero
		// in colour and alpha.
		return PackColor(Color4(color.a * k, color.r * k, color.g * k, color.b * k));
	};
	float d = 0.0f;
	for (UI32 i = 0; i < n; ++i) {
		if (i > 0)
			d += std::sqrt(BorderDist2(line.m_aPoints[i], line.m_aPoints[i - 1]));
		if (d >= fade)
			break;
		out[i] = faded(d);
	}
	d = 0.0f;
	for (UI32 i = n; i-- > 0;) {
		if (i < n - 1)
			d += std::sqrt(BorderDist2(line.m_aPoints[i], line.m_aPoints[i + 1]));
		if (d >= fade)
			break;
		out[i] = faded(d);
	}
}

UI32 CZoneBorders::BuildGeometry(const TArray<SZoneBorderLine>* pLists, const Color4* pRibbon, const Color4* pCurtain,
								 TArray<SZoneBorderVertex>& vertices, TArray<UI16>& indices) {
	vertices.RemoveAll();
	indices.RemoveAll();
	// Both passes take the same lines: those that fit, in order.
	UI32 total = 0, kept = 0, dropped = 0;
	for (UI32 zone = 0; zone < LIST_COUNT; ++zone)
		for (const SZoneBorderLine& line : pLists[zone]) {
			const UI32 need = 4 * line.m_aPoints.GetCount();
			// Four vertices a point: two for the ribbon and two for the curtain. Once one line
			// does not fit, the later ones are dropped too, even short ones, so the kept lines are
			// simply the first ones and both passes can find them by counting. Indices are 16 bits
			// wide, so MAX_VERTICES may not exceed 65536.
			if (dropped == 0 && total + need <= MAX_VERTICES) {
				total += need;
				++kept;
			} else {
				++dropped;
			}
		}
	vertices.Reserve(total);
	indices.Reserve(total + 2 * kept);
	TArray<UI32> colors;
	auto addStripStart = [&]() {
		if (!indices.IsEmpty()) {
			// Joins two strips through triangles without area. After 0 1 2 3 come 3 and 4, then
			// the new strip's own 4 5 6 7. This works because the next vertex added gets number
			// last + 1, so it must run right before a strip's first vertex. Strips and joins both
			// have an even length, which keeps the winding the same.
			const UI16 last = indices[indices.GetCount() - 1];
			indices.Add(last);
			indices.Add(UI16(last + 1));
		}
	};
	auto addVertex = [&](float x, float y, float z, float nx, float ny, UI32 color, float u, float v) {
		indices.Add(UI16(vertices.GetCount()));
		vertices.Add({x, y, z, nx, ny, 0.0f, color, u, v});
	};
	auto perpendicular = [](const SZoneBorderPoint& from, const SZoneBorderPoint& to) {
		const float dx = to.x - from.x, dz = to.z - from.z;
		const float len = std::sqrt(dx * dx + dz * dz);
		// The direction turned by a quarter in the ground plane: +x gives +z. Coinciding points
		// give a zero vector instead of a division by zero.
		return len > 0.0f ? Vec3f(-dz / len, 0.0f, dx / len) : Vec3f(0.0f, 0.0f, 0.0f);
	};
	auto unit = [](const Vec3f& v) {
		const float len = std::sqrt(v.x * v.x + v.z * v.z);
		return len > 0.0f ? Vec3f(v.x / len, 0.0f, v.z / len) : Vec3f(0.0f, 0.0f, 0.0f);
	};

	// Ribbons.
	UI32 done = 0;
	for (UI32 zone = 0; zone < LIST_COUNT && done < kept; ++zone)
		for (const SZoneBorderLine& line : pLists[zone]) {
			// Empty lines are counted as well, since the budget loop counted them; skipping them
			// before this would let a dropped line in.
			if (done++ >= kept)
				break;
			const TArray<SZoneBorderPoint>& pts = line.m_aPoints;
			const UI32 n = pts.GetCount();
			if (n == 0)
				continue;
			BuildColors(pRibbon[zone], line, colors);
			addStripStart();
			for (UI32 i = 0; i < n; ++i) {
				Vec3f N(0.0f, 0.0f, 0.0f), P(0.0f, 0.0f, 0.0f);
				if (n >= 2) {
					// N belongs to the segment leaving the point and P to the one arriving. The
					// last point has no segment ahead and reuses the one behind it.
					N = i + 1 < n ? perpendicular(pts[i], pts[i + 1]) : perpendicular(pts[n - 2], pts[n - 1]);
					if (i > 0 && i + 1 < n)
						P = perpendicular(pts[i - 1], pts[i]);
					else if (i + 1 == n)
						P = line.m_bClosed ? perpendicular(pts[0], pts[1]) : perpendicular(pts[n - 2], pts[n - 1]);
					else if (line.m_bClosed)
						P = perpendicular(pts[n - 2], pts[n - 1]);
				}
				const Vec3f M = unit(Vec3f(P.x + N.x, 0.0f, P.z + N.z));
				const float d = std::fabs(N.x * M.x + N.z * M.z);
				// Lengthens the offset at a bend so that the ribbon keeps its width. At a right
				// angle d is 0.707 and the factor 1.414, so the edge lies 0.0707 from the point.
				// The cap of 4 stops spikes at sharp bends, and a d of nearly zero, where the line
				// doubles back, uses 1.
				const float factor = 0.1f * d > 0.0001f ? std::min(1.0f / d, 4.0f) : 1.0f;
				const float ox = M.x * kBorderHalfWidth * factor, oz = M.z * kBorderHalfWidth * factor;
				// Lifted slightly above y = 0, the height at which the curtain starts.
				addVertex(pts[i].x + ox, 0.001f, pts[i].z + oz, 1.0f, 0.0f, colors[i], 0.5f, 0.0f);
				addVertex(pts[i].x - ox, 0.001f, pts[i].z - oz, 1.0f, 0.0f, colors[i], 0.5f, 1.0f);
			}
		}

	// Curtains.
	done = 0;
	for (UI32 zone = 0; zone < LIST_COUNT && done < kept; ++zone)
		for (const SZoneBorderLine& line : pLists[zone]) {
			if (done++ >= kept)
				break;
			const TArray<SZoneBorderPoint>& pts = line.m_aPoints;
			const UI32 n = pts.GetCount();
			if (n == 0)
				continue;
			BuildColors(pCurtain[zone], line, colors);
			addStripStart();
			float s = 0.0f;
			for (UI32 i = 0; i < n; ++i) {
				if (i > 0)
					s += std::sqrt(BorderDist2(pts[i], pts[i - 1]));
				// u follows the distance along the line, one texture width every four units, so
				// the pattern does not stretch with the point spacing.
				addVertex(pts[i].x, 0.0f, pts[i].z, 0.0f, 1.0f, colors[i], 0.25f * s, 0.0f);
				// The top edge is black with full alpha whatever the line's colour, so the colour
				// runs out towards the top.
				addVertex(pts[i].x, kBorderCurtainHeight, pts[i].z, 0.0f, 1.0f, 0xFF000000u, 0.25f * s, 0.25f);
			}
		}
	return dropped;
}

void CZoneBorders::BuildMeshes() {
	if (!m_pMap)
		return;
	m_IndexBuffer.Release();
	m_VertexBuffer.Release();
	m_Call.m_pIndexBuffer = nullptr;
	m_Call.m_pVertexBuffer = nullptr;
	// Stays false on the early return for empty geometry, and Render then draws nothing.
	m_bMeshBuilt = false;

	Color4 ribbon[LIST_COUNT], curtain[LIST_COUNT];
	const DBRef zones = CEngineGameApp::GetDBRef("/game.tile.zone");
	for (UI32 i = 0; i < LIST_COUNT; ++i) {
		ribbon[i] = Color4(1.0f, 0.18431373f, 0.18431373f, 0.18431373f);
		curtain[i] = Color4(1.0f, 0.49803922f, 0.49803922f, 0.49803922f);
		if (!m_bUseDatabaseColors || !zones.IsValid())
			continue;
		const DBRef child = zones.GetChild(I32(i));
		// A zone's child is found by its list number. A missing child keeps the grey defaults,
		// while a child without a colour gives white to both ribbon and curtain.
		if (child.IsValid())
			ribbon[i] = curtain[i] = child.GetColor4("color", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	}

	TArray<SZoneBorderVertex> vertices;
	TArray<UI16> indices;
	const UI32 dropped = BuildGeometry(m_aLists, ribbon, curtain, vertices, indices);
	if (dropped > 0)
		if (CPlatform* pPlatform = CPlatform::Get())
			pPlatform->LogMessage("CZoneBorders: %u border lines left out, more than %u vertices\n", unsigned(dropped),
								  unsigned(MAX_VERTICES));
	if (indices.IsEmpty() || vertices.IsEmpty())
		return;

	m_IndexBuffer.Create(SIndexBuffer::INDEX_16, indices.GetCount(), kBorderTriangleStrip, 0);
	if (void* p = m_IndexBuffer.Lock(0, indices.GetCount())) {
		std::memcpy(p, indices.GetData(), indices.GetCount() * sizeof(UI16));
		m_IndexBuffer.Unlock();
	}
	m_VertexBuffer.Create(VERTEX_FORMAT, vertices.GetCount(), kBorderTriangleStrip, 0);
	if (void* p = m_VertexBuffer.Lock(0, vertices.GetCount())) {
		std::memcpy(p, vertices.GetData(), vertices.GetCount() * sizeof(SZoneBorderVertex));
		m_VertexBuffer.Unlock(vertices.GetCount());
	}

	const DBRef ui = CEngineGameApp::GetDBRef("/game.ui.worldmap");
	m_BorderTexture = nullptr;
	m_BorderGradient = nullptr;
	if (ui.IsValid()) {
		CEngineGameApp* pApp = EngineApp();
		ui.LoadResources(pApp ? pApp->GetResourceManager() : nullptr, 0);
		auto textureOf = [&](const char* name) -> CRefObject* {
			CRefObject* pObject = ui.FindChild(name).GetResource();
			// Accepts textures only; the static_cast in Render relies on this check.
			return pObject && IsKindOf(pObject, &CTexture::s_ClassDesc) ? pObject : nullptr;
		};
		m_BorderTexture = textureOf("border_tex");
		m_BorderGradient = textureOf("bordergrad_tex");
	}

	m_Call.m_mObject = Matrix43::Identity();
	m_Call.m_pVertexBuffer = &m_VertexBuffer;
	m_Call.m_pIndexBuffer = &m_IndexBuffer;
	m_Call.m_uiBlendType = kBorderBlend;
	m_Call.m_uiFlags = kBorderFlags;
	m_Call.m_iColorMode = 0;
	m_Call.m_uiContextValue = kBorderContextValue;
	m_Call.SetShaderByID(int(kBorderShader), nullptr);
	m_bMeshBuilt = true;
}

void CZoneBorders::Render(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	// Does nothing unless the borders are dirty and a map is set, so calling it every frame is
	// cheap.
	Rebuild();
	if (!m_bMeshBuilt)
		return;
	// Without a camera the view of the previous call stays in place.
	if (pCamera)
		m_Call.m_mView = pCamera->GetWorldMatrix();
	m_Call.m_apTextures[0] = static_cast<CTexture*>(m_BorderTexture.Get());
	m_Call.m_apTextures[1] = static_cast<CTexture*>(m_BorderGradient.Get());
	double t = 0.0;
	if (IGameWorldAppHost* pHost = GetGameWorldAppHost())
		t = pHost->GetClock();
	// The wrap is done in double before narrowing to float, so scrolling stays smooth at large
	// clock values. At t = 30 the offsets are 0.5 and -0.6; fmod keeps the sign, so v runs from 0
	// down towards -1.
	m_Call.m_afTranslateUV[0] = float(std::fmod(0.05 * t, 1.0));
	m_Call.m_afTranslateUV[1] = float(std::fmod(-0.12 * t, 1.0));
	m_Call.m_uiFlags = kBorderFlags;
	m_Call.SetShaderByID(int(kBorderShader), pContext);
	m_Call.m_ContextLink = pContext ? pContext->m_pEnvironment : nullptr;
	m_Call.m_uiContextValue = kBorderContextValue;
	if (CRender* pDevice = CRender::Get())
		pDevice->SubmitCall(m_Call, 0, m_IndexBuffer.m_uiCount, kBorderTriangleStrip, 0);
}

} // namespace vorn
