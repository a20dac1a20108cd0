/*
 * RenderEffect.h: screen-space effects built from a source render target
 * with the device's full-screen passes and targets of their own. The fast
 * blur halves its image four times and blurs every level with the 5x5
 * Gaussian shader (the game's glow); the clip blur copies one rectangle of
 * the source and blurs it once each way with the Gaussian shader (the
 * frosted panels behind the interface); the outline effect draws the source
 * through the game's outline shader into a target cleared to transparent
 * black. The owner sets the source and the size and runs Apply every frame,
 * then reads the result targets. The source is held weakly, so an effect
 * whose source has gone draws nothing. Main thread only.
 */
#pragma once

#include "engine/core/math/Rect.h"
#include "engine/core/object/Object.h"
#include "engine/render/RenderTarget.h"

namespace vorn {

class CShader;
struct SSGRenderContext;

class IRenderEffect : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	// Drops the targets the effect can make again; the source stays.
	virtual void ReleaseTargets() = 0;
	// Nothing is drawn while the source is gone or a target is missing.
	virtual void Apply(const SSGRenderContext* pContext = nullptr, CShader* pCopyShader = nullptr) = 0;
	// The effect's blur or outline shader from the active factory; null when
	// the factory's shader of that id is not of the class the effect needs.
	virtual CShader* GetShader() const = 0;

	// Set before sizing: the targets then hold sRGB colour.
	bool m_bSRGB = false;

protected:
	// A colour target of the effect's kind, or null when the device makes none.
	TSmartPtr<IRenderTarget> MakeTarget(UI32 uiFlags, UI32 uiWidth, UI32 uiHeight, bool bFilter = true) const;

	TWeakRef<IRenderTarget> m_Source;
};

class CRenderBlurFast : public IRenderEffect {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 LEVELS = 5;

	// Null clears the source.
	void SetSource(IRenderTarget* pSource) { m_Source = pSource; }
	void SetEnabled(UI32 uiEnabled) { m_uiEnabled = uiEnabled; }
	// Level 0's size (0 counts as 1); the same size again keeps the targets.
	void SetSize(UI32 uiWidth, UI32 uiHeight);
	// Copies the source into an unfiltered image of level 0's size (null
	// shader: the device's plain copy), then blurs every level from the one
	// before, across into its first target and down into its second:
	// eleven passes. The across targets and the copy are unfiltered, so the
	// passes that read them texel for texel sample no more than they need.
	void Apply(const SSGRenderContext* pContext = nullptr, CShader* pCopyShader = nullptr) override;
	void ReleaseTargets() override;
	CShader* GetShader() const override;

	// Targets 2k (horizontal pass) and 2k + 1 (vertical pass, the result) of level k.
	IRenderTarget* GetTarget(UI32 uiIndex) const { return uiIndex < LEVELS * 2 ? m_aspTargets[uiIndex].Get() : nullptr; }
	// The blurred image of level k; level 4 is the most blurred.
	IRenderTarget* GetLevel(UI32 uiLevel) const { return GetTarget(uiLevel * 2 + 1); }
	// Level 0's unfiltered copy of the source.
	IRenderTarget* GetCopy() const { return m_spCopy.Get(); }
	UI32 GetWidth() const { return m_uiWidth; }
	UI32 GetHeight() const { return m_uiHeight; }
	UI32 IsEnabled() const { return m_uiEnabled; }

private:
	TSmartPtr<IRenderTarget> m_aspTargets[LEVELS * 2];
	TSmartPtr<IRenderTarget> m_spCopy;
	UI32 m_uiWidth = 0;
	UI32 m_uiHeight = 0;
	UI32 m_uiEnabled = 0;
};

class CRenderBlurClip : public IRenderEffect {
	VORN_DECLARE_CLASS()
public:
	// The clip rectangle in source pixels, origin at the top left; the
	// output size is the clip's where a size is 0.
	void SetSource(IRenderTarget* pSource, const Rect& clip, UI32 uiWidth = 0, UI32 uiHeight = 0);
	void SetSize(UI32 uiWidth, UI32 uiHeight);
	// The blur's reach in taps, kept within 1..100.
	void SetRadius(UI32 uiRadius);
	// Copies the clip rectangle into the output, then blurs it across and down.
	void Apply(const SSGRenderContext* pContext = nullptr, CShader* pCopyShader = nullptr) override;
	void ReleaseTargets() override;
	CShader* GetShader() const override;

	// The blurred rectangle.
	IRenderTarget* GetResult() const { return m_spB.Get(); }
	IRenderTarget* GetIntermediate() const { return m_spA.Get(); }
	const Rect& GetClip() const { return m_rClip; }
	// What the copy-rect shader is given: the clip's centre in clip space
	// and its size as fractions of the source (height negative where the
	// device's targets are upside down).
	const Rect& GetCopyRect() const { return m_rCopy; }
	UI32 GetWidth() const { return m_uiWidth; }
	UI32 GetHeight() const { return m_uiHeight; }

private:
	TSmartPtr<IRenderTarget> m_spA;
	TSmartPtr<IRenderTarget> m_spB;
	Rect m_rClip {0.5f, 0.5f, 0.5f, 0.5f};
	Rect m_rCopy {0.0f, 0.0f, 0.0f, 0.0f};
	UI32 m_uiWidth = 0;
	UI32 m_uiHeight = 0;
};

class CRenderOutlines : public IRenderEffect {
	VORN_DECLARE_CLASS()
public:
	// The game's outline shader.
	static constexpr int OUTLINE_SHADER_ID = 0x4C4F5061;

	void SetSource(IRenderTarget* pSource) { m_Source = pSource; }
	void SetSize(UI32 uiWidth, UI32 uiHeight);
	// Clears the target to transparent black and draws the source into it
	// through the outline shader; the device's clear colour is kept.
	void Apply(const SSGRenderContext* pContext = nullptr, CShader* pCopyShader = nullptr) override;
	// The target stays until the effect goes.
	void ReleaseTargets() override {}
	CShader* GetShader() const override;

	IRenderTarget* GetResult() const { return m_spTarget.Get(); }
	UI32 GetWidth() const { return m_uiWidth; }
	UI32 GetHeight() const { return m_uiHeight; }

private:
	TSmartPtr<IRenderTarget> m_spTarget;
	UI32 m_uiWidth = 0;
	UI32 m_uiHeight = 0;
};

} // namespace vorn
