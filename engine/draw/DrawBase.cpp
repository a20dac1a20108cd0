// The batcher's passes, batches and state: construction and the view, the
// begin/end cycle, writing and clipping quads, recording batches and
// turning them into render calls, and the font selection.

#include "engine/draw/DrawBase.h"

#include "engine/draw/DrawPlate.h"
#include "engine/draw/Font.h"
#include "engine/draw/FontCollection.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/render/RenderCall.h"
#include "engine/render/TextureManager.h"
#include "engine/render/shader/ShaderFactory.h"

#include <cmath>
#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(CDrawBase, CRefObject);

namespace {


// Render blend types of the batcher's blend modes; the subtractive mode has
// no render blend type and draws as the default.
UI32 BlendTypeOf(UI32 uiMode) {
	switch (uiMode) {
	case BLEND_ADD: return 3;
	case BLEND_REPLACE: return 8;
	case BLEND_MULTIPLY: return 9;
	case BLEND_MOD: return 5;
	case BLEND_MAXVAL: return 10;
	default: return 1;
	}
}

// The kind is checked before the cast, so null and objects that are not textures both give null.
CTexture* AsTexture(CRefObject* pObject) {
	return pObject && IsKindOf(pObject, &CTexture::s_ClassDesc) ? static_cast<CTexture*>(pObject) : nullptr;
}

} // namespace

// The top byte comes first, then the others from the lowest up: 0x80FF0000 gives (128/255, 0, 0,
// 1).
Color4 UnpackColor(UI32 c) {
	return Color4(float(c >> 24) / 255.0f, float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
				  float((c >> 16) & 0xFF) / 255.0f);
}

// Blends each of the four bytes on its own, so no carry crosses from one channel to the next. The
// negated test also returns a when t is not a number.
UI32 LerpColor(UI32 a, UI32 b, float t) {
	if (!(t > 0.0f))
		return a;
	if (t >= 1.0f)
		return b;
	UI32 result = 0;
	for (UI32 shift = 0; shift < 32; shift += 8) {
		const float fa = float((a >> shift) & 0xFF) / 255.0f;
		const float fb = float((b >> shift) & 0xFF) / 255.0f;
		result |= ColorByte(fa + (fb - fa) * t) << shift;
	}
	return result;
}

// A quad takes 4 vertices and 6 indices, so 100 quads make 400 and 600. Some blend keywords are
// aliases of one value, such as multiply and mul.
CDrawBase::CDrawBase(UI32 uiQuads, bool bFlipY)
	: m_bFlipY(bFlipY), m_uiQuadCapacity(uiQuads), m_uiIndexCount(6 * uiQuads), m_uiVertexCount(4 * uiQuads) {
	static const struct {
		const char* name;
		I32 value;
	} s_aAlign[] = {{"center", 20},	   {"topcenter", 4},	{"topleft", 0},		 {"topright", 10},	  {"leftcenter", 16},
					{"rightcenter", 18}, {"bottomleft", 33}, {"bottomright", 34}, {"bottomcenter", 36}},
	  s_aBlend[] = {{"normal", 0}, {"default", 0}, {"add", 1},	   {"replace", 2}, {"sub", 3},
					{"multiply", 4}, {"mul", 4},	 {"mod", 5}, {"maxval", 6}};
	for (const auto& e : s_aAlign)
		m_AlignKeywords.Insert(String(e.name), e.value);
	for (const auto& e : s_aBlend)
		m_BlendKeywords.Insert(String(e.name), e.value);
	std::memset(m_aQuad, 0, sizeof(m_aQuad));
}

CDrawBase::~CDrawBase() {
	ReleaseKeptRings();
	// A write pointer still set means a pass was left open; its buffer is unlocked with 0 vertices
	// before it goes away.
	if (m_pWritePointer)
		m_VertexBuffer.Unlock(0);
	m_pWritePointer = nullptr;
}

// ---- set-up ---------------------------------------------------------------------

void CDrawBase::Init(CFontCollection* pFonts, CGenboxCollection* pGenboxes, bool bNotify) {
	// Init may be called again to exchange the collections; the listener, the buffers and the
	// window view are set up by the first call only.
	if (pFonts != m_spFonts.Get())
		m_spFonts = pFonts;
	if (pGenboxes != m_spGenboxes.Get())
		m_spGenboxes = pGenboxes;
	if (!m_bInitialised) {
		if (CPlatform* pPlatform = Platform())
			m_WindowListener.Subscribe(pPlatform->m_evWindowSize, this, &CDrawBase::OnWindowSize);
		m_IndexBuffer.Create(SIndexBuffer::INDEX_16, m_uiIndexCount, 5, 1);
		if (UI16* pIndices = static_cast<UI16*>(m_IndexBuffer.Lock(0, m_uiIndexCount))) {
			// The indices never change after this: each quad is two triangles sharing the diagonal
			// from corner 0 to corner 2. Quad 1 gets 4, 5, 6 and 4, 6, 7. Batches therefore need
			// only a first index and a count.
			for (UI32 q = 0; q < m_uiQuadCapacity; ++q) {
				const UI16 base = UI16(4 * q);
				UI16* p = pIndices + 6 * q;
				p[0] = base;
				p[1] = UI16(base + 1);
				p[2] = UI16(base + 2);
				p[3] = base;
				p[4] = UI16(base + 2);
				p[5] = UI16(base + 3);
			}
			m_IndexBuffer.Unlock();
		}
		CreateVertexBuffer(m_uiVertexCount);
		SetWindowView(bNotify);
	}
	m_bInitialised = true;
}

void CDrawBase::CreateVertexBuffer(UI32 uiVertices) { m_VertexBuffer.Create(VERTEX_FORMAT, uiVertices, 5, 6); }

// Maps view units to the range -1 to 1, with the offsets in row 3. At a width of 800, x = 400
// gives 400 * 2 / 800 - 1 = 0. With m_bFlipY, y = 0 lands at +1 and y = h at -1; without it the
// other way round.
void CDrawBase::BuildProjection(float vw, float vh) {
	// A view not laid out yet (or a minimised window) has a size of 0; it
	// counts as 1 so the projection stays finite.
	const float w = vw > 0.0f ? vw : 1.0f;
	const float h = vh > 0.0f ? vh : 1.0f;
	m_mProjection = TMatrix44<>::Identity();
	m_mProjection(0, 0) = 2.0f / w;
	m_mProjection(1, 1) = m_bFlipY ? -2.0f / h : 2.0f / h;
	m_mProjection(3, 0) = -1.0f;
	m_mProjection(3, 1) = m_bFlipY ? 1.0f : -1.0f;
	m_mProjection(3, 2) = 1.0f;
	m_mProjection(3, 3) = 1.0f;
}

void CDrawBase::SetWindowView(bool bNotify) {
	// Set here and cleared by SetView: OnWindowSize lays the view out again only while this is
	// true.
	m_bFollowWindow = true;
	CPlatform* pPlatform = Platform();
	const I32 iw = pPlatform ? pPlatform->GetViewWidth() : 0;
	const I32 ih = pPlatform ? pPlatform->GetViewHeight() : 0;
	const float vw = float(iw), vh = float(ih);
	m_Viewport = RectI(0, 0, iw, ih);
	m_ScreenRect = Rect(0, 0, vw, vh);
	if (pPlatform) {
		// The four safe area values are scaled by the view size, so 0.1 of a width of 800 becomes
		// 80.
		const Real* pSafe = pPlatform->GetDeviceInfo().GetDevice().m_aSafeArea;
		m_SafeRect = Rect(pSafe[0] * vw, pSafe[1] * vh, pSafe[2] * vw, pSafe[3] * vh);
	} else {
		m_SafeRect = m_ScreenRect;
	}
	BuildProjection(vw, vh);
	m_FullRect = RectI(0, 0, iw + 1, ih + 1);
	if (bNotify)
		OnViewResized(Vec2f(vw, vh));
}

// Only the size of the rectangle counts; the view itself starts at 0, 0. The integer viewport is
// rounded to the nearest unit, so 99.6 becomes 100, while the screen rectangle and the projection
// keep the fraction.
void CDrawBase::SetView(const Rect& rect, bool bNotify) {
	const float vw = rect.w, vh = rect.h;
	m_bFollowWindow = false;
	const I32 iw = I32(std::trunc(vw + 0.5f)), ih = I32(std::trunc(vh + 0.5f));
	m_Viewport = RectI(0, 0, iw, ih);
	m_ScreenRect = Rect(0, 0, vw, vh);
	CPlatform* pPlatform = Platform();
	if (pPlatform) {
		const Real* pSafe = pPlatform->GetDeviceInfo().GetDevice().m_aSafeArea;
		m_SafeRect = Rect(pSafe[0] * vw, pSafe[1] * vh, pSafe[2] * vw, pSafe[3] * vh);
	} else {
		m_SafeRect = m_ScreenRect;
	}
	BuildProjection(vw, vh);
	m_FullRect = RectI(0, 0, iw + 1, ih + 1);
	if (bNotify)
		OnViewResized(Vec2f(vw, vh));
}

void CDrawBase::OnWindowSize(Event_WindowSize&) {
	if (m_bInitialised && m_bFollowWindow)
		SetWindowView(true);
}

// Both ends of a pass ask this, so without any genbox a pass neither locks the buffer nor submits.
bool CDrawBase::CanDraw() const { return m_bInitialised && m_spGenboxes && m_spGenboxes->GetCount() != 0; }

// ---- the pass -------------------------------------------------------------------

void CDrawBase::DrawBegin(const char* pszFile, const char* pszName, int iLine) {
	m_BeginMarker.Format("%s(%d) : %s", pszFile ? pszFile : "", iLine, pszName ? pszName : "");
	// Depth and flag are set even when nothing can be drawn, ahead of the test below.
	++m_iNestingDepth;
	m_bInsideBegin = true;
	if (!CanDraw())
		return;
	// A pass starts with empty counters, default blending and alignment, no vertex callback and no
	// extra textures. The shader, the write masks and the saturation are not reset here and carry
	// over from earlier use.
	m_uiQuadsWritten = m_uiVerticesWritten = m_uiCorners = m_uiPendingFirstIndex = 0;
	m_uiBlendMode = 0;
	m_uiAlign = 0;
	m_uiTextFlags = 0;
	m_pfnVertexCallback = nullptr;
	for (TSmartPtr<CTexture>& sp : m_aspExtra)
		sp.Release();
	// The buffer stays locked while quads are written. AddVertex takes a null pointer as the sign
	// that there is no open pass and drops its corners.
	m_pWritePointer = static_cast<UI8*>(m_VertexBuffer.Lock(0, 1));
}

void CDrawBase::DrawBeginUntracked() { DrawBegin("Untracked - used Draw_Begin macro instead", "Untracked", 1); }

void CDrawBase::DrawEnd(const char* pszFile, const char* pszName, int iLine, UI32 uiFlags) {
	m_EndMarker.Format("%s(%d) : %s", pszFile ? pszFile : "", iLine, pszName ? pszName : "");
	--m_iNestingDepth;
	if (!CanDraw())
		return;
	// The order matters: PreFlush runs while the buffer is still locked, RecordBatch then closes
	// the last run of quads, and SubmitBatches unlocks and draws. PostFlush finds the counters
	// back at 0.
	PreFlush();
	RecordBatch();
	SubmitBatches(uiFlags);
	PostFlush();
	m_pWritePointer = nullptr;
	m_spTexture.Release();
	m_pPlate = nullptr;
	m_bInsideBegin = false;
	m_pfnVertexCallback = nullptr;
}

void CDrawBase::DrawEndUntracked(UI32 uiFlags) { DrawEnd("Untracked - used Draw_End macro instead", "Untracked", 1, uiFlags); }

// ---- writing quads ------------------------------------------------------------

bool CDrawBase::MakeRoom(bool bNotify) {
	if (m_uiQuadsWritten < m_uiQuadCapacity)
		return true;
	// The notification comes before the flush, while the full buffer and the current texture are
	// still in place. Without m_bFlushWhenFull the answer is false and the caller has to leave its
	// quad out.
	if (bNotify)
		OnBufferFull();
	return FlushFull();
}

// Collects corners until there are four, then passes them on as one quad. The order expected
// further on is around the quad, so that corners 0 and 3 share a side, as do 1 and 2.
void CDrawBase::AddVertex(UI32 uiColor, float x, float y, float u, float v) {
	if (!m_pWritePointer)
		return;
	m_aQuad[m_uiCorners++] = SDrawVertex {x, y, u, v, 0.0f, 0.0f, m_fSaturation, uiColor};
	if (m_uiCorners < 4)
		return;
	// The counter is cleared and the corners are copied before the quad goes on: clipping rewrites
	// it in place, and a flush may draw through this batcher and fill m_aQuad again.
	m_uiCorners = 0;
	SDrawVertex quad[4];
	std::memcpy(quad, m_aQuad, sizeof(quad));
	SubmitQuad(quad);
}

// Clips against the top rectangle of the stack only, so a nested rectangle must already be cut to
// its parent by whoever pushes it. A quad wholly inside passes unchanged; one that crosses the
// border is cut on the processor together with both sets of texture coordinates.
void CDrawBase::SubmitQuad(SDrawVertex* quad) {
	if (!m_aClipStack.IsEmpty()) {
		const Rect& r = m_aClipStack[m_aClipStack.GetCount() - 1];
		bool bInside = true;
		for (int i = 0; i < 4; ++i)
			if (const SDrawVertex& c = quad[i]; !(r.x <= c.x && c.x <= r.x + r.w && r.y <= c.y && c.y <= r.y + r.h))
				bInside = false;
		if (!bInside) {
			// Cutting moves whole edges, which works only for upright rectangles. A rotated or
			// skewed quad with a corner outside is dropped whole.
			const bool bAxisAligned =
				quad[0].x == quad[3].x && quad[1].x == quad[2].x && quad[0].y == quad[1].y && quad[3].y == quad[2].y;
			if (!bAxisAligned)
				return;
			// Each edge with the texture coordinates of the corners on it.
			const bool bLeftFirst = quad[0].x <= quad[1].x;
			const bool bTopFirst = quad[0].y <= quad[3].y;
			float left = bLeftFirst ? quad[0].x : quad[1].x, right = bLeftFirst ? quad[1].x : quad[0].x;
			float uL = bLeftFirst ? quad[0].u : quad[1].u, uR = bLeftFirst ? quad[1].u : quad[0].u;
			float sL = bLeftFirst ? quad[0].s : quad[1].s, sR = bLeftFirst ? quad[1].s : quad[0].s;
			float top = bTopFirst ? quad[0].y : quad[3].y, bottom = bTopFirst ? quad[3].y : quad[0].y;
			float vT = bTopFirst ? quad[0].v : quad[3].v, vB = bTopFirst ? quad[3].v : quad[0].v;
			float tT = bTopFirst ? quad[0].t : quad[3].t, tB = bTopFirst ? quad[3].t : quad[0].t;
			// Moves one edge to the clip border and both coordinates by the same fraction of the
			// way to the opposite edge. With left 0, right 10, u from 0 to 1 and a border at 4,
			// the fraction is 0.4 and u becomes 0.4. For a right edge the span is negative and so
			// is the distance, which gives a positive fraction again. A span of 0 leaves the
			// coordinates alone instead of dividing by it.
			auto cut = [](float& edge, float& a, float& b, float at, float other, float oa, float ob) {
				const float span = other - edge;
				const float f = span != 0.0f ? (at - edge) / span : 0.0f;
				a += (oa - a) * f;
				b += (ob - b) * f;
				edge = at;
			};
			// The four sides are cut in turn, each from the edges already cut; the coordinates run
			// linearly, so the order does not alter the result. A quad entirely beyond a side
			// returns without being written.
			if (r.x > left) {
				if (r.x > right)
					return;
				cut(left, uL, sL, r.x, right, uR, sR);
			}
			if (right > r.x + r.w) {
				if (left > r.x + r.w)
					return;
				cut(right, uR, sR, r.x + r.w, left, uL, sL);
			}
			if (r.y > top) {
				if (r.y > bottom)
					return;
				cut(top, vT, tT, r.y, bottom, vB, tB);
			}
			if (bottom > r.y + r.h) {
				if (top > r.y + r.h)
					return;
				cut(bottom, vB, tB, r.y + r.h, top, vT, tT);
			}
			// Rewritten top-left first; colours and w stay with their corners.
			const float xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
			const float us[4] = {uL, uR, uR, uL}, ss[4] = {sL, sR, sR, sL};
			const float vs[4] = {vT, vT, vB, vB}, ts[4] = {tT, tT, tB, tB};
			for (int i = 0; i < 4; ++i) {
				quad[i].x = xs[i];
				quad[i].y = ys[i];
				quad[i].u = us[i];
				quad[i].s = ss[i];
				quad[i].v = vs[i];
				quad[i].t = ts[i];
			}
		}
	}
	EmitVertex(quad);
}

void CDrawBase::EmitVertex(const SDrawVertex* pQuad) {
	// Compared by address, not by content: the flag tells that the very quad held as the probe
	// arrived here.
	if (pQuad == m_pPlainQuadProbe)
		m_bPlainQuads = true;
	// The common case has room and writes from the caller's memory without a copy.
	if (m_pWritePointer && m_uiVerticesWritten + 4 <= m_uiVertexCount) {
		WriteQuad(pQuad);
		return;
	}
	// A flush may draw through this batcher again: the quad is kept apart.
	SDrawVertex quad[4];
	std::memcpy(quad, pQuad, sizeof(quad));
	if (MakeQuadRoom())
		WriteQuad(quad);
}

// Expects room for four vertices in a locked buffer; EmitVertex makes sure of it.
void CDrawBase::WriteQuad(const SDrawVertex* pQuad) {
	if (m_pfnVertexCallback) {
		for (int i = 0; i < 4; ++i) {
			// The callback gets a copy, so it may change a corner without touching the caller's
			// quad. It runs after clipping, so what it moves is not clipped again.
			SDrawVertex c = pQuad[i];
			m_pfnVertexCallback(&c, m_pVertexCallbackUser);
			WriteVertex(Vec3f(c.x, c.y, 0.0f), c.uiColor, c.u, c.v, c.s, c.t, c.w);
		}
		// WriteVertex has already counted the four vertices, so only the quad is added here; the
		// direct path below adds both.
		++m_uiQuadsWritten;
		return;
	}
	// Without a callback the corners go straight into the locked buffer.
	float* p = reinterpret_cast<float*>(m_pWritePointer + size_t(m_uiVerticesWritten) * VERTEX_SIZE);
	for (int i = 0; i < 4; ++i, p += VERTEX_SIZE / sizeof(float)) {
		const SDrawVertex& c = pQuad[i];
		StoreVertex(p, c.x, c.y, 0.0f, c.uiColor, c.u, c.v, c.s, c.t, c.w);
	}
	m_uiVerticesWritten += 4;
	++m_uiQuadsWritten;
}

bool CDrawBase::MakeQuadRoom() {
	// The callers test the room before the first corner, but a quad must
	// never be written past the locked buffer, whoever calls.
	if (m_pWritePointer && m_uiVerticesWritten + 4 <= m_uiVertexCount)
		return true;
	// The room is tested again after the flush, since locking the buffer anew may have given no
	// pointer.
	return FlushFull() && m_pWritePointer && m_uiVerticesWritten + 4 <= m_uiVertexCount;
}

void CDrawBase::WriteVertex(const Vec3f& pos, UI32 uiColor, float u, float v, float s, float t, float w) {
	float* p = reinterpret_cast<float*>(m_pWritePointer + size_t(m_uiVerticesWritten) * VERTEX_SIZE);
	StoreVertex(p, pos.x, pos.y, pos.z, uiColor, u, v, s, t, w);
	++m_uiVerticesWritten;
}

// ---- batches ------------------------------------------------------------------

void CDrawBase::RecordBatch() {
	// Closes the run of quads written since the last call and stores it with the state in force.
	// Setters must therefore call this before they change a member, or quads already written would
	// be drawn with the new state. Plate and texture are dropped on every path, so a caller
	// chooses them afterwards.
	if (m_uiQuadsWritten == 0) {
		m_pPlate = nullptr;
		m_spTexture.Release();
		return;
	}
	// The indices not yet covered by a batch: with 10 quads written and a first pending index of
	// 36, 60 - 36 = 24 indices, or four quads.
	const UI32 uiCount = 6 * m_uiQuadsWritten - m_uiPendingFirstIndex;
	const UI8 ucBlend = UI8(m_uiBlendMode & 0xFF);
	// SubmitDrawCall reads these bits back: 2 for alpha writes, 4 for colour writes.
	const UI8 ucFlags = UI8((m_bAlphaWrite ? 2 : 0) | (m_bColorWrite ? 4 : 0));
	// The plate is asked for its texture again here, so one it received after SetPlate is the one
	// recorded.
	CTexture* pTexture = m_pPlate ? AsTexture(m_pPlate->GetTexture()) : m_spTexture.Get();
	SDrawBatch* pLast = m_aBatches.IsEmpty() ? nullptr : &m_aBatches[m_aBatches.GetCount() - 1];
	// A state set and set back with nothing drawn between leaves the run
	// whole: the quads after it continue the last batch's indices with its
	// state, so one call draws them in the same order two would.
	const bool bContinues = pLast && pLast->m_uiFirstIndex + pLast->m_uiIndexCount == m_uiPendingFirstIndex &&
		pLast->m_ucBlendMode == ucBlend && pLast->m_ucStateFlags == ucFlags && pLast->m_iShader == m_iShader &&
		pLast->m_spTexture.Get() == pTexture && pLast->m_aspExtra[0].Get() == m_aspExtra[0].Get() &&
		pLast->m_aspExtra[1].Get() == m_aspExtra[1].Get() && pLast->m_aspExtra[2].Get() == m_aspExtra[2].Get();
	if (uiCount == 0) {
		// Nothing drawn in this state: no call for it.
	} else if (bContinues) {
		pLast->m_uiIndexCount += uiCount;
	} else if (SDrawBatch* pBatch = m_aBatches.Emplace()) {
		// Made in place: a frame of marks records hundreds, and a copy
		// would take and drop each of its four texture references once more.
		SDrawBatch& batch = *pBatch;
		batch.m_uiFirstIndex = m_uiPendingFirstIndex;
		batch.m_uiIndexCount = uiCount;
		batch.m_ucBlendMode = ucBlend;
		batch.m_ucStateFlags = ucFlags;
		batch.m_iShader = m_iShader;
		batch.m_spTexture = pTexture;
		for (int i = 0; i < 3; ++i)
			batch.m_aspExtra[i] = m_aspExtra[i];
	}
	// 16-bit indices reach vertex 65535 at most; a batcher never gets there
	// with the capacities in use, but a larger one would have to submit here.
	// Only a batcher that submitted there unlocked its buffer and locks it again.
	if (m_uiPendingFirstIndex + 4 * m_uiQuadsWritten > 65536 && FlushToDevice(!UsesOwnMatrices()))
		m_pWritePointer = static_cast<UI8*>(m_VertexBuffer.Lock(0, 1));
	m_uiPendingFirstIndex = 6 * m_uiQuadsWritten;
	m_pPlate = nullptr;
	m_spTexture.Release();
}

// Draws all recorded batches and empties the batcher. The write pointer is not cleared here, so a
// caller must lock the buffer again or set the pointer to null before any further quad.
void CDrawBase::SubmitBatches(UI32 uiFlags) {
	m_VertexBuffer.Unlock(m_uiVerticesWritten);
	CRender* pDevice = CRender::Get();
	// Bit 0 of the flags leaves the device's present matrices in force.
	if (pDevice && !(uiFlags & 1)) {
		pDevice->SetProjectionMatrix(m_mProjection);
		pDevice->SetViewMatrix(m_mView);
	}
	// Batches go out in the order they were recorded; with the depth test off, that order alone
	// decides what covers what.
	for (UI32 i = 0; i < m_aBatches.GetCount(); ++i)
		SubmitDrawCall(m_aBatches[i]);
	m_aBatches.RemoveAll();
	m_spTexture.Release();
	m_pPlate = nullptr;
	m_uiPendingFirstIndex = m_uiQuadsWritten = m_uiVerticesWritten = m_uiCorners = 0;
}

void CDrawBase::SubmitDrawCall(const SDrawBatch& batch) {
	if (batch.m_uiIndexCount == 0)
		return;
	CRender* pDevice = CRender::Get();
	if (!pDevice)
		return;
	SRenderCall call;
	call.m_uiFlags = RCF_BLEND | RCF_NO_DEPTH_TEST | RCF_NO_DEPTH_WRITE | RCF_NO_CULLING;
	// The batch stores what may be written, the render call what may not, so a missing bit sets a
	// flag.
	if (!(batch.m_ucStateFlags & 2))
		call.m_uiFlags |= RCF_NO_ALPHA_WRITE;
	if (!(batch.m_ucStateFlags & 4))
		call.m_uiFlags |= RCF_NO_COLOR_WRITE;
	call.m_uiBlendType = BlendTypeOf(batch.m_ucBlendMode);
	call.m_pVertexBuffer = &m_VertexBuffer;
	call.m_pIndexBuffer = &m_IndexBuffer;
	call.m_iColorMode = 0;
	call.m_pShaderParams = m_ShaderParams.Get();
	call.m_apTextures[0] = batch.m_spTexture.Get();
	// Slot 0 holds the batch's own texture; extra texture 0 goes to slot 1, up to extra texture 2
	// in slot 3.
	for (int i = 0; i < 3; ++i)
		call.m_apTextures[i + 1] = batch.m_aspExtra[i].Get();
	// Clipping was done on the corners in SubmitQuad, so a scissor rectangle left on the device
	// must not cut the quads as well.
	pDevice->DisableScissor();
	call.SetShader(CShaderFactory::GetShaderByID(batch.m_iShader), nullptr);
	pDevice->SubmitCall(call, batch.m_uiFirstIndex, batch.m_uiIndexCount, 5, 1);
}

bool CDrawBase::FlushFull() {
	if (!m_bFlushWhenFull)
		return false;
	// RecordBatch drops plate and texture, so both are remembered here. The smart pointer also
	// keeps the texture alive while the batches that hold it are removed.
	CDrawPlate* pPlate = m_pPlate;
	TSmartPtr<CTexture> spTexture = m_spTexture;
	RecordBatch();
	// A batcher that draws through matrices of its own (a camera) submits
	// with them; the others with the screen's.
	if (!FlushToDevice(!UsesOwnMatrices()))
		SubmitBatches(0);
	m_pWritePointer = static_cast<UI8*>(m_VertexBuffer.Lock(0, 1));
	// The counters are at 0 by now, so choosing the plate or texture again records no batch. The
	// caller goes on as if no flush had happened.
	if (pPlate)
		SetPlate(pPlate);
	else if (spTexture)
		SetTexture(spTexture);
	return true;
}

// ---- state ------------------------------------------------------------------------

void CDrawBase::SetBlendMode(UI32 uiMode) {
	// An unchanged value must not end the run of quads. The other state setters follow the same
	// pattern: compare, record, then change.
	if (uiMode == m_uiBlendMode)
		return;
	RecordBatch();
	m_uiBlendMode = uiMode;
}

void CDrawBase::SetShader(I32 iId) {
	if (iId == m_iShader)
		return;
	RecordBatch();
	m_iShader = iId;
}

void CDrawBase::SetAlphaWrite(bool bOn) {
	if (bOn == m_bAlphaWrite)
		return;
	RecordBatch();
	m_bAlphaWrite = bOn;
}

void CDrawBase::SetColorWrite(bool bOn) {
	if (bOn == m_bColorWrite)
		return;
	RecordBatch();
	m_bColorWrite = bOn;
}

void CDrawBase::SetTexture(CTexture* pTexture) {
	if (pTexture == m_spTexture.Get())
		return;
	RecordBatch();
	m_spTexture = pTexture;
	// RecordBatch prefers a plate's texture to m_spTexture, so an old plate left here would
	// override the texture just set.
	m_pPlate = nullptr;
}

void CDrawBase::SetPlate(CDrawPlate* pPlate) {
	if (!pPlate || pPlate == m_pPlate)
		return;
	// Two plates with the same texture still end in one render call: the second run continues the
	// first one's indices with equal state, and RecordBatch joins them.
	RecordBatch();
	m_spTexture = AsTexture(pPlate->GetTexture());
	m_pPlate = pPlate;
}

void CDrawBase::SelectBoxPlate(const SGenbox* pBox) {
	if (pBox && pBox->m_pPlate)
		SetPlate(pBox->m_pPlate);
}

void CDrawBase::SetExtraTexture(const TSmartPtr<CTexture>& spTexture, UI32 uiIndex) {
	// An index above 2 is ignored.
	if (uiIndex < 3)
		m_aspExtra[uiIndex] = spTexture;
}

// The node is read when the render calls are made, so one value serves all batches of a
// submission.
void CDrawBase::SetShaderParams(const DBRef& node) { m_ShaderParams = node; }

SGenbox* CDrawBase::GetFlatbox() {
	SGenbox* pFlat = nullptr;
	// The current plate's box is preferred because it needs no change of texture. Otherwise the
	// first plate that has one is made current, which can end the running batch.
	if (m_pPlate && m_pPlate->GetFlatbox()) {
		pFlat = m_pPlate->GetFlatbox();
	} else if (m_spGenboxes) {
		for (UI32 i = 0; i < m_spGenboxes->GetPlateCount() && !pFlat; ++i) {
			CDrawPlate* pPlate = m_spGenboxes->GetPlate(i);
			if (pPlate && pPlate->GetFlatbox()) {
				if (pPlate != m_pPlate)
					SetPlate(pPlate);
				pFlat = pPlate->GetFlatbox();
			}
		}
	}
	// Every corner samples one point, the box's centre: its origin is a texel
	// corner, where filtering would blend in the page around the box.
	if (pFlat && (pFlat->m_fUWidth != 0.0f || pFlat->m_fVHeight != 0.0f)) {
		// The shared box is changed in place, and its sizes of 0 keep the next call from moving it
		// again. An origin of 0.25 with a width of 0.5 becomes 0.5 with a width of 0.
		pFlat->m_fU += pFlat->m_fUWidth * 0.5f;
		pFlat->m_fV += pFlat->m_fVHeight * 0.5f;
		pFlat->m_fUWidth = 0.0f;
		pFlat->m_fVHeight = 0.0f;
	}
	return pFlat;
}

TSmartPtr<SGenbox> CDrawBase::FindGenbox(const char* pszName) const {
	return m_spGenboxes ? m_spGenboxes->Find(pszName) : TSmartPtr<SGenbox>();
}

// Turns both colours white but keeps their alpha. There is one place to save them, not a stack: a
// second call before PopColors overwrites the first saved pair.
void CDrawBase::PushWhiteColors() {
	std::memcpy(m_auiSavedColors, m_auiColors, sizeof(m_auiColors));
	for (int i = 0; i < 2; ++i) {
		const float a = float(m_auiColors[i] >> 24) / 255.0f;
		m_auiColors[i] = PackColor(Color4(a, 1.0f, 1.0f, 1.0f));
	}
}

void CDrawBase::PopColors() { std::memcpy(m_auiColors, m_auiSavedColors, sizeof(m_auiColors)); }

// ---- fonts ---------------------------------------------------------------------------

CFontCollection* CDrawBase::GetActiveFonts() const {
	// Until the scaled copy exists the base fonts answer, so callers get a usable collection in
	// either case.
	if (UsesBaseFonts() || !m_spScaledFonts)
		return m_spFonts;
	return m_spScaledFonts;
}

void CDrawBase::SetFont(int iIndex) {
	// The scaled copy is made at the first request for it and then kept. While fonts or genboxes
	// are still empty it is not made, and a later call tries again.
	if (WantsScaledFonts(iIndex) && !m_spScaledFonts && m_spFonts) {
		if (GetActiveFonts()->GetCount() > 0 && m_spGenboxes && m_spGenboxes->GetCount() > 0)
			m_spScaledFonts = m_spFonts->CloneScaled(m_spGenboxes, GetScaledFontScale());
	}
	// Asked again after the copy may have been made, so the index is checked against the
	// collection really used. An index outside it leaves the previous font selected.
	CFontCollection* pFonts = GetActiveFonts();
	if (!pFonts || iIndex < 0 || UI32(iIndex) >= pFonts->GetCount())
		return;
	m_iFontIndex = iIndex;
	m_pFont = pFonts->GetFont(UI32(iIndex));
}

int CDrawBase::GetFontIndex(const String& name) const {
	CFontCollection* pFonts = GetActiveFonts();
	// Without a collection the answer is 0, which is also the index of the first font;
	// GetFontCount tells the two cases apart.
	return pFonts ? pFonts->GetIndex(name) : 0;
}

int CDrawBase::GetFontCount() const {
	CFontCollection* pFonts = GetActiveFonts();
	return pFonts ? int(pFonts->GetCount()) : 0;
}

} // namespace vorn
