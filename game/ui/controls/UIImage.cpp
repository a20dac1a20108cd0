/*
 * Finds a picture by name or style key and draws it. A name is tried against the box atlas first,
 * then as a splash file, and gives way to a fallback when neither has it. SetFromName's two
 * lookups, SetBox and Reset leave at most one of box and texture set, and the size and draw
 * methods test the box first. DrawFitted builds on GetFitScale and Draw, handing them its
 * alignment and scale through the draw object's state.
 */
#include "game/ui/controls/UIImage.h"

#include <algorithm>

#include "engine/draw/DrawBase.h"
#include "engine/core/io/FileDevice.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/Platform.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/ResourceManager.h"

namespace vorn {

namespace {

// Names come from console lines, scripts and saves: only plain names may
// become a path, so nothing outside "frontend/splash/" is ever opened.
bool IsPlainName(const String& name) {
	if (name.IsEmpty())
		return false;
	for (I32 i = 0; i < name.GetLength(); ++i) {
		const char c = name[i];
		// Dots and slashes fail here, so "../a" and "a/b" are refused, while "map_2" passes and
		// becomes "frontend/splash/map_2.png".
		const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
		if (!ok)
			return false;
	}
	return true;
}

String SplashPath(const String& name) {
	String path("frontend/splash/");
	path.Append(name);
	path.Append(".png");
	return path;
}

TSmartPtr<CTexture> LoadSplash(const String& name) {
	if (!IsPlainName(name))
		return nullptr;
	CEngineGameApp* pApp = EngineApp();
	// Each link is tested, so a missing application or manager gives no texture and the caller
	// goes on to its fallback.
	CResourceManager* pResources = pApp ? pApp->GetResourceManager() : nullptr;
	CTextureManager* pTextures = pResources ? pResources->GetTextureManager() : nullptr;
	if (!pTextures)
		return nullptr;
	return pTextures->CreateTexture(SplashPath(name), UI_SPLASH_TEXTURE_FLAGS);
}

} // namespace

bool HasUIPicture(const String& name) {
	if (name.IsEmpty())
		return false;
	// The same order as SetFromName, but the file is only tested for existence, so true does not
	// prove that it will load.
	if (const CGenboxCollection* pBoxes = GetDefaultGenboxCollection(); pBoxes && pBoxes->Find(name.GetText()))
		return true;
	CPlatform* pPlatform = Platform();
	CFileDevice* pFiles = pPlatform ? pPlatform->GetFileDevice() : nullptr;
	return pFiles && IsPlainName(name) && pFiles->Exists(SplashPath(name).GetText(), 0);
}

SGenbox* GetStyleBox(const DBRef& style, const char* key, SGenbox* pDefault) {
	// Box nodes resolve only to atlas boxes (the application's resolver).
	return static_cast<SGenbox*>(style.GetBox(key, pDefault));
}

SUIImage::SUIImage(const String& name) { SetFromName(name, SUIImage()); }

bool SUIImage::SetFromName(const String& name, const SUIImage& fallback) {
	if (CGenboxCollection* pBoxes = GetDefaultGenboxCollection(); pBoxes && !name.IsEmpty()) {
		if (const TSmartPtr<SGenbox> spBox = pBoxes->Find(name.GetText())) {
			SetBox(spBox.Get());
			return true;
		}
	}
	if (TSmartPtr<CTexture> spTexture = LoadSplash(name)) {
		// Cleared because the other methods test the box before the texture: a box left set would
		// hide the new picture.
		m_pBox = nullptr;
		m_spTexture = spTexture;
		return true;
	}
	*this = fallback;
	return false;
}

bool SUIImage::ReadFromStyle(const DBRef& style, const char* key, const SUIImage& fallback) {
	if (SGenbox* pBox = GetStyleBox(style, key)) {
		SetBox(pBox);
		return true;
	}
	// A named local, so that a reference to the default stays valid while the text is tested and
	// copied.
	const String none;
	const String& name = style.GetString(key, none);
	if (name.IsEmpty()) {
		*this = fallback;
		return false;
	}
	// The text is copied first: the fallback may be this image.
	return SetFromName(String(name), fallback);
}

void SUIImage::SetBox(SGenbox* pBox) {
	m_pBox = pBox;
	m_spTexture.Release();
}

void SUIImage::Reset() {
	m_pBox = nullptr;
	m_spTexture.Release();
}

Vec2f SUIImage::GetSize() const {
	if (m_pBox)
		return Vec2f(float(m_pBox->GetWidth()), float(m_pBox->GetHeight()));
	if (m_spTexture)
		return Vec2f(float(m_spTexture->GetSize().iWidth), float(m_spTexture->GetSize().iHeight));
	return Vec2f(0, 0);
}

Vec2f SUIImage::Draw(CDrawBase* pDraw, const Vec2f& pos, UI32 uiSet, UI32 uiClear) const {
	if (!pDraw || !IsValid())
		return Vec2f(0, 0);
	Vec2f size = GetSize();
	if (m_pBox) {
		pDraw->DrawGenboxAt(m_pBox, uiSet, uiClear, pos.x, pos.y);
		// The box call also takes the clear mask, so the scale counts only if uiClear does not
		// remove it; the texture call gets no such mask. A 64 by 32 box at draw scale 1.5 returns
		// 96 by 48.
		if ((uiSet & DRAW_SCALE) && !(uiClear & DRAW_SCALE))
			size = Vec2f(size.x * pDraw->m_fDrawScale, size.y * pDraw->m_fDrawScale);
	} else {
		pDraw->DrawTextureAt(pos, m_spTexture, uiSet);
		if (uiSet & DRAW_SCALE)
			size = Vec2f(size.x * pDraw->m_fDrawScale, size.y * pDraw->m_fDrawScale);
	}
	return size;
}

void SUIImage::DrawStretched(CDrawBase* pDraw, const Rect& rect, UI32 uiSet, UI32 uiClear) const {
	if (!pDraw)
		return;
	if (m_pBox)
		pDraw->DrawGenboxRect(rect, m_pBox, uiSet, uiClear);
	else if (m_spTexture)
		pDraw->DrawTexture(rect, m_spTexture, uiSet);
}

float SUIImage::GetFitScale(const Rect& rect) const {
	const Vec2f size = GetSize();
	if (!IsValid() || size.x < 0.0001f || size.y < 0.0001f)
		return 1.0f;
	return std::min(rect.w / size.x, rect.h / size.y);
}

Vec2f SUIImage::DrawFitted(CDrawBase* pDraw, const Rect& rect, UI32 uiSet) const {
	if (!pDraw || !IsValid())
		return Vec2f(0, 0);
	const float fScale = GetFitScale(rect);
	// With both axes centred, the position given to Draw is the middle of the rectangle. A 200 by
	// 100 image in a 100 by 100 rectangle gets min(0.5, 1) = 0.5 and is drawn at 100 by 50.
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	pDraw->m_fDrawScale = fScale;
	Draw(pDraw, Vec2f(rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f), uiSet | DRAW_SCALE, 0);
	const Vec2f size = GetSize();
	return Vec2f(size.x * fScale, size.y * fScale);
}

} // namespace vorn
