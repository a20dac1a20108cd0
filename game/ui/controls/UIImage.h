/*
 * UIImage.h: SUIImage, one picture of a control: a box of the UI atlas or a
 * texture loaded from a file, read from a style key or named, and drawn at
 * a point, stretched or fitted into a rectangle. The atlas owns its boxes
 * (the image holds a plain pointer); a texture is counted. Splash pictures
 * that the atlas lacks load by name from "frontend/splash/"; only plain
 * names (letters, digits, "_", "-") become paths. Main thread only.
 */
#pragma once

#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "engine/render/TextureManager.h"

namespace vorn {

class CDrawBase;
struct SGenbox;

// The atlas box of a style's box node under the key, or the default.
SGenbox* GetStyleBox(const DBRef& style, const char* key, SGenbox* pDefault = nullptr);

// Whether SUIImage::SetFromName would find a picture of that name (an atlas
// box, else a splash picture of the content), without loading one.
bool HasUIPicture(const String& name);

// Load flags of the splash pictures.
inline constexpr UI32 UI_SPLASH_TEXTURE_FLAGS = 23;

struct SUIImage {
	SUIImage() = default;
	// A box of the atlas, or the current value of a UI atlas handle.
	explicit SUIImage(SGenbox* pBox) : m_pBox(pBox) {}
	// SetFromName with an empty fallback.
	explicit SUIImage(const String& name);

	// The atlas box of that name, else the splash texture of that name,
	// else a copy of the fallback (false).
	bool SetFromName(const String& name, const SUIImage& fallback);
	// A box node under the key; else the key's text as a name (SetFromName);
	// an empty or missing text: a copy of the fallback (false).
	bool ReadFromStyle(const DBRef& style, const char* key, const SUIImage& fallback);
	void SetBox(SGenbox* pBox);
	void Reset();

	bool IsValid() const { return m_pBox || m_spTexture; }
	SGenbox* GetBox() const { return m_pBox; }
	CTexture* GetTexture() const { return m_spTexture; }
	// The box's drawn size (turned boxes exchange width and height) or the
	// texture's pixel size; 0, 0 when empty.
	Vec2f GetSize() const;

	// At the position under the batcher's alignment; the size drawn.
	Vec2f Draw(CDrawBase* pDraw, const Vec2f& pos, UI32 uiSet, UI32 uiClear) const;
	void DrawStretched(CDrawBase* pDraw, const Rect& rect, UI32 uiSet, UI32 uiClear) const;
	// Centred in the rectangle at the fit scale (the batcher's alignment and
	// draw scale are left set); the size drawn.
	Vec2f DrawFitted(CDrawBase* pDraw, const Rect& rect, UI32 uiSet) const;
	// min(w / image w, h / image h); 1 when empty or a side is below 0.0001.
	float GetFitScale(const Rect& rect) const;

	SGenbox* m_pBox = nullptr; // not counted: the atlas owns it
	TSmartPtr<CTexture> m_spTexture;
};

} // namespace vorn
