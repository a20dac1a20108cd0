// Tangent frames after MikkTSpace: corners welded into shared vertices,
// degenerate triangles set aside, a frame per triangle, neighbours across
// shared edges, groups of triangles of one orientation around each vertex,
// and angle-weighted averages of the frames in each group.

#include "engine/scene/mesh/TangentSpace.h"

#include "engine/core/containers/Array.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorn {

namespace {

constexpr float SMALL = 1.1754944e-38f;
// Run gives each new triangle GROUP_WITH_ANY, and InitTriangles clears it once both texture
// directions have a usable size. A triangle that keeps it starts no group and adds no weight to a
// frame.
constexpr UI32 MARK_DEGENERATE = 1, QUAD_ONE_DEGENERATE = 2, GROUP_WITH_ANY = 4, ORIENT_PRESERVING = 8;
constexpr I32 NONE = -1;

struct SVec {
	float x = 0, y = 0, z = 0;
	SVec operator+(const SVec& o) const { return {x + o.x, y + o.y, z + o.z}; }
	SVec operator-(const SVec& o) const { return {x - o.x, y - o.y, z - o.z}; }
	SVec operator*(float s) const { return {x * s, y * s, z * s}; }
};

float Dot(const SVec& a, const SVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(const SVec& v) { return std::sqrt(Dot(v, v)); }
bool NotZero(float f) { return std::fabs(f) > SMALL; }
bool NotZero(const SVec& v) { return NotZero(v.x) || NotZero(v.y) || NotZero(v.z); }
// Divides by the length without a test, so callers ask NotZero first; a zero vector would come out
// as NaN.
SVec Normalize(const SVec& v) { return v * (1.0f / Length(v)); }

// The vertices of triangle t are m_aList[t * 3 .. t * 3 + 2]. neighbours[e] lies across the edge
// from corner e to the next one, and groups[e] is the group at corner e. offset + corner[e] is
// that corner's place in m_aFrames.
struct STriangle {
	I32 neighbours[3] = {NONE, NONE, NONE};
	I32 groups[3] = {NONE, NONE, NONE};
	SVec os, ot;
	float magS = 0, magT = 0;
	I32 face = 0;
	UI32 flags = 0;
	I32 offset = 0;
	UI8 corner[4] = {};
};

// The defaults are what a corner is given when no group reaches it. counter says how many results
// went in: 0 none, 1 one triangle's, 2 the average of both quad halves.
struct SFrame {
	SVec os {1, 0, 0};
	float magS = 1;
	SVec ot {0, 1, 0};
	float magT = 1;
	int counter = 0;
	bool orient = false;
};

struct SGroup {
	I32 vertex;
	bool orient;
	TArray<I32> faces;
};

class CGenerator {
public:
	CGenerator(const STangentSpaceContext* p, float c) : m_pContext(p), m_pI(p->m_pInterface), m_fCos(c) {}
	bool Run();

private:
	// A corner index packs the face above two bits of corner number: face 5, corner 2 is 5 * 4 + 2
	// = 22. This is why faces of more than four vertices cannot be represented.
	SVec Position(I32 index) const {
		float f[3];
		m_pI->m_pfnGetPosition(m_pContext, f, index >> 2, index & 3);
		return {f[0], f[1], f[2]};
	}
	SVec Normal(I32 index) const {
		float f[3];
		m_pI->m_pfnGetNormal(m_pContext, f, index >> 2, index & 3);
		return {f[0], f[1], f[2]};
	}
	SVec TexCoord(I32 index) const {
		float f[2];
		m_pI->m_pfnGetTexCoord(m_pContext, f, index >> 2, index & 3);
		return {f[0], f[1], 1.0f};
	}
	int FaceSize(int face) const { return m_pI->m_pfnGetNumVerticesOfFace(m_pContext, face); }

	void WeldCorners();
	void InitTriangles();
	void BuildNeighbours();
	void AssignGroups();
	bool Assign(I32 t, I32 g);
	SFrame Evaluate(const TArray<I32>& members, I32 vertex) const;
	void GenerateFrames();
	void Epilogue();

	const STangentSpaceContext* m_pContext;
	const STangentSpaceInterface* m_pI;
	float m_fCos;
	TArray<I32> m_aList;
	TArray<STriangle> m_aTris;
	// After the reordering in Run, triangles [0, m_iGood) are healthy and the degenerate ones
	// follow; neighbours and groups exist for the healthy part only.
	I32 m_iGood = 0;
	TArray<SGroup*> m_aGroups;
	TArray<SFrame> m_aFrames;

public:
	~CGenerator() {
		for (SGroup* p : m_aGroups)
			delete p;
	}
};

// Corners whose eight floats are equal become one vertex: the list then
// names each by its first corner.
void CGenerator::WeldCorners() {
	struct SKey {
		float f[8];
		I32 index;
		UI32 slot;
	};
	TArray<SKey> keys;
	keys.SetCount(m_aList.GetCount());
	for (UI32 i = 0; i < m_aList.GetCount(); ++i) {
		const SVec p = Position(m_aList[i]), n = Normal(m_aList[i]), t = TexCoord(m_aList[i]);
		const float f[8] = {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y};
		std::memcpy(keys[i].f, f, sizeof(f));
		keys[i].index = m_aList[i];
		keys[i].slot = i;
	}
	// The slot breaks ties, so the first key of a run is the earliest corner in the list and the
	// result does not depend on how std::sort orders equal keys.
	std::sort(keys.begin(), keys.end(), [](const SKey& a, const SKey& b) {
		for (int k = 0; k < 8; ++k)
			if (a.f[k] != b.f[k])
				return a.f[k] < b.f[k];
		return a.slot < b.slot;
	});
	UI32 start = 0;
	// Runs one step past the last key so that the final run is closed and written back too.
	for (UI32 i = 1; i <= keys.GetCount(); ++i) {
		const bool same = i < keys.GetCount() && std::memcmp(keys[i].f, keys[start].f, sizeof(keys[i].f)) == 0;
		if (same)
			continue;
		for (UI32 k = start; k < i; ++k)
			m_aList[keys[k].slot] = keys[start].index;
		start = i;
	}
}

void CGenerator::InitTriangles() {
	for (I32 t = 0; t < I32(m_aTris.GetCount()); ++t) {
		STriangle& tri = m_aTris[t];
		if (tri.flags & MARK_DEGENERATE)
			continue;
		const SVec p1 = Position(m_aList[t * 3]), p2 = Position(m_aList[t * 3 + 1]), p3 = Position(m_aList[t * 3 + 2]);
		const SVec t1 = TexCoord(m_aList[t * 3]), t2 = TexCoord(m_aList[t * 3 + 1]), t3 = TexCoord(m_aList[t * 3 + 2]);
		const float t21x = t2.x - t1.x, t21y = t2.y - t1.y, t31x = t3.x - t1.x, t31y = t3.y - t1.y;
		const SVec d1 = p2 - p1, d2 = p3 - p1;
		// Twice the signed area in texture space, negative for a mirrored mapping. With texture
		// corners (0,0), (1,0), (0,1) it is 1, os becomes d1 and ot becomes d2.
		const float area = t21x * t31y - t21y * t31x;
		SVec os = d1 * t31y - d2 * t21y;
		SVec ot = d1 * -t31x + d2 * t21x;
		tri.flags |= area > 0 ? ORIENT_PRESERVING : 0;
		if (NotZero(area)) {
			const float absArea = std::fabs(area), lenOs = Length(os), lenOt = Length(ot);
			// Dividing by a negative area would flip both directions; only its sign is applied
			// here, as the vectors are scaled to unit length anyway.
			const float s = (tri.flags & ORIENT_PRESERVING) ? 1.0f : -1.0f;
			if (NotZero(lenOs))
				os = os * (s / lenOs);
			if (NotZero(lenOt))
				ot = ot * (s / lenOt);
			// Distance in space per unit of texture. An edge of length 2 along s that spans 0.5 in
			// texture, with a perpendicular edge of the same kind along t, has area 0.25 and lenOs
			// 1, which gives 4.
			tri.magS = lenOs / absArea;
			tri.magT = lenOt / absArea;
			if (NotZero(tri.magS) && NotZero(tri.magT))
				tri.flags &= ~GROUP_WITH_ANY;
		}
		tri.os = os;
		tri.ot = ot;
	}
	// The halves of a quad keep one orientation: the half with the larger
	// texture area decides.
	for (I32 t = 0; t + 1 < m_iGood; ++t) {
		// The halves of a quad were added one after the other and the reordering keeps their
		// order, so looking at adjacent triangles finds every healthy pair.
		STriangle& a = m_aTris[t];
		STriangle& b = m_aTris[t + 1];
		if (a.face != b.face || ((a.flags ^ b.flags) & ORIENT_PRESERVING) == 0)
			continue;
		const auto texArea = [&](I32 tri) {
			const SVec t1 = TexCoord(m_aList[tri * 3]), t2 = TexCoord(m_aList[tri * 3 + 1]), t3 = TexCoord(m_aList[tri * 3 + 2]);
			return std::fabs((t2.x - t1.x) * (t3.y - t1.y) - (t2.y - t1.y) * (t3.x - t1.x));
		};
		// On equal areas the first half decides, and so it does when the second has no usable
		// texture directions.
		const bool first = (b.flags & GROUP_WITH_ANY) || texArea(t) >= texArea(t + 1);
		STriangle& from = first ? a : b;
		STriangle& to = first ? b : a;
		to.flags = (to.flags & ~ORIENT_PRESERVING) | (from.flags & ORIENT_PRESERVING);
	}
}

void CGenerator::BuildNeighbours() {
	struct SEdge {
		I32 i0, i1, f, e;
	};
	TArray<SEdge> edges;
	edges.SetCount(UI32(m_iGood) * 3);
	for (I32 f = 0; f < m_iGood; ++f)
		for (I32 e = 0; e < 3; ++e) {
			const I32 i0 = m_aList[f * 3 + e], i1 = m_aList[f * 3 + (e < 2 ? e + 1 : 0)];
			// Storing the lower vertex first brings both directions of an edge together in the
			// sort; f and e lead back to the real direction.
			edges[UI32(f * 3 + e)] = {std::min(i0, i1), std::max(i0, i1), f, e};
		}
	std::sort(edges.begin(), edges.end(), [](const SEdge& a, const SEdge& b) {
		if (a.i0 != b.i0)
			return a.i0 < b.i0;
		if (a.i1 != b.i1)
			return a.i1 < b.i1;
		return a.f < b.f;
	});
	for (UI32 i = 0; i < edges.GetCount(); ++i) {
		const SEdge& a = edges[i];
		if (m_aTris[a.f].neighbours[a.e] != NONE)
			continue;
		const I32 a0 = m_aList[a.f * 3 + a.e], a1 = m_aList[a.f * 3 + (a.e < 2 ? a.e + 1 : 0)];
		// The first unmatched edge running the other way.
		for (UI32 j = i + 1; j < edges.GetCount() && edges[j].i0 == a.i0 && edges[j].i1 == a.i1; ++j) {
			const SEdge& b = edges[j];
			const I32 b0 = m_aList[b.f * 3 + b.e], b1 = m_aList[b.f * 3 + (b.e < 2 ? b.e + 1 : 0)];
			// Triangles (0,1,2) and (2,1,3) match, as one runs 1 to 2 and the other 2 to 1. Both
			// sides must still be free, so where three or more triangles meet at an edge they link
			// in pairs at most and the rest keep NONE.
			if (b0 == a1 && b1 == a0 && m_aTris[b.f].neighbours[b.e] == NONE) {
				m_aTris[a.f].neighbours[a.e] = b.f;
				m_aTris[b.f].neighbours[b.e] = a.f;
				break;
			}
		}
	}
}

// Floods group g from triangle to triangle around its vertex. It stops at open edges, at corners
// that already have a group and at triangles of the other orientation; the result only tells
// whether t belongs to g, and the callers here ignore it.
bool CGenerator::Assign(I32 t, I32 g) {
	STriangle& tri = m_aTris[t];
	SGroup& group = *m_aGroups[g];
	I32 i = 0;
	while (i < 3 && m_aList[t * 3 + i] != group.vertex)
		++i;
	if (i == 3)
		return false;
	// Ends the recursion when the flood has gone round a closed fan and comes back.
	if (tri.groups[i] == g)
		return true;
	if (tri.groups[i] != NONE)
		return false;
	// The first group a group-with-any triangle joins gives its orientation.
	if ((tri.flags & GROUP_WITH_ANY) && tri.groups[0] == NONE && tri.groups[1] == NONE && tri.groups[2] == NONE)
		tri.flags = (tri.flags & ~ORIENT_PRESERVING) | (group.orient ? ORIENT_PRESERVING : 0);
	if (((tri.flags & ORIENT_PRESERVING) != 0) != group.orient)
		return false;
	group.faces.Add(t);
	tri.groups[i] = g;
	// Of the three edges only the one leaving corner i and the one entering it touch the group's
	// vertex, so the flood crosses just these.
	const I32 left = tri.neighbours[i], right = tri.neighbours[i > 0 ? i - 1 : 2];
	if (left != NONE)
		Assign(left, g);
	if (right != NONE)
		Assign(right, g);
	return true;
}

void CGenerator::AssignGroups() {
	for (I32 f = 0; f < m_iGood; ++f)
		for (I32 i = 0; i < 3; ++i) {
			STriangle& tri = m_aTris[f];
			// A group needs a definite orientation, so triangles without one never start it; they
			// join only when the flood from a neighbour reaches them.
			if ((tri.flags & GROUP_WITH_ANY) || tri.groups[i] != NONE)
				continue;
			const I32 g = I32(m_aGroups.GetCount());
			m_aGroups.Add(new SGroup {m_aList[f * 3 + i], (tri.flags & ORIENT_PRESERVING) != 0, {}});
			// The first triangle is entered before the flood starts, otherwise a closed fan would
			// add it a second time.
			tri.groups[i] = g;
			m_aGroups[g]->faces.Add(f);
			const I32 left = tri.neighbours[i], right = tri.neighbours[i > 0 ? i - 1 : 2];
			if (left != NONE)
				Assign(left, g);
			if (right != NONE)
				Assign(right, g);
		}
}

SFrame CGenerator::Evaluate(const TArray<I32>& members, I32 vertex) const {
	SFrame res;
	// The default frame is a unit frame and would leak into the sums, so they start from zero.
	res.os = res.ot = SVec();
	res.magS = res.magT = 0;
	float angles = 0;
	for (I32 f : members) {
		const STriangle& tri = m_aTris[f];
		if (tri.flags & GROUP_WITH_ANY)
			continue;
		I32 i = 0;
		// Stops at 2 without testing the last corner: the members come from a group around this
		// vertex, so one of the three must match.
		while (i < 2 && m_aList[f * 3 + i] != vertex)
			++i;
		const SVec n = Normal(m_aList[f * 3 + i]);
		// Takes out the part along the normal, which leaves the directions in the plane of the
		// vertex; this relies on normals of unit length.
		SVec os = tri.os - n * Dot(n, tri.os), ot = tri.ot - n * Dot(n, tri.ot);
		if (NotZero(os))
			os = Normalize(os);
		if (NotZero(ot))
			ot = Normalize(ot);
		const SVec p0 = Position(m_aList[f * 3 + (i > 0 ? i - 1 : 2)]);
		const SVec p1 = Position(m_aList[f * 3 + i]);
		const SVec p2 = Position(m_aList[f * 3 + (i < 2 ? i + 1 : 0)]);
		SVec v1 = p0 - p1, v2 = p2 - p1;
		v1 = v1 - n * Dot(n, v1);
		if (NotZero(v1))
			v1 = Normalize(v1);
		v2 = v2 - n * Dot(n, v2);
		if (NotZero(v2))
			v2 = Normalize(v2);
		// Rounding can push the dot product of two unit vectors just past 1, where acos would
		// return NaN.
		const float c = std::max(-1.0f, std::min(1.0f, Dot(v1, v2)));
		// Weighting by the corner's angle makes the result independent of how a surface is cut: a
		// flat 90 degree corner split into two of 45 counts the same as an uncut one.
		const float angle = std::acos(c);
		res.os = res.os + os * angle;
		res.ot = res.ot + ot * angle;
		res.magS += angle * tri.magS;
		res.magT += angle * tri.magT;
		angles += angle;
	}
	if (NotZero(res.os))
		res.os = Normalize(res.os);
	if (NotZero(res.ot))
		res.ot = Normalize(res.ot);
	if (angles > 0) {
		res.magS /= angles;
		res.magT /= angles;
	}
	return res;
}

// For each triangle of a group, gathers the members whose directions lie within the angular
// threshold and averages just those, so one group can yield several frames. The work grows with
// the square of the group's size.
void CGenerator::GenerateFrames() {
	for (I32 g = 0; g < I32(m_aGroups.GetCount()); ++g) {
		const SGroup& group = *m_aGroups[g];
		TArray<TArray<I32>> subgroups;
		TArray<SFrame> frames;
		for (I32 f : group.faces) {
			const STriangle& tri = m_aTris[f];
			I32 index = 0;
			while (index < 2 && tri.groups[index] != g)
				++index;
			const SVec n = Normal(m_aList[f * 3 + index]);
			const auto project = [&](const SVec& v) {
				const SVec p = v - n * Dot(n, v);
				return NotZero(p) ? Normalize(p) : p;
			};
			const SVec os = project(tri.os), ot = project(tri.ot);
			TArray<I32> members;
			for (I32 t : group.faces) {
				const STriangle& other = m_aTris[t];
				const bool any = ((tri.flags | other.flags) & GROUP_WITH_ANY) != 0;
				// Both directions must agree. Triangles of the same face stay together whatever
				// the angle, and those without usable directions are taken along by all.
				if (any || tri.face == other.face || (Dot(os, project(other.os)) > m_fCos && Dot(ot, project(other.ot)) > m_fCos))
					members.Add(t);
			}
			std::sort(members.begin(), members.end());
			UI32 l = 0;
			while (l < subgroups.GetCount()) {
				// subgroups and frames run in parallel: a member list seen before reuses its frame
				// instead of evaluating it again.
				const TArray<I32>& s = subgroups[l];
				if (s.GetCount() == members.GetCount() && std::equal(s.begin(), s.end(), members.begin()))
					break;
				++l;
			}
			if (l == subgroups.GetCount()) {
				subgroups.Add(members);
				frames.Add(Evaluate(members, group.vertex));
			}
			// The slot is that of the original corner, not the welded vertex, so corners sharing a
			// vertex can still receive different frames.
			SFrame& out = m_aFrames[UI32(tri.offset + tri.corner[index])];
			// A corner on the diagonal of a quad belongs to both halves. The second half to arrive
			// finds 1 here and averages its frame with the first.
			if (out.counter == 1) {
				const SFrame& b = frames[l];
				SFrame avg;
				avg.magS = (out.magS + b.magS) * 0.5f;
				avg.magT = (out.magT + b.magT) * 0.5f;
				avg.os = out.os + b.os;
				avg.ot = out.ot + b.ot;
				if (NotZero(avg.os))
					avg.os = Normalize(avg.os);
				if (NotZero(avg.ot))
					avg.ot = Normalize(avg.ot);
				out = avg;
				out.counter = 2;
			} else {
				out = frames[l];
				out.counter = 1;
			}
			out.orient = group.orient;
		}
	}
}

// Degenerate triangles take the frame of the first healthy corner of the
// same vertex.
void CGenerator::Epilogue() {
	for (I32 t = m_iGood; t < I32(m_aTris.GetCount()); ++t) {
		const STriangle& tri = m_aTris[t];
		if (tri.flags & QUAD_ONE_DEGENERATE)
			continue;
		for (I32 i = 0; i < 3; ++i) {
			const I32 index = m_aList[t * 3 + i];
			// Equal entries mean equal position, normal and texture coordinates after the weld.
			// Without a match the frame stays as it was; the search is linear for each degenerate
			// corner.
			for (I32 j = 0; j < m_iGood * 3; ++j)
				if (m_aList[j] == index) {
					const STriangle& src = m_aTris[j / 3];
					m_aFrames[UI32(tri.offset + tri.corner[i])] = m_aFrames[UI32(src.offset + src.corner[j % 3])];
					break;
				}
		}
	}
	// A quad with one degenerate half: the corner the healthy half lacks
	// takes the frame of the quad's corner at the same position.
	for (I32 t = 0; t < m_iGood; ++t) {
		const STriangle& tri = m_aTris[t];
		if (!(tri.flags & QUAD_ONE_DEGENERATE))
			continue;
		// A bit per corner the healthy half uses: corners 0, 1 and 2 give 7, so the missing one is
		// 3.
		UI32 used = 0;
		for (int i = 0; i < 3; ++i)
			used |= 1u << tri.corner[i];
		I32 missing = 0;
		while (missing < 4 && (used & (1u << missing)))
			++missing;
		if (missing == 4)
			continue;
		const SVec p = Position((tri.face << 2) | missing);
		for (int i = 0; i < 3; ++i) {
			const SVec q = Position((tri.face << 2) | tri.corner[i]);
			if (q.x == p.x && q.y == p.y && q.z == p.z) {
				m_aFrames[UI32(tri.offset + missing)] = m_aFrames[UI32(tri.offset + tri.corner[i])];
				break;
			}
		}
	}
}

// Returns false when there are no triangles or quads or an array cannot be sized; the setters are
// called only after all frames are finished.
bool CGenerator::Run() {
	const int faces = m_pI->m_pfnGetNumFaces(m_pContext);
	if (faces <= 0)
		return false;
	I32 triangles = 0, corners = 0;
	for (int f = 0; f < faces; ++f) {
		const int n = FaceSize(f);
		// Faces of other sizes count for nothing. One triangle and one quad make 3 triangles and 7
		// frames.
		triangles += n == 3 ? 1 : n == 4 ? 2 : 0;
		corners += n == 3 || n == 4 ? n : 0;
	}
	if (triangles <= 0)
		return false;
	if (!m_aList.SetCount(UI32(triangles) * 3) || !m_aTris.SetCount(UI32(triangles)) || !m_aFrames.SetCount(UI32(corners)))
		return false;
	I32 t = 0, offset = 0;
	for (int f = 0; f < faces; ++f) {
		const int n = FaceSize(f);
		if (n != 3 && n != 4)
			continue;
		const auto add = [&](int a, int b, int c) {
			m_aList[UI32(t * 3)] = (f << 2) | a;
			m_aList[UI32(t * 3 + 1)] = (f << 2) | b;
			m_aList[UI32(t * 3 + 2)] = (f << 2) | c;
			m_aTris[UI32(t)].face = f;
			m_aTris[UI32(t)].offset = offset;
			m_aTris[UI32(t)].corner[0] = UI8(a);
			m_aTris[UI32(t)].corner[1] = UI8(b);
			m_aTris[UI32(t)].corner[2] = UI8(c);
			m_aTris[UI32(t)].flags = GROUP_WITH_ANY;
			++t;
		};
		if (n == 3) {
			add(0, 1, 2);
		} else {
			// The shorter diagonal in texture space, then in space, splits.
			const auto d2 = [&](SVec a, SVec b, bool uv) {
				const SVec d = a - b;
				return uv ? d.x * d.x + d.y * d.y : Dot(d, d);
			};
			const I32 c0 = f << 2, c1 = c0 | 1, c2 = c0 | 2, c3 = c0 | 3;
			const float uv02 = d2(TexCoord(c0), TexCoord(c2), true), uv13 = d2(TexCoord(c1), TexCoord(c3), true);
			bool quad02 = uv02 < uv13;
			// A square mapped onto the unit square has both texture diagonals at 2, so the
			// positions decide, and if they tie as well the split runs from 0 to 2.
			if (uv02 == uv13) {
				const float p02 = d2(Position(c0), Position(c2), false), p13 = d2(Position(c1), Position(c3), false);
				quad02 = p02 <= p13;
			}
			if (quad02) {
				add(0, 1, 2);
				add(0, 2, 3);
			} else {
				add(0, 1, 3);
				add(1, 2, 3);
			}
		}
		offset += n;
	}
	// Must come before the degenerate test, which compares vertex names: two corners of equal data
	// only get the same name here.
	WeldCorners();

	// Degenerate triangles go behind the others, in their order.
	TArray<I32> good, bad;
	for (I32 i = 0; i < triangles; ++i) {
		const I32 a = m_aList[UI32(i * 3)], b = m_aList[UI32(i * 3 + 1)], c = m_aList[UI32(i * 3 + 2)];
		(a == b || a == c || b == c ? bad : good).Add(i);
	}
	for (I32 i : bad)
		m_aTris[UI32(i)].flags |= MARK_DEGENERATE;
	// A quad half whose partner is degenerate.
	for (I32 i = 0; i + 1 < triangles; ++i) {
		// Has to happen before the reordering, while both halves of a quad are still adjacent. If
		// both are degenerate, neither is marked.
		STriangle& a = m_aTris[UI32(i)];
		STriangle& b = m_aTris[UI32(i + 1)];
		if (a.face == b.face && ((a.flags ^ b.flags) & MARK_DEGENERATE))
			((a.flags & MARK_DEGENERATE) ? b : a).flags |= QUAD_ONE_DEGENERATE;
	}
	TArray<I32> list;
	TArray<STriangle> tris;
	for (TArray<I32>* pPart : {&good, &bad})
		for (I32 i : *pPart) {
			for (int k = 0; k < 3; ++k)
				list.Add(m_aList[UI32(i * 3 + k)]);
			tris.Add(m_aTris[UI32(i)]);
		}
	// Both arrays are replaced together, since triangle t and the entries from t * 3 must keep
	// belonging to each other.
	m_aList = list;
	m_aTris = tris;
	m_iGood = I32(good.GetCount());

	// The order matters: grouping compares the orientations set first and walks the neighbours,
	// frames are averaged over the groups, and the last step copies finished frames.
	InitTriangles();
	BuildNeighbours();
	AssignGroups();
	GenerateFrames();
	Epilogue();

	t = 0;
	// Counts through m_aFrames in the order the offsets were given out, so this loop must skip the
	// same faces as the one that built the triangles.
	I32 index = 0;
	for (int f = 0; f < faces; ++f) {
		const int n = FaceSize(f);
		if (n != 3 && n != 4)
			continue;
		for (int i = 0; i < n; ++i, ++index) {
			const SFrame& frame = m_aFrames[UI32(index)];
			const float tangent[3] = {frame.os.x, frame.os.y, frame.os.z};
			const float bitangent[3] = {frame.ot.x, frame.ot.y, frame.ot.z};
			// Either setter may be null, and with both present each corner is reported to both.
			if (m_pI->m_pfnSetTSpace)
				m_pI->m_pfnSetTSpace(m_pContext, tangent, bitangent, frame.magS, frame.magT, frame.orient ? 1 : 0, f, i);
			if (m_pI->m_pfnSetTSpaceBasic)
				m_pI->m_pfnSetTSpaceBasic(m_pContext, tangent, frame.orient ? 1.0f : -1.0f, f, i);
		}
	}
	return true;
}

} // namespace

bool GenerateTangentSpace(const STangentSpaceContext* pContext, float fAngularThreshold) {
	const STangentSpaceInterface* p = pContext ? pContext->m_pInterface : nullptr;
	if (!p || !p->m_pfnGetNumFaces || !p->m_pfnGetNumVerticesOfFace || !p->m_pfnGetPosition || !p->m_pfnGetNormal ||
		!p->m_pfnGetTexCoord)
		return false;
	// Turns the threshold from degrees into a cosine: 60 gives about 0.5, and directions less than
	// 60 degrees apart are averaged together.
	CGenerator generator(pContext, std::cos(fAngularThreshold * 3.1415927f / 180.0f));
	return generator.Run();
}

// At 180 degrees the cosine is about -1, so within a group practically only opposite directions
// are kept apart.
bool GenerateTangentSpaceDefault(const STangentSpaceContext* pContext) { return GenerateTangentSpace(pContext, 180.0f); }

} // namespace vorn
