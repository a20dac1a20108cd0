// The batcher's composite shapes and its clip stack: rings and discs (plain
// and textured), three-slice, tiled and vertical bars, nine-slice boxes,
// frames, lines, the screen fade and free quads with a colour per corner.
// Composite shapes place themselves by the caller's alignment, draw their
// pieces with alignments of their own and put the caller's back.

#include "engine/draw/DrawBase.h"

#include "engine/draw/DrawPlate.h"
#include "engine/draw/Genbox.h"

#include <cmath>
#include <cstring>

namespace vorn {

// ---- clip stack -------------------------------------------------------------------

bool CDrawBase::PushClipRect(const Rect& rect, bool bIntersect) {
	// The first rectangle on the stack, or one pushed with bIntersect false, is stored uncut, even
	// where it reaches beyond the rectangle below it.
	if (m_aClipStack.IsEmpty() || !bIntersect) {
		m_aClipStack.Add(rect);
		return true;
	}
	// The cut is made against the top entry only, which already carries the cuts of intersecting
	// pushes below it. A top of (0, 0, 100, 100) and a new (50, 50, 100, 100) give (50, 50, 50,
	// 50).
	const Rect p = m_aClipStack[m_aClipStack.GetCount() - 1];
	const float left = std::fmax(p.x, rect.x), top = std::fmax(p.y, rect.y);
	const float right = std::fmin(p.x + p.w, rect.x + rect.w), bottom = std::fmin(p.y + p.h, rect.y + rect.h);
	// Rectangles that miss each other or only touch still push an entry, an empty one, so each
	// push is undone by exactly one PopClipRect.
	if (right > left && bottom > top)
		m_aClipStack.Add(Rect(left, top, right - left, bottom - top));
	else
		m_aClipStack.Add(Rect(0, 0, 0, 0));
	return true;
}

// Removes the top rectangle and so brings back the one below it. False means there was nothing to
// pop, and the stack is left as it was.
bool CDrawBase::PopClipRect() {
	if (m_aClipStack.IsEmpty())
		return false;
	m_aClipStack.RemoveAt(m_aClipStack.GetCount() - 1);
	return true;
}

// On an empty stack *pOut is not written, so the caller must look at the result first. False means
// no clipping at all, while true with a zero rectangle comes from a push that left no overlap.
bool CDrawBase::GetClipRect(Rect* pOut) const {
	if (m_aClipStack.IsEmpty())
		return false;
	*pOut = m_aClipStack[m_aClipStack.GetCount() - 1];
	return true;
}

// ---- rings ---------------------------------------------------------------------------

int CDrawBase::GetRingSegments(float fRadius, float fArc) {
	// An eighth of the arc's length, held to 16..120: a full circle of radius 100 gives 78.5 and
	// so 78. The test is negated so that a NaN also ends at 16. The lower bound keeps the callers'
	// division by n - 1 away from zero, and the upper one is the size of the tables in SRingTurns.
	const float f = fRadius * fArc * 0.125f;
	if (!(f > 16.0f))
		return 16;
	if (f > 120.0f)
		return 120;
	const int n = int(f);
	return n <= 16 ? 16 : n;
}

// Writes one ring segment as a quad running previous inner, previous outer, current outer, current
// inner; pUV holds its coordinates in that same order. The ring methods call MakeRoom before it,
// as it makes no room itself.
void CDrawBase::EmitRingQuad(const Vec2f& prevInner, const Vec2f& prevOuter, const Vec2f& outer, const Vec2f& inner,
							 const Vec2f* pUV, UI32 uiFlags) {
	const UI32 c0 = m_auiColors[0], c1 = m_auiColors[1];
	UI32 c[4] = {c0, c0, c0, c0};
	// Shading happens only with DRAW_SHADE_V here. DRAW_SHADE_H merely turns its direction from
	// across the ring to along it, and by itself leaves all four corners in colour 0, unlike in
	// CornerColors.
	if (uiFlags & DRAW_SHADE_V) {
		if (uiFlags & DRAW_SHADE_H)
			c[2] = c[3] = c1; // previous pair colour 0, current pair colour 1
		else
			c[1] = c[2] = c1; // inner colour 0, outer colour 1
	}
	// A caller's loose corner still waiting pairs with these one by one, as
	// it always did; else the four go on as one quad.
	if (m_uiCorners != 0) {
		AddVertex(c[0], prevInner.x, prevInner.y, pUV[0].x, pUV[0].y);
		AddVertex(c[1], prevOuter.x, prevOuter.y, pUV[1].x, pUV[1].y);
		AddVertex(c[2], outer.x, outer.y, pUV[2].x, pUV[2].y);
		AddVertex(c[3], inner.x, inner.y, pUV[3].x, pUV[3].y);
		return;
	}
	if (!m_pWritePointer)
		return;
	// A ring is tens of segments: the four go on as one quad.
	const float xs[4] = {prevInner.x, prevOuter.x, outer.x, inner.x}, ys[4] = {prevInner.y, prevOuter.y, outer.y, inner.y};
	const float us[4] = {pUV[0].x, pUV[1].x, pUV[2].x, pUV[3].x}, vs[4] = {pUV[0].y, pUV[1].y, pUV[2].y, pUV[3].y};
	EmitCorners(xs, ys, us, vs, c);
}

namespace {

// The ring's centre from the alignment point of its bounding square.
Vec2f RingCentre(UI32 uiAlign, float x, float y, float outer, bool bSnap) {
	// The square is 2 * outer on a side. At an alignment factor of 0.5 the shift by outer and the
	// addition below cancel, so the given point is the centre; at 0 the centre lies outer to the
	// right of it and below.
	x -= CDrawBase::AlignX(uiAlign) * 2.0f * outer;
	y -= CDrawBase::AlignY(uiAlign) * 2.0f * outer;
	Vec2f c(x + outer, y + outer);
	if (bSnap) {
		// Truncation goes towards zero, so 3.7 becomes 3 and -3.7 becomes -3. Only the centre is
		// snapped; the rim points keep their fractions.
		c.x = std::trunc(c.x);
		c.y = std::trunc(c.y);
	}
	return c;
}

} // namespace

// Validates a plain ring and changes the caller's radii in place: a negative inner radius becomes
// 0, then both are scaled. The radii must therefore not be scaled again after it.
bool CDrawBase::CheckRing(UI32 uiFlags, float fArc, float& fInner, float& fOuter) const {
	if (!CanDraw() || !(fArc > 0.0f))
		return false;
	if (fInner < 0.0f)
		fInner = 0.0f;
	// Written as a negated comparison so that a NaN outer radius is refused along with a negative
	// one; the arc test above does the same.
	if (!(fOuter >= 0.0f) || fOuter < fInner)
		return false;
	if (uiFlags & DRAW_SCALE) {
		fInner *= m_fDrawScale;
		fOuter *= m_fDrawScale;
	}
	return true;
}

// Draws an untextured ring by giving every corner the same point of the flatbox, so only the
// vertex colours vary over it. Returns the outer diameter after scaling, or 0 if the ring is
// refused.
float CDrawBase::DrawRing(UI32 uiFlags, float x, float y, float fInner, float fOuter, float fArc, float fYScale) {
	if (!CheckRing(uiFlags, fArc, fInner, fOuter))
		return 0.0f;
	const SGenbox* pFlat = GetFlatbox();
	const Vec2f uv = pFlat ? Vec2f(pFlat->m_fU, pFlat->m_fV) : Vec2f(0.0f, 0.0f);
	const Vec2f uvs[4] = {uv, uv, uv, uv};
	return DrawRingPoints(uiFlags, x, y, fInner, fOuter, fArc, fYScale, uvs);
}

namespace {

// The cosines and sines of a ring's segment angles, from its first angle
// and step, for the last few rings drawn: a screen draws the same rings
// frame after frame, and the two calls a segment were most of a ring's
// cost. Batchers draw on the main thread only.
struct SRingTurns {
	// Must be no smaller than the cap in GetRingSegments, since Find fills n entries without
	// checking n against the arrays.
	static constexpr int MAX_SEGMENTS = 120;
	static constexpr int SLOTS = 8;
	struct SSlot {
		float a0 = 0.0f, step = 0.0f;
		int n = 0;
		float cs[MAX_SEGMENTS], sn[MAX_SEGMENTS];
	};
	SSlot slots[SLOTS];
	// The slot that the next miss overwrites. Slots are replaced in turn, whatever their last use.
	int next = 0;

	// Returns the table for exactly this start, step and count, filling a slot on a miss. The
	// reference points into the cache and a later miss may overwrite it, so callers use it within
	// one ring and don't store it. Unused slots have n = 0 and can't match, as a ring has at least
	// 16 points.
	const SSlot& Find(float a0, float step, int n) {
		for (const SSlot& slot : slots)
			if (slot.n == n && slot.a0 == a0 && slot.step == step)
				return slot;
		SSlot& slot = slots[next];
		next = (next + 1) % SLOTS;
		slot.a0 = a0;
		slot.step = step;
		slot.n = n;
		// The angle steps and wraps as the segments' loop always did, so
		// each point is the very one it computed.
		float a = a0;
		for (int i = 0; i < n; ++i) {
			slot.cs[i] = std::cos(a);
			slot.sn[i] = std::sin(a);
			a += step;
			if (a > CDrawBase::FULL_TURN)
				a -= CDrawBase::FULL_TURN;
		}
		return slot;
	}
};
SRingTurns s_ringTurns;

} // namespace

// The rings' quads as the batcher wrote them, each under everything its
// bytes came from, compared bit for bit: -0 and 0 or two NaNs would
// place a point differently for a compare of values. The slot used least
// lately makes room.
struct SDrawKeptRings {
	static constexpr int SLOTS = 32;
	// The words PlacementKey may write plus room for what DrawRingPoints adds, now 21: eight
	// floats, eight texture coordinates, the point count, the closed flag, the shading flags and
	// two colours. SRingKey::Add checks no bound, so a new key value must be counted here.
	static constexpr int KEY_WORDS = 22 + CDrawBase::PLACEMENT_WORDS;
	struct SSlot {
		UI32 key[KEY_WORDS] = {};
		// How many words of the key are in use. It is 0 in a slot never filled, which no real key
		// matches.
		UI32 words = 0;
		// The clock's value at the last hit or store. Unfilled slots stay at 0 and are thus the
		// first that Oldest hands out.
		UI64 lastUse = 0;
		TArray<UI8> vertices;
	};
	SSlot slots[SLOTS];
	UI64 clock = 0;

	// Looks for a ring with the same key and marks it as just used. Null means the caller has to
	// build the quads and may then store them in the slot from Oldest.
	SSlot* Find(const UI32* pKey, UI32 words) {
		for (SSlot& slot : slots)
			if (slot.words == words && std::memcmp(slot.key, pKey, words * sizeof(UI32)) == 0) {
				slot.lastUse = ++clock;
				return &slot;
			}
		return nullptr;
	}
	SSlot& Oldest() {
		SSlot* pOldest = &slots[0];
		for (SSlot& slot : slots)
			if (slot.lastUse < pOldest->lastUse)
				pOldest = &slot;
		return *pOldest;
	}
};

// Frees the kept quads and clears the pointer, so a second call does nothing and the next ring
// that can be kept allocates a new store.
void CDrawBase::ReleaseKeptRings() {
	delete m_pKeptRings;
	m_pKeptRings = nullptr;
}

namespace {

// A ring's key: the words of everything its written quads are made from.
struct SRingKey {
	UI32 words[SDrawKeptRings::KEY_WORDS];
	UI32 count = 0;
	// Copies the float's bits rather than converting its value, as Find compares raw words. An int
	// argument would be ambiguous between the two overloads, hence the UI32 casts at the calls.
	void Add(float f) { std::memcpy(&words[count++], &f, sizeof(f)); }
	void Add(UI32 u) { words[count++] = u; }
};

} // namespace

// Draws a ring whose radii are already checked and scaled, in one of three ways: dropped when
// there is nowhere to write, copied from a kept ring with the same key, or built segment by
// segment and then kept if possible. The result is the diameter even for a dropped ring; 0 means
// MakeRoom failed part way.
float CDrawBase::DrawRingPoints(UI32 uiFlags, float x, float y, float fInner, float fOuter, float fArc, float fYScale,
								const Vec2f* pUV) {
	const Vec2f centre = RingCentre(m_uiAlign, x, y, fOuter, m_bPixelSnap);
	// With y growing downwards, minus a quarter turn starts the arc at the top of the ring and
	// growing angles run clockwise. With DRAW_ROTATE the draw angle is the start itself, so 0
	// begins at the right.
	const float a0 = (uiFlags & DRAW_ROTATE) ? m_fDrawAngle : -QUARTER_TURN;
	const int n = GetRingSegments(fOuter, fArc);
	// The n points include both ends of the arc and so bound n - 1 segments: half a turn with 16
	// points steps by a fifteenth of it.
	const float step = fArc / float(n - 1);
	// The small tolerance lets a full turn that rounding left slightly short still count as
	// closed. A closed ring has one more quad, from the last point back to the first, so 78 points
	// make 78 quads instead of 77.
	const bool bClosed = fArc >= FULL_TURN - 0.0001f;
	const UI32 quads = UI32(n - 1) + (bClosed ? 1u : 0u);
	// Outside a pass every quad is dropped, and none of them can fill the
	// buffer and open it by a flush.
	if (!m_pWritePointer && m_uiQuadsWritten + quads <= m_uiQuadCapacity)
		return 2.0f * fOuter;
	// Nothing cuts, watches or waits for the quads, and all of them fit
	// without a flush: they go into the buffer as the kept ones of the
	// same ring were written, or are kept as they are written.
	SRingKey key;
	SDrawKeptRings::SSlot* pKept = nullptr;
	// Both the quad and the vertex limits must hold for the whole ring. A flush halfway would
	// split its bytes, and they could neither be copied in as one block nor kept as one.
	const bool bKeepable = m_uiCorners == 0 && m_pWritePointer && m_aClipStack.IsEmpty() && !m_pfnVertexCallback &&
		m_uiQuadsWritten + quads <= m_uiQuadCapacity && m_uiVerticesWritten + 4 * quads <= m_uiVertexCount;
	int placement = -1;
	if (bKeepable) {
		// PlacementKey writes its words straight to the front of the key, so count is set from its
		// result before more are added. On a negative result the ring is still drawn, but neither
		// looked up nor kept.
		placement = PlacementKey(key.words);
		if (placement >= 0) {
			key.count = UI32(placement);
			for (float f : {centre.x, centre.y, fInner, fOuter, fYScale, a0, step, m_fSaturation})
				key.Add(f);
			for (int i = 0; i < 4; ++i)
				key.Add(pUV[i].x), key.Add(pUV[i].y);
			key.Add(UI32(n));
			key.Add(UI32(bClosed));
			// Only the shading bits go into the key. The other flags used here already show in the
			// start angle and the scaled radii, so rings that differ in no written byte share one
			// entry.
			key.Add(uiFlags & (DRAW_SHADE_H | DRAW_SHADE_V));
			key.Add(m_auiColors[0]);
			key.Add(m_auiColors[1]);
			if (!m_pKeptRings)
				m_pKeptRings = new SDrawKeptRings();
			pKept = m_pKeptRings->Find(key.words, key.count);
		}
	}
	// Where the ring's first vertex will go, taken before anything is written. A null pAt also
	// means that the ring is not to be kept.
	UI8* pAt = placement >= 0 ? m_pWritePointer + size_t(m_uiVerticesWritten) * VERTEX_SIZE : nullptr;
	const size_t bytes = size_t(quads) * 4 * VERTEX_SIZE;
	if (pKept) {
		std::memcpy(pAt, pKept->vertices.GetData(), bytes);
		// The copy goes around EmitRingQuad, so both counters have to be advanced by hand or the
		// next quad would overwrite the ring.
		m_uiVerticesWritten += 4 * quads;
		m_uiQuadsWritten += quads;
		return 2.0f * fOuter;
	}
	const UI32 uiVerticesBefore = m_uiVerticesWritten;
	const SRingTurns::SSlot& turns = s_ringTurns.Find(a0, step, n);
	Vec2f firstInner, firstOuter, prevInner, prevOuter;
	for (int i = 0; i < n; ++i) {
		if (!MakeRoom(true))
			return 0.0f;
		const float cs = turns.cs[i], sn = turns.sn[i];
		const Vec2f outer(centre.x + fOuter * cs, centre.y + fOuter * sn * fYScale);
		// With next to no inner radius, every inner corner is the centre itself and the quads
		// become the triangles of a disc or a pie slice.
		const Vec2f inner = fInner <= 0.0001f ? centre : Vec2f(centre.x + fInner * cs, centre.y + fInner * sn * fYScale);
		// The first point has no predecessor to form a quad with; it is remembered for closing the
		// ring.
		if (i > 0)
			EmitRingQuad(prevInner, prevOuter, outer, inner, pUV, uiFlags);
		else
			firstInner = inner, firstOuter = outer;
		prevInner = inner;
		prevOuter = outer;
	}
	if (bClosed) {
		if (!MakeRoom(true))
			return 0.0f;
		EmitRingQuad(prevInner, prevOuter, firstOuter, firstInner, pUV, uiFlags);
	}
	// Kept only if the vertex count grew by exactly this ring. Any other count means that the
	// bytes at pAt are not the whole ring, and storing them would repeat the error on each later
	// hit. A non-null pAt also guarantees that m_pKeptRings was allocated above.
	if (pAt && m_uiVerticesWritten == uiVerticesBefore + 4 * quads) {
		SDrawKeptRings::SSlot& slot = m_pKeptRings->Oldest();
		std::memcpy(slot.key, key.words, key.count * sizeof(UI32));
		slot.words = key.count;
		slot.lastUse = ++m_pKeptRings->clock;
		slot.vertices.SetCount(UI32(bytes));
		std::memcpy(slot.vertices.GetData(), pAt, bytes);
	}
	return 2.0f * fOuter;
}

float CDrawBase::DrawTexturedRing(const Vec2f& pos, const SGenbox* pBox, UI32 uiFlags, float fInner, float fOuter,
								  float fArc, float fYScale) {
	// Unlike CheckRing, this refuses a negative inner radius instead of raising it to 0.
	if (!CanDraw() || !pBox || !(fArc > 0.0f) || fInner > fOuter || fInner < 0.0f || !(fOuter >= 0.0f))
		return 0.0f;
	if (uiFlags & DRAW_SCALE) {
		fInner *= m_fDrawScale;
		fOuter *= m_fDrawScale;
	}
	// The circle inscribed in the box, widened by a texel each side so its
	// rim samples the box's own edge pixels.
	float u = pBox->m_fU, v = pBox->m_fV, eu = pBox->m_fVHeight, ev = pBox->m_fVHeight;
	// A box without a plate, or a plate whose size is still zero, goes without the widening, which
	// would divide by that size.
	if (const CDrawPlate* pPlate = pBox->m_pPlate) {
		const float tw = float(pPlate->GetWidth()), th = float(pPlate->GetHeight());
		if (tw > 0.0001f && th > 0.0001f) {
			u -= 1.0f / tw;
			v -= 1.0f / th;
			eu += 2.0f / tw;
			ev += 2.0f / th;
		}
	}
	const Vec2f tc(u + eu * 0.5f, v + ev * 0.5f), tr(eu * 0.5f, ev * 0.5f);
	SelectBoxPlate(pBox);
	const Vec2f centre = RingCentre(m_uiAlign, pos.x, pos.y, fOuter, m_bPixelSnap);
	const UI32 c0 = m_auiColors[0], c1 = m_auiColors[1];
	const float start = (uiFlags & DRAW_ROTATE) ? m_fDrawAngle : -QUARTER_TURN;
	const int n = GetRingSegments(fOuter, fArc);
	const float step = fArc / float(n - 1);
	const SRingTurns::SSlot& turns = s_ringTurns.Find(start, step, n);
	// Puts the inner edge at the same proportion in the texture as on screen: radii 30 and 60 give
	// 0.5, halfway from the texture centre to the rim. A zero outer radius would divide by zero.
	const float ratio = fOuter > 0.0f ? fInner / fOuter : 0.0f;
	// A blend of the caller's colours at t: red, green and blue move, the
	// alpha stays colour 0's.
	auto blend = [c0, c1](float t) {
		const Color4 a0 = UnpackColor(c0), a1 = UnpackColor(c1);
		return PackColor(Color4(a0.a, a0.r + (a1.r - a0.r) * t, a0.g + (a1.g - a0.g) * t, a0.b + (a1.b - a0.b) * t));
	};
	// Emits segment i with its share of the colour sweep. EmitRingQuad reads its colours from
	// m_auiColors, so the blends for i / n and (i + 1) / n are put there first: with 16 points,
	// segment 4 runs from 0.25 to 0.3125. The blends start from the saved c0 and c1, never from
	// the overwritten members.
	auto emit = [&](int i, const Vec2f* pPos, const Vec2f* pUV) {
		if (uiFlags & DRAW_SHADE_V) {
			m_auiColors[0] = blend(float(i) / float(n));
			m_auiColors[1] = blend(float(i + 1) / float(n));
		}
		EmitRingQuad(pPos[0], pPos[1], pPos[2], pPos[3], pUV, uiFlags);
	};
	Vec2f first[2], firstUV[2], prev[2], prevUV[2];
	float result = 2.0f * fOuter;
	for (int i = 0; i < n && result > 0.0f; ++i) {
		if (!MakeRoom(true)) {
			result = 0.0f;
			// Leaves the loop rather than the method, because the caller's colours still have to
			// be put back below.
			break;
		}
		const float cs = turns.cs[i], sn = turns.sn[i];
		const Vec2f outer(centre.x + fOuter * cs, centre.y + fOuter * sn * fYScale);
		const Vec2f outerUV(tc.x + cs * tr.x, tc.y + sn * tr.y);
		const bool bPoint = fInner <= 0.0001f;
		const Vec2f inner = bPoint ? centre : Vec2f(centre.x + fInner * cs, centre.y + fInner * sn * fYScale);
		const Vec2f innerUV = bPoint ? tc : Vec2f(tc.x + ratio * cs * tr.x, tc.y + ratio * sn * tr.y);
		if (i > 0) {
			const Vec2f p[4] = {prev[0], prev[1], outer, inner}, t[4] = {prevUV[0], prevUV[1], outerUV, innerUV};
			emit(i - 1, p, t);
		} else {
			first[0] = inner, first[1] = outer, firstUV[0] = innerUV, firstUV[1] = outerUV;
		}
		prev[0] = inner, prev[1] = outer, prevUV[0] = innerUV, prevUV[1] = outerUV;
	}
	if (result > 0.0f && fArc >= FULL_TURN - 0.0001f) {
		if (MakeRoom(true)) {
			const Vec2f p[4] = {prev[0], prev[1], first[1], first[0]}, t[4] = {prevUV[0], prevUV[1], firstUV[1], firstUV[0]};
			emit(n - 1, p, t);
		} else {
			result = 0.0f;
		}
	}
	m_auiColors[0] = c0;
	m_auiColors[1] = c1;
	return result;
}

// ---- bars -------------------------------------------------------------------------------

float CDrawBase::DrawBarAt(const SGenbox* pLeft, const SGenbox* pMiddle, const SGenbox* pRight, UI32 uiLeftFlags,
						   UI32 uiMiddleFlags, UI32 uiRightFlags, float x, float y, float fWidth) {
	if (!pLeft || !pMiddle || !pRight)
		return 0.0f;
	// The left piece's flags decide the scale for the whole layout, so the other two pieces need
	// the same DRAW_SCALE to meet without gaps. fWidth is in unscaled units here.
	const float k = (uiLeftFlags & DRAW_SCALE) ? m_fDrawScale : 1.0f;
	PlaceAligned(x, y, k * fWidth, k * pLeft->m_fDrawHeight);
	m_uiSavedAlign = m_uiAlign;
	const UI32 uiAlign = m_uiAlign;
	// The bar as a whole has been placed, so its pieces are drawn from their top left corners; the
	// caller's alignment would shift each of them again.
	m_uiAlign = 0;
	const float lw = pLeft->m_fDrawWidth, rw = pRight->m_fDrawWidth;
	// What the caps leave for the middle: a width of 100 with caps of 10 and 12 leaves 78. If
	// nothing is left, the middle is skipped and the caps stand side by side, wider than the width
	// asked for.
	const float m = fWidth - (lw + rw);
	const float total = k * lw + k * rw + k * m;
	const UI32 c0 = m_auiColors[0], c1 = m_auiColors[1];
	const bool bShade = (uiLeftFlags & DRAW_SHADE_H) && total > 0.0f;
	UI32 last = c0;
	if (bShade) {
		// Each piece gets its part of one gradient, the end colour of one being the start of the
		// next. With a total of 100 and a left cap of 10, the cap ends a tenth of the way from c0
		// to c1.
		last = LerpColor(c0, c1, k * lw / total);
		m_auiColors[1] = last;
	}
	DrawGenboxAt(pLeft, uiLeftFlags, 0, x, y);
	float xe = x + k * lw;
	if (m > 0.0f) {
		if (bShade) {
			m_auiColors[0] = last;
			last = LerpColor(c0, c1, (k * m + k * lw) / total);
			m_auiColors[1] = last;
		}
		// Culling is cleared because a culled piece returns 0, which would put the right cap on
		// top of the left one whenever the middle is off screen.
		xe += DrawGenboxRect(Rect(xe, y, m, pMiddle->m_fDrawHeight), pMiddle, uiMiddleFlags, DRAW_CULL);
	}
	if (uiLeftFlags & DRAW_SHADE_H) {
		m_auiColors[0] = last;
		m_auiColors[1] = c1;
	}
	DrawGenboxAt(pRight, uiRightFlags, 0, xe, y);
	m_uiAlign = uiAlign;
	m_auiColors[0] = c0;
	m_auiColors[1] = c1;
	return xe + k * rw - x;
}

float CDrawBase::DrawTiledBarAt(const SGenbox* pLeft, const SGenbox* pMiddle, const SGenbox* pRight,
								UI32 uiLeftFlags, UI32 uiMiddleFlags, UI32 uiRightFlags, float x, float y,
								float fWidth) {
	if (!pLeft || !pMiddle || !pRight)
		return 0.0f;
	const float k = (uiLeftFlags & DRAW_SCALE) ? m_fDrawScale : 1.0f;
	// Here fWidth is compared with scaled sizes, so it is the final width, unlike in DrawBarAt.
	const float lw = float(pLeft->GetWidth()), rw = float(pRight->GetWidth());
	const float caps = k * (lw + rw), tile = k * float(pMiddle->GetWidth());
	int count = 0;
	if (fWidth - caps > 0.0f && tile > 0.0f) {
		// Bounded: a width of data cannot make the loop below run away.
		const float f = std::trunc((fWidth - caps) / tile + 0.5f);
		// Tiles are not stretched, so the count is rounded to the nearest whole: a width of 100
		// with caps of 20 and tiles of 30 gives 80 / 30 + 0.5 = 3.17, thus 3 tiles and a total of
		// 110. The bar can come out wider or narrower than asked, and the total is what gets
		// aligned and returned.
		count = f > 65536.0f ? 65536 : int(f);
	}
	const float total = caps + float(count) * tile;
	const float lh = k * float(pLeft->GetHeight());
	PlaceAligned(x, y, total, lh);
	const UI32 uiAlign = m_uiAlign;
	m_uiAlign = 0;
	DrawGenboxAt(pLeft, uiLeftFlags, 0, x, y);
	// Positions are worked out from the sizes rather than from what the draws return, so culled
	// tiles leave the later ones in place.
	const float x0 = x + k * lw;
	for (int i = 0; i < count; ++i)
		DrawGenboxAt(pMiddle, uiMiddleFlags, 0, x0 + float(i) * tile, y);
	DrawGenboxAt(pRight, uiRightFlags, 0, x0 + float(count) * tile, y);
	m_uiAlign = uiAlign;
	return total;
}

float CDrawBase::DrawVerticalBarAt(const SGenbox* pTop, const SGenbox* pMiddle, const SGenbox* pBottom,
								   UI32 uiTopFlags, UI32 uiMiddleFlags, UI32 uiBottomFlags, float x, float y,
								   float fHeight) {
	if (!pTop || !pMiddle || !pBottom)
		return 0.0f;
	// A box's size as it appears on screen: a quarter turn swaps width and height.
	auto shown = [](const SGenbox* pBox, UI32 uiFlags) {
		Vec2f s(float(pBox->GetWidth()), float(pBox->GetHeight()));
		if (uiFlags & (DRAW_TURN_90 | DRAW_TURN_270))
			std::swap(s.x, s.y);
		return s;
	};
	const Vec2f top = shown(pTop, uiTopFlags), mid = shown(pMiddle, uiMiddleFlags), bot = shown(pBottom, uiBottomFlags);
	PlaceAligned(x, y, top.x, fHeight);
	const UI32 uiAlign = m_uiAlign;
	m_uiAlign = 0;
	DrawGenboxAt(pTop, uiTopFlags, 0, x, y);
	const float d = fHeight - (top.y + bot.y);
	if (d > 0.0f) {
		const bool bTurned = (uiMiddleFlags & (DRAW_TURN_90 | DRAW_TURN_270)) != 0;
		// The rectangle is given as it is before turning, so for a turned middle the length to
		// fill is its width. With d = 84 and a shown width of 12 it is 84 x 12, which the turn
		// makes 12 wide and 84 high.
		DrawGenboxRect(bTurned ? Rect(x, y + top.y, d, mid.x) : Rect(x, y + top.y, mid.x, d), pMiddle, uiMiddleFlags, 0);
	}
	// If the two ends are already taller than fHeight, the bottom piece follows the top one
	// directly and the returned height exceeds the one asked for.
	const float by = y + top.y + std::fmax(d, 0.0f);
	DrawGenboxAt(pBottom, uiBottomFlags, 0, x, by);
	m_uiAlign = uiAlign;
	return by + bot.y - y;
}

// ---- boxes ---------------------------------------------------------------------------------

namespace {

// The rectangle placed by the alignment.
Rect PlaceRect(UI32 uiAlign, Rect r) {
	r.x -= CDrawBase::AlignX(uiAlign) * r.w;
	r.y -= CDrawBase::AlignY(uiAlign) * r.h;
	return r;
}

} // namespace

// Builds a box from one corner, one horizontal and one vertical piece, mirrored for the other
// sides. Bits 1, 2, 4 and 8 of the mask stand for the top left, top right, bottom left and bottom
// right corners. Returns the rectangle after alignment, or an empty one if a piece is missing.
Rect CDrawBase::DrawBox(const Rect& rect, const SGenbox* pCorner, const SGenbox* pHorizontal,
						const SGenbox* pVertical, UI32 uiFill, UI32 uiCornerMask, UI32 uiFlags) {
	if (!pCorner || !pHorizontal || !pVertical)
		return Rect();
	const float g = (uiFlags & DRAW_SCALE) ? m_fDrawScale : 1.0f;
	// The rectangle is in final units, but DrawGenboxRect multiplies by the scale again, so
	// stretched lengths are divided by it first. At scale 2, a width of 200 with corners of 16
	// leaves mw = 136, passed as 68 and drawn as 136.
	const float h = g <= 0.0001f ? 1.0f : 1.0f / g;
	const Rect r = PlaceRect(m_uiAlign, rect);
	const UI32 uiAlign = m_uiAlign;
	m_uiAlign = 0;
	const float cw = float(pCorner->GetWidth()), ch = float(pCorner->GetHeight());
	const float mw = r.w - 2.0f * g * cw, mh = r.h - 2.0f * g * ch;
	// A corner left out of the mask is a plain square in colour 0.
	auto corner = [&](float px, float py, UI32 uiBit, UI32 uiCornerFlags) {
		if (uiCornerMask & uiBit)
			return DrawGenboxAt(pCorner, uiCornerFlags, DRAW_CULL, px, py);
		return DrawGenboxRect(Rect(px, py, cw, ch), GetFlatbox(), uiCornerFlags, DRAW_CULL);
	};
	const float hh = float(pHorizontal->GetHeight()), vw = float(pVertical->GetWidth());
	float x1 = r.x + corner(r.x, r.y, 1, uiFlags);
	if (mw > 0.0f)
		x1 += DrawGenboxRect(Rect(x1, r.y, h * mw, hh), pHorizontal, uiFlags, DRAW_CULL);
	corner(x1, r.y, 2, uiFlags | DRAW_FLIP_X);
	if (mh > 0.0f) {
		const float y1 = r.y + g * ch;
		DrawGenboxRect(Rect(r.x, y1, vw, h * mh), pVertical, uiFlags, DRAW_CULL);
		// Aligned right, the strip ends exactly on the box's right side whatever its own width and
		// scale.
		m_uiAlign = ALIGN_RIGHT;
		DrawGenboxRect(Rect(r.x + r.w, y1, vw, h * mh), pVertical, uiFlags | DRAW_FLIP_X, DRAW_CULL);
		m_uiAlign = 0;
		if (uiFill & 1)
			DrawGenboxRect(Rect(r.x + g * cw, y1, h * mw, h * mh), GetFlatbox(), uiFlags, DRAW_CULL);
	}
	// The bottom row is anchored by its lower edge, so it ends on the box's bottom without its
	// height being subtracted here.
	m_uiAlign = ALIGN_BOTTOM | ALIGN_LEFT;
	const float x2 = r.x + corner(r.x, r.y + r.h, 4, uiFlags | DRAW_FLIP_Y);
	if (mw > 0.0f) {
		m_uiAlign = ALIGN_BOTTOM;
		DrawGenboxRect(Rect(x2, r.y + r.h, h * mw, hh), pHorizontal, uiFlags | DRAW_FLIP_Y, DRAW_CULL);
	}
	m_uiAlign = ALIGN_BOTTOM | ALIGN_RIGHT;
	corner(r.x + r.w, r.y + r.h, 8, uiFlags | DRAW_FLIP_X | DRAW_FLIP_Y);
	m_uiAlign = uiAlign;
	return r;
}

// Like DrawBox, but with a separate piece for each place and no mirroring. Only the top row is
// required; a null piece elsewhere measures 0 and its draw call does nothing.
Rect CDrawBase::DrawNineSlice(const Rect& rect, const SGenbox* pTL, const SGenbox* pT, const SGenbox* pTR,
							  const SGenbox* pL, const SGenbox* pC, const SGenbox* pR, const SGenbox* pBL,
							  const SGenbox* pB, const SGenbox* pBR, UI32 uiFlags) {
	if (!pTL || !pT || !pTR)
		return Rect();
	const float g = (uiFlags & DRAW_SCALE) ? m_fDrawScale : 1.0f;
	const float h = g <= 0.0001f ? 1.0f : 1.0f / g;
	const Rect r = PlaceRect(m_uiAlign, rect);
	const UI32 uiAlign = m_uiAlign;
	m_uiAlign = 0;
	auto width = [](const SGenbox* p) { return p ? float(p->GetWidth()) : 0.0f; };
	auto height = [](const SGenbox* p) { return p ? float(p->GetHeight()) : 0.0f; };
	const float mw = r.w - g * (width(pTL) + width(pTR));
	float x1 = r.x + DrawGenboxAt(pTL, uiFlags, DRAW_CULL, r.x, r.y);
	if (mw > 0.0f)
		x1 += DrawGenboxRect(Rect(x1, r.y, h * mw, height(pT)), pT, uiFlags, DRAW_CULL);
	DrawGenboxAt(pTR, uiFlags, DRAW_CULL, x1, r.y);
	float y1 = r.y + g * height(pTL);
	const float mh = r.h - g * (height(pTL) + height(pBL));
	if (mh > 0.0f) {
		DrawGenboxRect(Rect(r.x, y1, width(pL), h * mh), pL, uiFlags, DRAW_CULL);
		m_uiAlign = ALIGN_RIGHT;
		DrawGenboxRect(Rect(r.x + r.w, y1, width(pR), h * mh), pR, uiFlags, DRAW_CULL);
		m_uiAlign = 0;
		DrawGenboxRect(Rect(r.x + g * width(pTL), y1, h * mw, h * mh), pC, uiFlags, DRAW_CULL);
		// Moves on to the bottom row only if there was room for a middle one; otherwise the bottom
		// row starts right under the top left corner.
		y1 += mh;
	}
	const float x2 = r.x + DrawGenboxAt(pBL, uiFlags, DRAW_CULL, r.x, y1);
	if (mw > 0.0f)
		DrawGenboxRect(Rect(x2, y1, h * mw, height(pB)), pB, uiFlags, DRAW_CULL);
	m_uiAlign = ALIGN_BOTTOM | ALIGN_RIGHT;
	DrawGenboxAt(pBR, uiFlags, DRAW_CULL, r.x + r.w, r.y + r.h);
	m_uiAlign = uiAlign;
	return r;
}

// Draws the chosen edges as plain strips of thickness t: bit 1 is left, 2 top, 4 right and 8
// bottom.
void CDrawBase::DrawFrame(const Rect& rect, UI32 uiEdges, float t) {
	const Rect r = PlaceRect(m_uiAlign, rect);
	const UI32 uiAlign = m_uiAlign;
	m_uiAlign = ALIGN_LEFT;
	if (uiEdges & 2)
		DrawRect(Rect(r.x, r.y, r.w, t), 0, 0);
	if (uiEdges & 8)
		DrawRect(Rect(r.x, r.y + r.h - t, r.w, t), 0, 0);
	// The sides leave out t at both ends so that translucent corners aren't painted twice: a
	// height of 50 with t = 2 gives 46. They do so even when the top or bottom edge isn't asked
	// for.
	if (uiEdges & 1)
		DrawRect(Rect(r.x, r.y + t, t, r.h - 2.0f * t), 0, 0);
	if (uiEdges & 4)
		DrawRect(Rect(r.x + r.w - t, r.y + t, t, r.h - 2.0f * t), 0, 0);
	m_uiAlign = uiAlign;
}

// ---- other shapes -----------------------------------------------------------------------

float CDrawBase::DrawLine(const Vec2f& from, const Vec2f& to, UI32 uiFlags, float fThickness) {
	const float dx = to.x - from.x, dy = to.y - from.y;
	// Lines shorter than about a third of a unit are dropped, as are NaN ends, which keeps the
	// divisions by len below away from zero.
	if (!(dx * dx + dy * dy >= 0.1f))
		return 0.0f;
	const float len = std::sqrt(dx * dx + dy * dy);
	// The angle that turns the strip's downward length onto the line: from (0, 0) to (10, 0) it is
	// minus a quarter turn, which takes (0, 10) to (10, 0). It stays in m_fDrawAngle afterwards;
	// only the alignment is put back.
	m_fDrawAngle = std::atan2(-dx, dy);
	const UI32 uiAlign = m_uiAlign;
	m_uiAlign = 0;
	if (CanDraw())
		DrawGenboxRect(Rect(from.x - dy * 0.5f / len, from.y + dx * 0.5f / len, fThickness, len), GetFlatbox(),
					   uiFlags | DRAW_ROTATE, 0);
	m_uiAlign = uiAlign;
	return 0.0f;
}

// Covers the full rectangle with black at the given opacity, clamped to 0..1 with NaN taken as 0.
// Colour 0 keeps the fade colour afterwards, so the caller has to set it again before drawing
// anything else.
float CDrawBase::FadeScreen(float fOpacity) {
	const float a = fOpacity > 0.0f ? (fOpacity < 1.0f ? fOpacity : 1.0f) : 0.0f;
	m_auiColors[0] = PackColor(Color4(a, 0.0f, 0.0f, 0.0f));
	const UI32 uiAlign = m_uiAlign;
	m_uiAlign = 0;
	const float w = DrawRect(Rect(float(m_FullRect.x), float(m_FullRect.y), float(m_FullRect.w), float(m_FullRect.h)), 0, 0);
	m_uiAlign = uiAlign;
	return w;
}

void CDrawBase::DrawGradientQuad(const SDrawColorCorner& c0, const SDrawColorCorner& c1, const SDrawColorCorner& c2,
								 const SDrawColorCorner& c3, const SGenbox* pBox, CTexture* pTexture) {
	if (!MakeRoom(false))
		return;
	// The corners run clockwise from the top left, and without a box they span the whole texture.
	Vec2f uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
	if (pBox) {
		SelectBoxPlate(pBox);
		const float u = pBox->m_fU, v = pBox->m_fV, du = pBox->m_fUWidth, dv = pBox->m_fVHeight;
		uv[0] = Vec2f(u, v), uv[1] = Vec2f(u + du, v), uv[2] = Vec2f(u + du, v + dv), uv[3] = Vec2f(u, v + dv);
	} else {
		SetTexture(pTexture);
	}
	const SDrawColorCorner* c[4] = {&c0, &c1, &c2, &c3};
	for (int i = 0; i < 4; ++i)
		AddVertex(PackColor(c[i]->color), c[i]->x, c[i]->y, uv[i].x, uv[i].y);
}

void CDrawBase::FillGradientQuad(const SDrawColorCorner& c0, const SDrawColorCorner& c1, const SDrawColorCorner& c2,
								 const SDrawColorCorner& c3) {
	if (!CanDraw())
		return;
	// Without a flatbox nothing is drawn.
	if (const SGenbox* pFlat = GetFlatbox())
		DrawGradientQuad(c0, c1, c2, c3, pFlat, nullptr);
}

// Draws a free quad whose corners bring their own colour and coordinates. With a box, s and t are
// fractions of it: m_fU = 0.25, m_fUWidth = 0.5 and s = 0.5 give u = 0.5. Without one they are
// used as texture coordinates directly.
void CDrawBase::DrawQuadUV(const SDrawUVCorner& c0, const SDrawUVCorner& c1, const SDrawUVCorner& c2,
						   const SDrawUVCorner& c3, const SGenbox* pBox, CTexture* pTexture) {
	if ((!pBox && !pTexture) || !MakeRoom(false))
		return;
	if (pBox)
		SelectBoxPlate(pBox);
	else
		SetTexture(pTexture);
	const SDrawUVCorner* c[4] = {&c0, &c1, &c2, &c3};
	// No corner of another quad waits: the four go on as one.
	if (m_uiCorners == 0) {
		if (!m_pWritePointer)
			return;
		SDrawVertex quad[4];
		for (int i = 0; i < 4; ++i) {
			const SDrawUVCorner* p = c[i];
			SDrawVertex& q = quad[i];
			q.x = p->x;
			q.y = p->y;
			q.u = pBox ? pBox->m_fU + p->s * pBox->m_fUWidth : p->s;
			q.v = pBox ? pBox->m_fV + p->t * pBox->m_fVHeight : p->t;
			q.s = q.t = 0.0f;
			q.w = m_fSaturation;
			q.uiColor = PackColor(p->color);
		}
		SubmitQuad(quad);
		return;
	}
	// Corners already waiting have to be completed first, so these join them one at a time, with
	// coordinates worked out as above.
	for (const SDrawUVCorner* p : c) {
		const float u = pBox ? pBox->m_fU + p->s * pBox->m_fUWidth : p->s;
		const float v = pBox ? pBox->m_fV + p->t * pBox->m_fVHeight : p->t;
		AddVertex(PackColor(p->color), p->x, p->y, u, v);
	}
}

} // namespace vorn
