/*
 * DrawBase.h: CDrawBase, the quad batcher every flat thing on screen goes
 * through: boxes, textures, rings, bars, lines and text become coloured,
 * textured quads in one dynamic vertex buffer, and a change of texture,
 * blend mode, shader or write mask closes a batch; at DrawEnd every batch
 * becomes one render call drawn at once.
 * Draw only between DrawBegin and DrawEnd; alignment, colours, scale and
 * angle are public members that callers write directly. The text entries
 * format into two process-wide buffers, so a formatted text lives until the
 * next text call. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Event.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/VertexBuffer.h"

#include <cstdarg>
#include <cstring>

namespace vorn {

class CDrawPlate;
class CFontBase;
class CFontCollection;
class CGenboxCollection;
class CTexture;
struct Event_WindowSize;
struct SFontGlyph;
struct SGenbox;
struct SDrawKeptRings;

// Draw flags of boxes, textures and text (an atlas box carries its own word
// with the same bits).
enum EDrawFlag : UI32 {
	DRAW_FLIP_X = 0x1,
	DRAW_FLIP_Y = 0x2,
	DRAW_SCALE = 0x8,
	DRAW_SCALE_XY = 0x10,
	DRAW_ROTATE = 0x20,
	DRAW_SHADE_V = 0x40,
	DRAW_SHADE_H = 0x80,
	DRAW_ALIGN = 0x100,
	DRAW_CULL = 0x200,
	DRAW_ITALIC = 0x400,
	DRAW_TURN_90 = 0x4000,
	DRAW_TURN_270 = 0x8000,
};

// Text flags beyond the draw flags.
enum ETextFlag : UI32 {
	TEXT_SHADOW = 0x4,
	TEXT_KEEP_LAST = 0x800,
	TEXT_MASKED = 0x1000,
	TEXT_BRACES = 0x2000,
};

// Alignment bits.
enum EDrawAlign : UI32 {
	ALIGN_LEFT = 1,
	ALIGN_RIGHT = 2,
	ALIGN_HCENTER = 4,
	ALIGN_TOP = 8,
	ALIGN_VCENTER = 16,
	ALIGN_BOTTOM = 32,
	ALIGN_BASELINE = 0x40,
	ALIGN_CAPLINE = 0x80,
};

// Blend modes of the batcher.
enum EDrawBlend : UI32 {
	BLEND_NORMAL = 0,
	BLEND_ADD = 1,
	BLEND_REPLACE = 2,
	BLEND_SUB = 3,
	BLEND_MULTIPLY = 4,
	BLEND_MOD = 5,
	BLEND_MAXVAL = 6,
};

// One line of text as the batcher laid it out, for the interface's layout
// probe: its box before the clip, the clip it was drawn under (the screen
// when none), the owner its drawer named and its text in UTF-8.
struct SDrawnText {
	Rect m_Rect;
	Rect m_Clip;
	const void* m_pOwner = nullptr;
	float m_fAlpha = 1.0f;
	String m_Text;
	// A line a vertex callback turned: its box's corners in the view, in
	// order around it, so lines of one turned card are told apart by their
	// real shapes rather than their upright bounds.
	bool m_bTurned = false;
	Vec2f m_aCorners[4];
};

// A corner of the quad being built; what the vertex callback receives.
struct SDrawVertex {
	float x, y, u, v, s, t, w;
	UI32 uiColor;
};

// One run of quads that share their state.
struct SDrawBatch {
	UI32 m_uiFirstIndex = 0;
	UI32 m_uiIndexCount = 0;
	UI8 m_ucBlendMode = 0;
	UI8 m_ucStateFlags = 0; // 2 alpha write, 4 colour write
	I32 m_iShader = 20;
	TSmartPtr<CTexture> m_spTexture;
	TSmartPtr<CTexture> m_aspExtra[3];
};

// A corner of the free quads: position and colour (and for DrawQuadUV the
// place inside the picture, 0..1).
struct SDrawColorCorner {
	float x, y;
	Color4 color;
};
struct SDrawUVCorner {
	float x, y;
	Color4 color;
	float s, t;
};

// The batcher's whole-pixel rectangles (viewport, full rectangle).
typedef TRect<I32, TMathFloat<I32>> RectI;

typedef void (*PFN_DrawVertexCallback)(SDrawVertex* pCorner, void* pUser);

// A channel in 0..1 as a byte, truncated; what is not above 0 (NaN too) is 0.
inline UI32 ColorByte(float f) {
	if (!(f > 0.0f))
		return 0;
	if (f >= 1.0f)
		return 255;
	return UI32(f * 255.0f);
}
// Packs a colour as 0xAABBGGRR (bytes r, g, b, a in memory), each
// component clamped to 0..1, times 255, truncated. Inline: the overlays
// pack a colour for nearly every quad they draw.
inline UI32 PackColor(const Color4& c) {
	return ColorByte(c.r) | (ColorByte(c.g) << 8) | (ColorByte(c.b) << 16) | (ColorByte(c.a) << 24);
}
// The same packing of byte channels.
inline UI32 PackColor(UI32 r, UI32 g, UI32 b, UI32 a) { return r | (g << 8) | (b << 16) | (a << 24); }
Color4 UnpackColor(UI32 uiColor);
// Channel-wise blend of two packed colours.
UI32 LerpColor(UI32 a, UI32 b, float t);

class CDrawBase : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 VERTEX_FORMAT = 0x102101;
	static constexpr UI32 VERTEX_SIZE = 36;
	// The most words a batcher's PlacementKey puts out.
	static constexpr int PLACEMENT_WORDS = 12;
	static constexpr I32 DEFAULT_SHADER = 20;
	static constexpr UI32 TEXT_BUFFER_SIZE = 2048;
	// Quarter and full turns as the drawing code has always used them.
	static constexpr float QUARTER_TURN = 1.57075f;
	static constexpr float FULL_TURN = 6.283f;

	CDrawBase(UI32 uiQuads, bool bFlipY);
	~CDrawBase() override;
	CDrawBase(const CDrawBase&) = delete;
	CDrawBase& operator=(const CDrawBase&) = delete;

	// ---- set-up ----------------------------------------------------------
	// Binds the collections; the first call builds the device buffers and
	// the view and starts following the window.
	void Init(CFontCollection* pFonts, CGenboxCollection* pGenboxes, bool bNotify);
	void SetWindowView(bool bNotify);
	void SetView(const Rect& rect, bool bNotify);
	void OnWindowSize(Event_WindowSize& e);
	bool CanDraw() const;
	bool IsInitialised() const { return m_bInitialised; }

	// ---- the pass ------------------------------------------------------------
	void DrawBegin(const char* pszFile, const char* pszName, int iLine);
	void DrawBeginUntracked();
	void DrawEnd(const char* pszFile, const char* pszName, int iLine, UI32 uiFlags);
	void DrawEndUntracked(UI32 uiFlags);
	void RecordBatch();
	void SubmitBatches(UI32 uiFlags);
	bool FlushFull();

	// ---- state -------------------------------------------------------------------
	void SetBlendMode(UI32 uiMode);
	UI32 GetBlendMode() const { return m_uiBlendMode; }
	void SetShader(I32 iId);
	void ResetShader() { SetShader(DEFAULT_SHADER); }
	I32 GetShader() const { return m_iShader; }
	void SetAlphaWrite(bool bOn);
	void SetColorWrite(bool bOn);
	void SetTexture(CTexture* pTexture);
	void SetPlate(CDrawPlate* pPlate);
	void SetExtraTexture(const TSmartPtr<CTexture>& spTexture, UI32 uiIndex);
	void SetShaderParams(const DBRef& node);
	const DBRef& GetShaderParams() const { return m_ShaderParams; }
	SGenbox* GetFlatbox();
	void SetPixelSnap(bool bOn) { m_bPixelSnap = bOn; }
	void SetVertexCallback(PFN_DrawVertexCallback pfn, void* pUser) {
		m_pfnVertexCallback = pfn;
		m_pVertexCallbackUser = pUser;
	}
	void ClearVertexCallback() { SetVertexCallback(nullptr, nullptr); }
	TSmartPtr<SGenbox> FindGenbox(const char* pszName) const;
	void BindGenboxes() { OnBindGenboxes(); }
	void PushWhiteColors();
	void PopColors();
	// Keyword lookups (alignment names case-sensitive, blend names not);
	// -1 for an unknown word.
	I32 FindAlignKeyword(const String& word) const { return m_AlignKeywords.Find(word, -1); }
	I32 FindBlendKeyword(const String& word) const { return m_BlendKeywords.Find(word, -1); }

	// ---- fonts ---------------------------------------------------------------------
	void SetFont(int iIndex);
	void SelectFont(int iIndex) { SetFont(iIndex); }
	int GetFontIndex(const String& name) const;
	int GetFontCount() const;
	CFontBase* GetFont() const { return m_pFont; }
	int GetCurrentFontIndex() const { return m_iFontIndex; }

	// ---- views and rectangles ---------------------------------------------------
	const RectI& GetViewport() const { return m_Viewport; }
	const RectI& GetFullRect() const { return m_FullRect; }
	const Rect& GetScreenRect() const { return m_ScreenRect; }
	// Every line any batcher draws while a log is set is appended to it
	// (not owned; null stops the log): an interface hands its items' drawing
	// to the plane batchers as well as to its own. The owner goes with the
	// lines drawn after it. Main thread only.
	static void SetTextLog(TArray<SDrawnText>* pLog) { s_pTextLog = pLog; }
	static TArray<SDrawnText>* GetTextLog() { return s_pTextLog; }
	static void SetTextOwner(const void* pOwner) { s_pTextOwner = pOwner; }
	static const void* GetTextOwner() { return s_pTextOwner; }
	// Where a rectangle of this batcher's coordinates lands in the view: the
	// plane batchers lay their coordinates onto planes seen through a camera.
	virtual Rect MapToView(const Rect& rect) { return rect; }
	const Rect& GetSafeRect() const { return m_SafeRect; }
	const TMatrix44<>& GetProjection() const { return m_mProjection; }
	UI32 GetQuadCapacity() const { return m_uiQuadCapacity; }
	UI32 GetQuadsWritten() const { return m_uiQuadsWritten; }
	UI32 GetBatchCount() const { return m_aBatches.GetCount(); }
	CDrawPlate* GetPlate() const { return m_pPlate; }
	CTexture* GetTexture() const { return m_spTexture; }
	const String& GetBeginMarker() const { return m_BeginMarker; }
	const String& GetEndMarker() const { return m_EndMarker; }
	I32 GetNestingDepth() const { return m_iNestingDepth; }
	CFontCollection* GetFontCollection() const { return m_spFonts; }
	CGenboxCollection* GetGenboxCollection() const { return m_spGenboxes; }

	// ---- virtual operations -----------------------------------------------------------
	virtual void CreateVertexBuffer(UI32 uiVertices);
	virtual void OnBindGenboxes() {}
	virtual void PreFlush() {}
	virtual void PostFlush() {}
	virtual float DrawGenboxPos(const Vec2f& pos, const SGenbox* pBox, UI32 uiSet, UI32 uiClear);
	virtual float DrawGenboxScaled(const Vec2f& pos, const SGenbox* pBox, UI32 uiSet, UI32 uiClear, float fScale);
	virtual float DrawGenboxScaledXY(const Vec2f& pos, const Vec2f& scale, const SGenbox* pBox, UI32 uiSet,
									 UI32 uiClear);
	virtual Vec2f GetGenboxSize(const SGenbox* pBox);
	void AddVertex(UI32 uiColor, float x, float y, float u, float v);
	virtual void EmitVertex(const SDrawVertex* pQuad);
	virtual bool UsesBaseFonts() const { return true; }
	virtual bool WantsScaledFonts(int) const { return false; }
	virtual float GetScaledFontScale() const { return 0.5f; }
	virtual bool UsesOwnMatrices() const { return true; }
	virtual void SubmitDrawCall(const SDrawBatch& batch);
	virtual bool FlushToDevice(bool) { return false; }
	virtual void OnViewResized(const Vec2f&) {}
	virtual void OnBufferFull() {}

	// ---- boxes and textures ---------------------------------------------------------
	float DrawGenboxAt(const SGenbox* pBox, UI32 uiSet, UI32 uiClear, float x, float y);
	float DrawGenbox(const Vec2f& pos, const TSmartPtr<SGenbox>& spBox, UI32 uiSet, UI32 uiClear) {
		return DrawGenboxAt(spBox.Get(), uiSet, uiClear, pos.x, pos.y);
	}
	float DrawGenboxRect(const Rect& rect, const SGenbox* pBox, UI32 uiSet, UI32 uiClear);
	float DrawGenboxXYWH(const SGenbox* pBox, UI32 uiSet, UI32 uiClear, float x, float y, float w, float h) {
		return DrawGenboxRect(Rect(x, y, w, h), pBox, uiSet, uiClear);
	}
	float DrawRect(const Rect& rect, UI32 uiSet, UI32 uiClear);
	float FillRect(UI32 uiSet, UI32 uiClear, float x, float y, float w, float h) {
		return DrawRect(Rect(x, y, w, h), uiSet, uiClear);
	}
	float FillRectPosSize(const Vec2f& pos, const Vec2f& size, UI32 uiSet, UI32 uiClear) {
		return DrawRect(Rect(pos.x, pos.y, size.x, size.y), uiSet, uiClear);
	}
	float DrawTexture(const Rect& rect, CTexture* pTexture, UI32 uiFlags);
	float DrawTextureXYWH(CTexture* pTexture, UI32 uiFlags, float x, float y, float w, float h) {
		return DrawTexture(Rect(x, y, w, h), pTexture, uiFlags);
	}
	float DrawTextureAt(const Vec2f& pos, CTexture* pTexture, UI32 uiFlags);
	float DrawTextureUV(CTexture* pTexture, UI32 uiFlags, float x, float y, float w, float h, float u, float v,
						float du, float dv);
	float DrawTexturePart(const Rect& rect, const Rect& uv, CTexture* pTexture, UI32 uiFlags) {
		return DrawTextureUV(pTexture, uiFlags, rect.x, rect.y, rect.w, rect.h, uv.x, uv.y, uv.w, uv.h);
	}
	float GetGenboxFitScale(const Rect& rect, const SGenbox* pBox) const;
	float GetTextureFitScale(const Rect& rect, CTexture* pTexture) const;
	Vec2f DrawGenboxFit(const Rect& rect, const SGenbox* pBox, UI32 uiFlags);
	Vec2f DrawTextureFit(const Rect& rect, CTexture* pTexture, UI32 uiFlags);
	void GetAlignOffset(Vec2f* pOut, float w, float h) const;
	void EmitQuad(const Rect& rect, const Rect& uv, UI32 uiFlags);
	void EmitRotatedQuad(const Rect& rect, const Rect& uv, const Vec2f& pivot, UI32 uiFlags, float fAngle);

	// ---- clip stack and primitives ---------------------------------------------------
	bool PushClipRect(const Rect& rect, bool bIntersect);
	bool PopClipRect();
	bool GetClipRect(Rect* pOut) const;
	UI32 GetClipDepth() const { return m_aClipStack.GetCount(); }
	float DrawRingPos(const Vec2f& pos, UI32 uiFlags, float fInner, float fOuter, float fArc, float fYScale) {
		return DrawRing(uiFlags, pos.x, pos.y, fInner, fOuter, fArc, fYScale);
	}
	float DrawRing(UI32 uiFlags, float x, float y, float fInner, float fOuter, float fArc, float fYScale);
	static int GetRingSegments(float fRadius, float fArc);
	float DrawTexturedRing(const Vec2f& pos, const SGenbox* pBox, UI32 uiFlags, float fInner, float fOuter,
						   float fArc, float fYScale);
	float DrawBar(const Vec2f& pos, const SGenbox* pLeft, const SGenbox* pMiddle, const SGenbox* pRight,
				  UI32 uiLeftFlags, UI32 uiMiddleFlags, UI32 uiRightFlags, float fWidth) {
		return DrawBarAt(pLeft, pMiddle, pRight, uiLeftFlags, uiMiddleFlags, uiRightFlags, pos.x, pos.y, fWidth);
	}
	float DrawBarAt(const SGenbox* pLeft, const SGenbox* pMiddle, const SGenbox* pRight, UI32 uiLeftFlags,
					UI32 uiMiddleFlags, UI32 uiRightFlags, float x, float y, float fWidth);
	float DrawTiledBar(const Vec2f& pos, const SGenbox* pLeft, const SGenbox* pMiddle, const SGenbox* pRight,
					   UI32 uiLeftFlags, UI32 uiMiddleFlags, UI32 uiRightFlags, float fWidth) {
		return DrawTiledBarAt(pLeft, pMiddle, pRight, uiLeftFlags, uiMiddleFlags, uiRightFlags, pos.x, pos.y,
							  fWidth);
	}
	float DrawTiledBarAt(const SGenbox* pLeft, const SGenbox* pMiddle, const SGenbox* pRight, UI32 uiLeftFlags,
						 UI32 uiMiddleFlags, UI32 uiRightFlags, float x, float y, float fWidth);
	float DrawVerticalBar(const Vec2f& pos, const SGenbox* pTop, const SGenbox* pMiddle, const SGenbox* pBottom,
						  UI32 uiTopFlags, UI32 uiMiddleFlags, UI32 uiBottomFlags, float fHeight) {
		return DrawVerticalBarAt(pTop, pMiddle, pBottom, uiTopFlags, uiMiddleFlags, uiBottomFlags, pos.x, pos.y,
								 fHeight);
	}
	float DrawVerticalBarAt(const SGenbox* pTop, const SGenbox* pMiddle, const SGenbox* pBottom, UI32 uiTopFlags,
							UI32 uiMiddleFlags, UI32 uiBottomFlags, float x, float y, float fHeight);
	Rect DrawBox(const Rect& rect, const SGenbox* pCorner, const SGenbox* pHorizontal, const SGenbox* pVertical,
				 UI32 uiFill, UI32 uiCornerMask, UI32 uiFlags);
	Rect DrawNineSlice(const Rect& rect, const SGenbox* pTL, const SGenbox* pT, const SGenbox* pTR,
					   const SGenbox* pL, const SGenbox* pC, const SGenbox* pR, const SGenbox* pBL,
					   const SGenbox* pB, const SGenbox* pBR, UI32 uiFlags);
	void DrawFrame(const Rect& rect, UI32 uiEdges, float fThickness);
	float DrawLine(const Vec2f& from, const Vec2f& to, UI32 uiFlags, float fThickness);
	float FadeScreen(float fOpacity);
	void FillGradientQuad(const SDrawColorCorner& c0, const SDrawColorCorner& c1, const SDrawColorCorner& c2,
						  const SDrawColorCorner& c3);
	void DrawGradientQuad(const SDrawColorCorner& c0, const SDrawColorCorner& c1, const SDrawColorCorner& c2,
						  const SDrawColorCorner& c3, const SGenbox* pBox, CTexture* pTexture);
	void DrawQuadUV(const SDrawUVCorner& c0, const SDrawUVCorner& c1, const SDrawUVCorner& c2,
					const SDrawUVCorner& c3, const SGenbox* pBox, CTexture* pTexture);

	// ---- text: measurement -------------------------------------------------------------
	float GetTextWidth(const char16_t* pszText, bool bNewlineAsSpace);
	Vec2f GetTextSize(const char16_t* pszText);
	I32 GetTextWidthF(const char16_t* pszFormat, ...);
	I32 GetTextWidthFlagsF(UI32 uiFlags, const char16_t* pszFormat, ...);
	I32 GetFontHeight(UI32 uiFlags) const;

	// ---- text: single lines (printf-style; the format must be a literal:
	// data texts go in through "%s"/"%S") ---------------------------------------------
	[[gnu::format(printf, 4, 5)]] float DrawTextNarrowPos(float x, float y, const char* pszFormat, ...);
	[[gnu::format(printf, 5, 6)]] float DrawTextNarrowPosFlags(float x, float y, UI32 uiFlags, const char* pszFormat,
															   ...);
	float DrawTextXY(float x, float y, const char16_t* pszFormat, ...);
	float DrawTextXYFlags(float x, float y, UI32 uiFlags, const char16_t* pszFormat, ...);
	I32 DrawTextIntXY(I32 x, I32 y, UI32 uiFlags, const char16_t* pszFormat, ...);
	float DrawTextPos(const Vec2f& pos, const char16_t* pszFormat, ...);
	float DrawTextPosFlags(const Vec2f& pos, UI32 uiFlags, const char16_t* pszFormat, ...);
	float DrawTextFitXY(float x, float y, float fMaxWidth, const char16_t* pszFormat, ...);
	float DrawTextFitPos(const Vec2f& pos, float fMaxWidth, const char16_t* pszFormat, ...);
	float DrawTextFitPosFlags(const Vec2f& pos, UI32 uiFlags, float fMaxWidth, const char16_t* pszFormat, ...);
	[[gnu::format(printf, 4, 5)]] float DrawTextFitNarrowPos(const Vec2f& pos, float fMaxWidth, const char* pszFormat,
															 ...);
	float DrawTextEllipsisFlags(char16_t cEllipsis, UI32 uiFlags, float x, float y, float fMaxWidth,
								const char16_t* pszFormat, ...);

	// The bodies (text already formatted or in a va_list) and the line and
	// glyph writers.
	[[gnu::format(printf, 4, 0)]] float DrawTextNarrowV(float x, float y, const char* pszFormat, va_list args);
	float DrawTextV(float x, float y, const char16_t* pszFormat, va_list args);
	[[gnu::format(printf, 5, 0)]] float DrawTextFitNarrowV(float x, float y, float fMaxWidth, const char* pszFormat,
															  va_list args);
	float DrawTextFitV(float x, float y, float fMaxWidth, const char16_t* pszFormat, va_list args);
	float DrawTextEllipsisV(char16_t cEllipsis, float x, float y, float fMaxWidth, const char16_t* pszFormat,
							va_list args);
	float DrawTextLine(const char16_t* pszText, I32 iLength, float x, float y);
	float DrawTextLineNarrow(const char* pszText, I32 iLength, float x, float y);
	float DrawGlyph(const Vec2f& pos, const SFontGlyph& glyph, UI32 uiSet, UI32 uiClear);
	float DrawTextLineEllipsis(char16_t cEllipsis, char16_t* pszText, float x, float y, float fMaxWidth);

	// ---- text: word-wrapped --------------------------------------------------------------
	float GetTextHeight(const char16_t* pszText, float fMaxWidth);
	float GetTextHeightFlags(UI32 uiFlags, const char16_t* pszText, float fMaxWidth);
	float DrawTextWrappedXY(float x, float y, float fWidth, const char16_t* pszFormat, ...);
	float DrawTextWrappedFlagsXY(float x, float y, float fWidth, UI32 uiFlags, const char16_t* pszFormat, ...);
	float DrawTextWrappedV(const char16_t* pszFormat, va_list args, float x, float y, float fWidth);
	float MeasureWrappedHeight(UI32 uiFlags, const char16_t* pszText, float fMaxWidth);
	float DrawWrappedLines(const char16_t* pszText, float x, float y, float fWidth);
	bool DrawWrappedSegment(const char16_t* pszText, I32 iFirst, I32 iEnd, float x, float y, float fLineWidth);

	// The shared text buffers (the last formatted text).
	static char* GetNarrowBuffer();
	static char16_t* GetWideBuffer();

	// ---- public state ---------------------------------------------------------------
	UI32 m_uiAlign = 0;
	UI32 m_auiColors[4] = {0xFFFFFFFF, 0xFFCCCCCC, 0xFFCCCCCC, 0xFFCCCCCC};
	float m_fDrawScale = 1.0f;
	float m_fDrawAngle = 0.0f;
	// The colour saturation of what is drawn (1 normal, 0 grey): each vertex
	// carries it as its w, which the batcher's shaders mix the grey by.
	float m_fSaturation = 1.0f;
	Vec2f m_AxisScale {1.0f, 1.0f};
	float m_fItalicShear = 5.0f;
	UI32 m_uiTextFlags = 0;
	// Full buffers are submitted in the middle of a pass; off, they drop quads.
	bool m_bFlushWhenFull = true;

	// Alignment factors (0, 0.5 or 1) of the alignment word.
	static float AlignX(UI32 uiAlign) { return (uiAlign & ALIGN_RIGHT) ? 1.0f : (uiAlign & ALIGN_HCENTER) ? 0.5f : 0.0f; }
	static float AlignY(UI32 uiAlign) { return (uiAlign & ALIGN_BOTTOM) ? 1.0f : (uiAlign & ALIGN_VCENTER) ? 0.5f : 0.0f; }

protected:
	// Moves (x, y) from the alignment point of a w x h shape to its top-left.
	void PlaceAligned(float& x, float& y, float w, float h) const {
		x -= AlignX(m_uiAlign) * w;
		y -= AlignY(m_uiAlign) * h;
	}
	// Checks the room for one more quad; false when it must be dropped.
	bool MakeRoom(bool bNotify);
	// Whether four more vertices fit in the locked buffer, after submitting
	// a full one when flushing is on; false: the quad is dropped.
	bool MakeQuadRoom();
	// A whole quad, as AddVertex hands on its fourth corner: cut to the clip
	// rectangle, then emitted.
	void SubmitQuad(SDrawVertex* quad);
	// The four corners into the buffer, which has room for them.
	void WriteQuad(const SDrawVertex* pQuad);
	// Writes one vertex at the next position of the locked buffer, which the
	// caller has made sure exists.
	void WriteVertex(const Vec3f& pos, UI32 uiColor, float u, float v, float s, float t, float w);
	// One vertex's nine words at p, in the vertex format's order.
	static void StoreVertex(float* p, float x, float y, float z, UI32 uiColor, float u, float v, float s, float t,
							float w) {
		p[0] = x;
		p[1] = y;
		p[2] = z;
		std::memcpy(p + 3, &uiColor, 4);
		p[4] = u;
		p[5] = v;
		p[6] = s;
		p[7] = t;
		p[8] = w;
	}
	// Selects a box's plate (recording a batch when it changes).
	void SelectBoxPlate(const SGenbox* pBox);
	// Whether the rectangle overlaps the screen rectangle (strictly).
	bool IsOnScreen(float x, float y, float w, float h) const;
	// The shared body of DrawGenboxAt, DrawGenboxRect and DrawTextureUV.
	float DrawPlaced(float x, float y, float w, float h, const Rect& uv, UI32 uiFlags, const SGenbox* pBox,
					 CTexture* pTexture);
	// The tests every ring makes (nothing to draw: false) and its scaling.
	bool CheckRing(UI32 uiFlags, float fArc, float& fInner, float& fOuter) const;
	// The points of a ring already checked and scaled, each quad with the
	// four texture coordinates given.
	float DrawRingPoints(UI32 uiFlags, float x, float y, float fInner, float fOuter, float fArc, float fYScale,
						 const Vec2f* pUV);
	void EmitRingQuad(const Vec2f& prevInner, const Vec2f& prevOuter, const Vec2f& outer, const Vec2f& inner,
					  const Vec2f* pUV, UI32 uiFlags);
	// Four corners (x, y, u, v and colour each, in quad order) as one quad:
	// straight into the locked buffer where nothing cuts or watches them,
	// else through SubmitQuad. The buffer is locked.
	void EmitCorners(const float* xs, const float* ys, const float* us, const float* vs, const UI32* c);
	// For a batcher whose EmitVertex places corners its own way: the same
	// four corners as EmitVertex would write them, called only where nothing
	// cuts or watches them and the buffer has room; false leaves them to
	// EmitVertex.
	virtual bool WritePlainCorners(const float*, const float*, const float*, const float*, const UI32*) {
		return false;
	}
	// What places this batcher's plain corners beside the corners
	// themselves, for quads kept as written to be told apart: the count of
	// values put out (at most PLACEMENT_WORDS), or -1 while its quads go
	// anywhere but straight into the buffer.
	virtual int PlacementKey(UI32* pOut) const {
		(void)pOut;
		return m_bPlainQuads ? 0 : -1;
	}
	// The kept rings go with the batcher.
	void ReleaseKeptRings();
	// Draws a glyph box (DrawGlyph) or an image glyph at the pen; answers
	// the pen's advance.
	template <typename C> float DrawLineT(const C* pszText, I32 iLength, float x, float y);
	template <typename C> void LogTextLine(const C* pszText, I32 iLength, const Rect& rect);
	// The drop shadow pass: when the text flags ask for a shadow, sets the
	// shadow's colour and flags and answers true with its offset; EndShadow
	// puts the caller's colours and flags back.
	bool BeginShadow(Vec2f* pOffset);
	// The entries' shared start: nothing without a batcher that can draw and
	// a font; else the text flags (the fit entries add DRAW_SCALE and, unless
	// given it, set the draw scale to 1), then the body.
	float TextEntryV(UI32 uiFlags, float x, float y, const char16_t* pszFormat, va_list args);
	[[gnu::format(printf, 5, 0)]] float NarrowTextEntryV(UI32 uiFlags, float x, float y, const char* pszFormat,
														   va_list args);
	float FitEntryV(UI32 uiFlags, float x, float y, float fMaxWidth, const char16_t* pszFormat, va_list args);
	void EndShadow();
	float DrawImageGlyph(const SFontGlyph& glyph, float fPen, float fMiddle, float fSpacing);
	void BuildProjection(float vw, float vh);

	// The collection the text functions use.
	CFontCollection* GetActiveFonts() const;

	UI32 m_uiQuadsWritten = 0;
	bool m_bFlipY;
	RectI m_Viewport {0, 0, 640, 480};
	Rect m_ScreenRect;
	Rect m_SafeRect;
	TSmartPtr<CFontCollection> m_spFonts;
	TSmartPtr<CFontCollection> m_spScaledFonts;
	TSmartPtr<CGenboxCollection> m_spGenboxes;
	bool m_bInitialised = false;
	bool m_bFollowWindow = true;
	UI32 m_uiBlendMode = 0;
	I32 m_iShader = DEFAULT_SHADER;
	TSmartPtr<CTexture> m_spTexture;
	CDrawPlate* m_pPlate = nullptr;
	TSmartPtr<CTexture> m_aspExtra[3];
	UI32 m_uiSavedAlign = 0;
	UI32 m_uiQuadCapacity;
	UI32 m_uiIndexCount;
	UI32 m_uiVertexCount;
	UI32 m_uiVerticesWritten = 0;
	SVertexBuffer m_VertexBuffer;
	SIndexBuffer m_IndexBuffer;
	UI8* m_pWritePointer = nullptr;
	TMatrix44<> m_mProjection = TMatrix44<>::Identity();
	Matrix43 m_mView = Matrix43::Identity();
	bool m_bAlphaWrite = true;
	bool m_bColorWrite = true;
	CFontBase* m_pFont = nullptr;
	int m_iFontIndex = 0;
	UI32 m_uiSavedTextFlags = 0;
	UI32 m_auiShadowSavedColors[2] = {0, 0};
	bool m_bShadowPass = false;
	static TArray<SDrawnText>* s_pTextLog;
	static const void* s_pTextOwner;
	bool m_bPixelSnap = true;
	UI32 m_auiSavedColors[4] = {0, 0, 0, 0};
	RectI m_FullRect {0, 0, 0, 0};
	TArray<Rect, 16, 8> m_aClipStack;
	bool m_bInsideBegin = false;
	PFN_DrawVertexCallback m_pfnVertexCallback = nullptr;
	void* m_pVertexCallbackUser = nullptr;
	I32 m_iNestingDepth = 0;
	TMap<String, I32, TStdHash<8>> m_AlignKeywords;
	SDrawVertex m_aQuad[4];
	UI32 m_uiCorners = 0;
	// EmitQuad writes plain quads itself once this batcher's own EmitVertex
	// has taken one of them as built (an override that places vertices
	// its own way never sets it): the quad it hands on, while it does.
	const SDrawVertex* m_pPlainQuadProbe = nullptr;
	bool m_bPlainQuads = false;
	// The quads of the rings drawn lately, as written: a screen draws most
	// of its rings the same frame after frame. Made on the first ring.
	SDrawKeptRings* m_pKeptRings = nullptr;
	TArray<SDrawBatch, 32, 8> m_aBatches;
	UI32 m_uiPendingFirstIndex = 0;
	TEventListener<Event_WindowSize> m_WindowListener;
	DBRef m_ShaderParams;
	String m_BeginMarker;
	String m_EndMarker;
	TMap<String, I32, TStdHashString<7, true>, TStdAllocator<256, 64>, TValueCompareIgnoreCase<String>>
		m_BlendKeywords;
};

} // namespace vorn
