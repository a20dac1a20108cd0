/*
 * Culls indoor scenes by walking a graph of rooms and portals outward from the camera's room.
 * Entries are listed in cells by their spheres when they are added or moved. CullEntries clears
 * the last pass's marks, finds the camera's room and starts VisitCell, which collects a cell and
 * recurses into its links; at a portal the frustum is narrowed by ClipFrustum or merely tested by
 * IsPortalVisible. Cells hold runs (a first index and a count) into shared arrays, so these arrays
 * are replaced together, and SetCells, CopyFrom and Read put them through Validate before a walk
 * may follow them.
 */
#include "engine/scene/cull/SGPortalCuller.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/scene/mesh/PolyMesh.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CSGPortalCuller, CSGCuller, FourCC("SGPC"), 0, 0, "CSGPortalCuller");

I32 CSGPortalCuller::ms_iDepth = 0;

namespace {

void RemoveEntry(TArray<CSGCuller::Dynamic*>& a, CSGCuller::Dynamic* pEntry) {
	const UI32 i = a.Find(pEntry);
	if (i != a.NOT_FOUND)
		a.RemoveAt(i);
}

// False, leaving v as it was, for a vector too short to give a direction.
bool Normalise(Vec3f& v) {
	const float lengthSq = v.LengthSq();
	// Written as a negated comparison so that a NaN length fails too. The finite test stops
	// components so large that their squares overflow, which would otherwise scale the vector to
	// zero.
	if (!(lengthSq > 1e-20f) || !std::isfinite(lengthSq))
		return false;
	v = v * (1.0f / std::sqrt(lengthSq));
	return true;
}

// The point where the edge from inside (v, dv) to outside (w, dw) meets the
// plane; v itself when both lie on it.
Vec3f Crossing(const Vec3f& v, float dv, const Vec3f& w, float dw) {
	// The two distances have opposite signs, so their magnitudes add up to the whole span between
	// the points: with dv = 1 and dw = -3 the crossing lies a quarter of the way from v to w.
	const float sum = std::fabs(dw) + std::fabs(dv);
	if (sum <= 0.0001f)
		return v;
	return v + (w - v) * (std::fabs(dv) / sum);
}

} // namespace

TSmartPtr<CSGObject> CSGPortalCuller::CreateNew() const { return MakeRef<CSGPortalCuller>(); }

void CSGPortalCuller::DropCells() {
	m_aCells.RemoveAll();
	m_aLinks.RemoveAll();
	m_aPlanes.RemoveAll();
	m_aPortals.RemoveAll();
}

// ---- rooms ------------------------------------------------------------------------------------

bool CSGPortalCuller::RoomHolds(const SPortalCell& cell, const Vec3f& p) const {
	if (cell.m_uiFlags & CELL_PORTAL)
		return false;
	// Plane normals point into the room, so a negative distance is outside. A point exactly on a
	// plane counts as inside, and a room without planes holds every point.
	for (UI32 i = 0; i < cell.m_uiPlaneCount; ++i)
		if (m_aPlanes[cell.m_uiFirstPlane + i].Distance(p) < 0.0f)
			return false;
	return true;
}

bool CSGPortalCuller::RoomHoldsSphere(const SPortalCell& cell, const SSphere& sphere) const {
	if (cell.m_uiFlags & CELL_PORTAL)
		return false;
	// The sphere may reach over a plane by up to its radius: with radius 2 a centre at distance
	// -1.5 is kept and one at -2.5 is not. Near a room's corner this can accept a sphere that
	// misses the room, which costs a needless listing but loses no entry.
	for (UI32 i = 0; i < cell.m_uiPlaneCount; ++i)
		if (m_aPlanes[cell.m_uiFirstPlane + i].Distance(sphere.m_vCentre) < -sphere.m_fRadius)
			return false;
	return true;
}

bool CSGPortalCuller::FindCameraCell(const Vec3f& point, I32& iCell) const {
	// The range test covers both the initial -1 and an index left over from a larger set of cells.
	// Trying the stored room first also spares the search while the camera stays where it was.
	if (iCell >= 0 && UI32(iCell) < m_aCells.GetCount() && RoomHolds(m_aCells[UI32(iCell)], point))
		return true;
	for (UI32 i = 0; i < m_aCells.GetCount(); ++i)
		if (RoomHolds(m_aCells[i], point)) {
			iCell = I32(i);
			return true;
		}
	return false;
}

// ---- entries ----------------------------------------------------------------------------------

void CSGPortalCuller::OnEntryAdded(Dynamic* pEntry) {
	bool bTaken = false;
	for (SPortalCell& cell : m_aCells)
		if (RoomHoldsSphere(cell, pEntry->m_Sphere)) {
			// A room that could not list it still counts as holding it.
			cell.m_aEntries.Add(pEntry);
			bTaken = true;
		}
	if (!bTaken)
		m_aOutside.Add(pEntry);
}

void CSGPortalCuller::OnEntryRemoved(Dynamic* pEntry) {
	for (SPortalCell& cell : m_aCells)
		RemoveEntry(cell.m_aEntries, pEntry);
}

void CSGPortalCuller::OnEntryMoved(Dynamic* pEntry) {
	// An entry without an object or spatial is placed again by the sphere it already has.
	if (const CSpatial* pSpatial = pEntry->m_spObject ? pEntry->m_spObject->GetSpatial() : nullptr)
		pEntry->m_Sphere = pSpatial->m_World.m_Sphere;
	// Lists are corrected in place: the entry is added only where it is missing and removed only
	// where it no longer fits, so a move does not list it twice in one room.
	bool bHeld = false;
	for (SPortalCell& cell : m_aCells) {
		const UI32 at = cell.m_aEntries.Find(pEntry);
		if (RoomHoldsSphere(cell, pEntry->m_Sphere)) {
			if (at == cell.m_aEntries.NOT_FOUND)
				cell.m_aEntries.Add(pEntry);
			bHeld = true;
		} else if (at != cell.m_aEntries.NOT_FOUND) {
			cell.m_aEntries.RemoveAt(at);
		}
	}
	const UI32 outside = m_aOutside.Find(pEntry);
	if (outside != m_aOutside.NOT_FOUND) {
		if (bHeld)
			m_aOutside.RemoveAt(outside);
	} else if (!bHeld) {
		m_aOutside.Add(pEntry);
	}
}

// ---- the walk ---------------------------------------------------------------------------------

void CSGPortalCuller::CullEntries(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	(void)pContext;
	// Without a room around the camera the previous pass's entries stay:
	// released ones have left the list.
	if (!pCamera || !FindCameraCell(pCamera->m_World.m_mMatrix.Row(3), m_iCameraCell))
		return;
	// From here on the previous result is given up, so this must stay behind the search for the
	// camera's room.
	for (CLinearCullMesh* pMesh : m_aCullMeshes)
		pMesh->BeginCull();
	// Flags are streamed and copied together with the cell, so a loaded cell may arrive with marks
	// from another pass. A stale CELL_ON_PATH would shut that cell out of the walk.
	for (SPortalCell& cell : m_aCells)
		cell.m_uiFlags &= ~(CELL_COLLECTED | CELL_ON_PATH | CELL_HOLDS_CAMERA);
	m_aVisible.RemoveAll();
	m_aCells[UI32(m_iCameraCell)].m_uiFlags |= CELL_HOLDS_CAMERA;
	SFrustum frustum = CurrentFrustum(pCamera);
	// Moves plane 0 back by five near distances, so that a portal the camera is just passing
	// through is not clipped away.
	frustum.m_aPlanes[0].m_fDistance += 5.0f * pCamera->GetNear();
	m_uiVisits = 0;
	m_iDeepest = 0;
	// Ten cells, for example, allow 160 visits. VisitCell applies this budget only when no maximum
	// depth is set.
	m_uiVisitBudget = m_aCells.GetCount() * VISITS_PER_CELL;
	ms_iDepth = 0;
	VisitCell(UI32(m_iCameraCell), pCamera, frustum);
	ms_iDepth = 0;
}

void CSGPortalCuller::VisitCell(UI32 uiCell, CSGCamera* pCamera, const SFrustum& frustum) {
	// Unbounded, a cyclic graph would be walked along every simple path, as
	// deep as it has cells.
	const bool bLimited = m_iMaxDepth > 0;
	// The test precedes the increment below: with a maximum of 1 the start cell enters at depth 0
	// and its direct links at depth 1, while their links are refused at depth 2.
	if (ms_iDepth > (bLimited ? m_iMaxDepth : DEFAULT_DEPTH_CAP))
		return;
	if (!bLimited && m_uiVisits >= m_uiVisitBudget)
		return;
	if (uiCell >= m_aCells.GetCount())
		return;
	// Counted after the refusals above, so the totals cover only cells that were really entered.
	++m_uiVisits;
	++ms_iDepth;
	if (ms_iDepth > m_iDeepest)
		m_iDeepest = ms_iDepth;
	SPortalCell& cell = m_aCells[uiCell];
	// The cell is collected with the frustum it was reached through; a portal's own opening
	// narrows only what lies behind it.
	CollectCell(cell, uiCell, pCamera, &frustum);
	// Marks the cell for the current path only, which breaks cycles. The mark is taken off on the
	// way out, so another portal can reach the same cell again with a different frustum and show
	// another part of it.
	cell.m_uiFlags |= CELL_ON_PATH;
	if (!(cell.m_uiFlags & CELL_PORTAL)) {
		// A room does not restrict the view, so its links receive the frustum unchanged.
		for (UI32 i = 0; i < cell.m_uiLinkCount; ++i) {
			const UI32 next = m_aLinks[cell.m_uiFirstLink + i];
			if (!(m_aCells[next].m_uiFlags & CELL_ON_PATH))
				VisitCell(next, pCamera, frustum);
		}
	} else {
		const SPortal& portal = m_aPortals[cell.m_uiFirstPlane];
		// Each level of the recursion owns its narrowed frustum; the pointer handed down stays
		// good because the children return before this frame ends.
		SFrustum narrowed;
		const SFrustum* pThrough = nullptr;
		if (m_bExactClipping) {
			if (ClipFrustum(narrowed, portal, frustum, pCamera))
				pThrough = &narrowed;
		} else if (IsPortalVisible(portal, frustum)) {
			pThrough = &frustum;
		}
		if (pThrough)
			for (UI32 i = 0; i < cell.m_uiLinkCount; ++i) {
				const UI32 next = m_aLinks[cell.m_uiFirstLink + i];
				if (!(m_aCells[next].m_uiFlags & CELL_ON_PATH))
					VisitCell(next, pCamera, *pThrough);
			}
	}
	cell.m_uiFlags &= ~CELL_ON_PATH;
	--ms_iDepth;
}

bool CSGPortalCuller::ClipFrustum(SFrustum& out, const SPortal& portal, const SFrustum& frustum,
	const CSGCamera* pCamera) const {
	const Matrix43& eye = pCamera->m_World.m_mMatrix;
	const Vec3f P = eye.Row(3), Z = eye.Row(2);
	const Vec3f &A = portal.m_aCorners[0], &B = portal.m_aCorners[1], &C = portal.m_aCorners[2],
				&D = portal.m_aCorners[3];
	// The portal's normal, from two edges meeting at B. Scaling the edges by 0.125 leaves its
	// direction alone and keeps the products small.
	const Vec3f m = ((C - B) * 0.125f).Cross((A - B) * 0.125f);
	Vec3f aPolygon[2][MAX_POLYGON];
	Vec3f* pIn = aPolygon[0];
	Vec3f* pOut = aPolygon[1];
	// Orders the corners so that the polygon's normal does not point against the eye's Z axis. The
	// near and side planes built below rely on this winding to face inward.
	const bool bReverse = Z.Dot(m) < 0.0f;
	pIn[0] = bReverse ? D : A;
	pIn[1] = bReverse ? C : B;
	pIn[2] = bReverse ? B : C;
	pIn[3] = bReverse ? A : D;
	UI32 n = 4;
	for (const SFrustum::SPlane& plane : frustum.m_aPlanes) {
		// All distances are taken before clipping, because each outside vertex also needs those of
		// both neighbours.
		float aDistance[MAX_POLYGON];
		for (UI32 k = 0; k < n; ++k)
			aDistance[k] = plane.Distance(pIn[k]);
		UI32 count = 0;
		bool bFull = false;
		auto emit = [&](const Vec3f& v) {
			if (count == MAX_POLYGON)
				bFull = true;
			else
				pOut[count++] = v;
		};
		for (UI32 k = 0; k < n; ++k) {
			const float dk = aDistance[k];
			// The small tolerance keeps vertices that lie on the plane, such as those an earlier
			// cut has just produced, from being dropped by rounding.
			if (dk > -0.0001f) {
				emit(pIn[k]);
				continue;
			}
			// An outside vertex gives way to one crossing for each neighbour across the plane.
			// Cutting a single corner off a quadrilateral thus yields five vertices.
			const UI32 p = (k + n - 1) % n, q = (k + 1) % n;
			if (std::signbit(dk) != std::signbit(aDistance[p]))
				emit(Crossing(pIn[p], aDistance[p], pIn[k], dk));
			if (std::signbit(dk) != std::signbit(aDistance[q]))
				emit(Crossing(pIn[q], aDistance[q], pIn[k], dk));
		}
		// A portal that is not a flat convex quadrilateral can grow past any
		// fixed polygon: it is then seen through whole.
		if (bFull) {
			out = frustum;
			return true;
		}
		if (count == 0)
			return false;
		// The result for this plane becomes the input for the next, so two buffers serve all
		// planes.
		Vec3f* pSwap = pIn;
		pIn = pOut;
		pOut = pSwap;
		n = count;
	}

	out = frustum;
	// The remainders keep the indices valid for one or two vertices. Points then repeat, the cross
	// product is zero and Normalise refuses it.
	const Vec3f &w0 = pIn[0], &w1 = pIn[1 % n], &w2 = pIn[2 % n];
	Vec3f normal = ((w1 - w0) * 0.125f).Cross((w2 - w0) * 0.125f);
	// A polygon clipped to a line or a point gives no plane: the parent's
	// near plane stays.
	if (Normalise(normal)) {
		// The portal's own plane becomes the near plane, so things between the eye and the opening
		// are no longer accepted behind it.
		out.m_aPlanes[0].m_vNormal = normal;
		out.m_aPlanes[0].m_fDistance = -normal.Dot(w0);
	}
	// With three vertices or fewer only the near plane is tightened; the side planes stay the
	// parent's, which is wider than the opening but hides nothing visible.
	if (n <= 3)
		return true;

	UI32 aOrder[MAX_POLYGON];
	float aScore[MAX_POLYGON];
	Vec3f aCorner[MAX_POLYGON];
	// The cross product of the two edges meeting at vertex i: large for long edges with a sharp
	// turn, near zero where the outline runs almost straight.
	for (UI32 i = 0; i < n; ++i)
		aCorner[i] = ((pIn[(i + n - 1) % n] - pIn[i]) * (1.0f / 256.0f)).Cross((pIn[i] - pIn[(i + 1) % n]) * (1.0f / 256.0f));
	// Edge i runs from vertex i to the next and is scored by the corners at its two ends. Scores
	// of 2, 5 and 5 give the order 1, 2, 0.
	for (UI32 i = 0; i < n; ++i) {
		aScore[i] = (aCorner[i] + aCorner[(i + 1) % n]).LengthSq();
		// Insertion by decreasing score; equal scores keep their order.
		UI32 at = i;
		while (at > 0 && aScore[aOrder[at - 1]] < aScore[i]) {
			aOrder[at] = aOrder[at - 1];
			--at;
		}
		aOrder[at] = i;
	}
	// The four best edges each give a plane through the eye, stored in slots 2 to 5. Edges left
	// over get no plane, and an edge in line with the eye keeps the parent's: either way the
	// frustum errs on the wide side.
	for (UI32 k = 0; k < 4; ++k) {
		const UI32 i = aOrder[k];
		Vec3f side = ((pIn[i] - P) * 0.125f).Cross((pIn[(i + 1) % n] - P) * 0.125f);
		if (!Normalise(side))
			continue;
		out.m_aPlanes[2 + k].m_vNormal = side;
		out.m_aPlanes[2 + k].m_fDistance = -side.Dot(P);
	}
	return true;
}

// Tests the sphere around the corners' bounding box. It may pass a portal that is just out of
// view, but it is cheaper than clipping.
bool CSGPortalCuller::IsPortalVisible(const SPortal& portal, const SFrustum& frustum) {
	const Vec3f* c = portal.m_aCorners;
	Vec3f lo(std::fmin(c[0].x, 100000.0f), std::fmin(c[0].y, 100000.0f), std::fmin(c[0].z, 100000.0f));
	Vec3f hi(std::fmax(c[0].x, -100000.0f), std::fmax(c[0].y, -100000.0f), std::fmax(c[0].z, -100000.0f));
	for (int i = 1; i < 4; ++i) {
		lo = Vec3f(std::fmin(lo.x, c[i].x), std::fmin(lo.y, c[i].y), std::fmin(lo.z, c[i].z));
		hi = Vec3f(std::fmax(hi.x, c[i].x), std::fmax(hi.y, c[i].y), std::fmax(hi.z, c[i].z));
	}
	const Vec3f centre = (lo + hi) * 0.5f;
	const float rSq = (hi - centre).LengthSq();
	for (const SFrustum::SPlane& plane : frustum.m_aPlanes) {
		const float d = plane.Distance(centre);
		// Comparing squares avoids a root: with a radius of 3, a distance of -4 gives 16 > 9 and
		// rejects, while -2 gives 4 and stays.
		if (d < 0.0f && d * d > rSq)
			return false;
	}
	return true;
}

// ---- building, copying, streams --------------------------------------------------------------

bool CSGPortalCuller::Validate() const {
	const UI32 cells = m_aCells.GetCount();
	for (const SPortalCell& cell : m_aCells) {
		// Widened to 32 bits so that the sum of two 16-bit values cannot wrap round and pass. A
		// portal's plane count goes unchecked, since the room tests turn portals away before using
		// it.
		if (UI32(cell.m_uiFirstLink) + cell.m_uiLinkCount > m_aLinks.GetCount())
			return false;
		if (cell.m_uiFlags & CELL_PORTAL) {
			if (cell.m_uiFirstPlane >= m_aPortals.GetCount())
				return false;
		} else if (UI32(cell.m_uiFirstPlane) + cell.m_uiPlaneCount > m_aPlanes.GetCount()) {
			return false;
		}
	}
	for (const UI16 link : m_aLinks)
		if (link >= cells)
			return false;
	return true;
}

bool CSGPortalCuller::SetCells(const TArray<SPortalCell>& cells, const TArray<UI16>& links,
	const TArray<SFrustum::SPlane>& planes, const TArray<SPortal>& portals) {
	// Every entry is placed again at the end, so old listings must go first or entries would
	// appear twice.
	m_aOutside.RemoveAll();
	m_aVisible.RemoveAll();
	DropCells();
	bool bOk = cells.GetCount() <= MAX_COUNT && links.GetCount() <= MAX_COUNT && planes.GetCount() <= MAX_COUNT &&
		portals.GetCount() <= MAX_COUNT;
	if (bOk) {
		m_aCells = cells;
		m_aLinks = links;
		m_aPlanes = planes;
		m_aPortals = portals;
		// The caller's cells may bring entry pointers of their own; only this culler's entries
		// belong here.
		for (SPortalCell& cell : m_aCells)
			cell.m_aEntries.RemoveAll();
		// Comparing the counts catches an array assignment that fell short of memory. After a
		// failure there are no cells, and the entries all land in the outside list.
		bOk = m_aCells.GetCount() == cells.GetCount() && m_aLinks.GetCount() == links.GetCount() &&
			m_aPlanes.GetCount() == planes.GetCount() && m_aPortals.GetCount() == portals.GetCount() && Validate();
		if (!bOk)
			DropCells();
	}
	for (Dynamic* p = m_Entries.GetFirst(); p; p = p->GetNext())
		OnEntryAdded(p);
	return bOk;
}

void CSGPortalCuller::CopyFrom(const CSGObject& other, bool bDeep) {
	if (&other == this)
		return;
	DropCells();
	CSGCuller::CopyFrom(other, bDeep);
	if (IsKindOf(&other, &CSGPortalCuller::s_ClassDesc)) {
		const CSGPortalCuller& source = static_cast<const CSGPortalCuller&>(other);
		m_iCameraCell = source.m_iCameraCell;
		m_aLinks = source.m_aLinks;
		m_aPlanes = source.m_aPlanes;
		m_aPortals = source.m_aPortals;
		if (m_aCells.SetCount(source.m_aCells.GetCount()))
			for (UI32 i = 0; i < m_aCells.GetCount(); ++i) {
				// The entry list is left out on purpose: its pointers name the source's entries,
				// not this culler's.
				const SPortalCell& from = source.m_aCells[i];
				SPortalCell& to = m_aCells[i];
				to.m_uiFlags = from.m_uiFlags;
				to.m_uiLinkCount = from.m_uiLinkCount;
				to.m_uiFirstLink = from.m_uiFirstLink;
				to.m_uiPlaneCount = from.m_uiPlaneCount;
				to.m_uiFirstPlane = from.m_uiFirstPlane;
			}
		// A copy the heap cut short would hold runs past its arrays.
		if (m_aCells.GetCount() != source.m_aCells.GetCount() || !Validate())
			DropCells();
	}
	RegisterChildren();
}

bool CSGPortalCuller::Read(CStreamReader& reader) {
	if (!CSGCuller::Read(reader))
		return false;
	DropCells();
	UI32 cells = 0, links = 0, planes = 0, portals = 0;
	if (!reader.Read(&cells, 4) || !reader.Read(&links, 4) || !reader.Read(&planes, 4) || !reader.Read(&portals, 4))
		return false;
	// The counts are checked against the bytes left before anything is allocated, so a damaged
	// count cannot claim memory. Two cells, two links and one portal need 24 + 4 + 48 = 76 bytes.
	if (cells > MAX_COUNT || links > MAX_COUNT || planes > MAX_COUNT || portals > MAX_COUNT ||
		UI64(cells) * 12 + UI64(links) * 2 + UI64(planes) * 16 + UI64(portals) * 48 > reader.BytesLeft()) {
		reader.SetError();
		return false;
	}
	if (!m_aCells.SetCount(cells) || !m_aLinks.SetCount(links) || !m_aPlanes.SetCount(planes) ||
		!m_aPortals.SetCount(portals))
		return false;
	bool bOk = true;
	for (SPortalCell& cell : m_aCells)
		bOk = bOk && reader.Read(&cell.m_uiFirstLink, 2) && reader.Read(&cell.m_uiLinkCount, 2) &&
			reader.Read(&cell.m_uiPlaneCount, 2) && reader.Read(&cell.m_uiFirstPlane, 2) &&
			reader.Read(&cell.m_uiFlags, 4);
	for (UI16& link : m_aLinks)
		bOk = bOk && reader.Read(&link, 2);
	for (SFrustum::SPlane& plane : m_aPlanes)
		bOk = bOk && reader.ReadVector4(plane);
	for (SPortal& portal : m_aPortals)
		for (Vec3f& corner : portal.m_aCorners)
			bOk = bOk && reader.ReadVector3(corner);
	// The walk and the room tests follow these runs and indices unchecked.
	if (!bOk || !Validate()) {
		DropCells();
		reader.SetError();
		return false;
	}
	RegisterChildren();
	return true;
}

// The field order must match Read: four counts, then 12 bytes per cell, the links, planes and
// corners. Entry lists and the camera's cell are not stored here.
bool CSGPortalCuller::Write(CStreamWriter& writer) const {
	if (!CSGCuller::Write(writer))
		return false;
	const UI32 counts[4] = {m_aCells.GetCount(), m_aLinks.GetCount(), m_aPlanes.GetCount(), m_aPortals.GetCount()};
	bool bOk = writer.Write(counts, sizeof(counts));
	for (const SPortalCell& cell : m_aCells)
		bOk = bOk && writer.Write(&cell.m_uiFirstLink, 2) && writer.Write(&cell.m_uiLinkCount, 2) &&
			writer.Write(&cell.m_uiPlaneCount, 2) && writer.Write(&cell.m_uiFirstPlane, 2) &&
			writer.Write(&cell.m_uiFlags, 4);
	for (const UI16 link : m_aLinks)
		bOk = bOk && writer.Write(&link, 2);
	for (const SFrustum::SPlane& plane : m_aPlanes)
		bOk = bOk && writer.WriteVector4(plane);
	for (const SPortal& portal : m_aPortals)
		for (const Vec3f& corner : portal.m_aCorners)
			bOk = bOk && writer.WriteVector3(corner);
	return bOk;
}

} // namespace vorn
