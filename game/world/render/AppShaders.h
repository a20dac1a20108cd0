/*
 * AppShaders.h: the game's shader classes, which the game's shader factory
 * owns and hands out by id. They pick the program of a call from the game's
 * program extensions (AppShaderPrograms.h) by skinning (call flag 0x4000
 * soft, 0x8000 hard), highlight, alpha test and ground layer count; the
 * solids can force blend, cull and depth state and fade objects in (facing
 * fade) or with the world (world fade); material flag 4 draws through
 * everything: no culling, no depth test during the draw, both on after.
 * Main thread only.
 */
#pragma once

#include "engine/render/shader/BuiltinShaders.h"

namespace vorn {

class CPEBase;

// Material flag 4 and the additive blend's depth writes.
class CAppShader_Default : public CShader {
	VORN_DECLARE_CLASS()
public:
	explicit CAppShader_Default(UI32 uiTextureInput0 = 2) : CShader(uiTextureInput0) {}
	int PrepareCall(SRenderCall& call) override;
	int Apply(const SRenderCall& call) override;
	void RestoreStates(const SRenderCall& call) override;
};

class CAppShader_NoDraw : public CAppShader_Default {
	VORN_DECLARE_CLASS()
public:
	int BindProgram(UI32, const SRenderCall&) override { return 0; }
};

// Skinned shapes by the engine's default-program number (+ 32 soft); the
// engine's programs otherwise.
class CAppShader_DefaultSkinning : public CAppShader_Default {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 TABLE_SIZE = 64;
	int BindProgram(UI32 uiIndex, const SRenderCall& call) override;
	CPEBase* m_apPrograms[TABLE_SIZE] = {};
};

class CAppShader_Solids : public CAppShader_Default {
	VORN_DECLARE_CLASS()
public:
	enum EFade : UI32 { FADE_NONE = 0, FADE_FACING = 1, FADE_WORLD = 2 };

	explicit CAppShader_Solids(UI32 uiTextureInput0 = 2) : CAppShader_Default(uiTextureInput0) {}
	// A state override for every call drawn with the shader: flags =
	// set | (flags & ~clear), the blend and cull modes when it binds, and
	// a render priority unless 0xFFFF.
	void SetStateOverride(UI32 uiSet, UI32 uiClear, UI32 uiBlend, UI32 uiCull, UI32 uiPriority);
	// Fade, then the override, then the base's flags.
	int PrepareCall(SRenderCall& call) override;

	bool m_bOverride = false;
	UI32 m_uiSetFlags = 0;
	UI32 m_uiKeepMask = 0xFFFFFFFFu;
	UI32 m_uiBlend = 0;
	UI32 m_uiCull = 1;
	UI32 m_uiPriority = 0xFFFF;
	UI32 m_uiFade = FADE_NONE;

protected:
	// The override's blend and cull on the device.
	void ApplyOverrideStates() const;
};

class CAppShader_Multi : public CAppShader_Solids {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 SLOTS = 10;
	explicit CAppShader_Multi(UI32 uiTextureInput0 = 3) : CAppShader_Solids(uiTextureInput0) {}
	// Slot 3 plain (6 with a highlight above 0.0001), + 1 soft, + 2 hard
	// skinned; nothing without an instance record or in an empty slot.
	int BindProgram(UI32 uiIndex, const SRenderCall& call) override;
	// Slots 3 to 5 from the three names, 6 to 8 from the highlight names or
	// the plain slot three below.
	void Fill(const char* const apNames[6]);
	CPEBase* m_apPrograms[SLOTS] = {};
};

class CAppShader_Program : public CAppShader_Solids {
	VORN_DECLARE_CLASS()
public:
	explicit CAppShader_Program(UI32 uiTextureInput0 = 2) : CAppShader_Solids(uiTextureInput0) {}
	int BindProgram(UI32 uiIndex, const SRenderCall& call) override;
	CPEBase* m_pProgram = nullptr;
};

class CAppShader_Ground : public CAppShader_Solids {
	VORN_DECLARE_CLASS()
public:
	CAppShader_Ground() : CAppShader_Solids(21) {
		SetTextureInput(1, 4);
		SetTextureInput(2, 5);
		SetTextureInput(3, 6);
	}
	// Ground is always culled.
	int PrepareCall(SRenderCall& call) override;
	// By the textures on inputs 1 to 3 in a row: none "GroundLayers1" ...
	// three "Ground".
	int BindProgram(UI32 uiIndex, const SRenderCall& call) override;
	CPEBase* m_apPrograms[4] = {};
};

class CAppShader_DepthSkinning : public CShaderDepth {
	VORN_DECLARE_CLASS()
public:
	// The engine's depth programs, then its own four.
	void CreatePrograms() override;
	// Skinned shapes: 1 soft, 3 hard, + 1 alpha tested; the engine's
	// depth program otherwise or for an empty slot.
	int BindProgram(UI32 uiIndex, const SRenderCall& call) override;
	CPEBase* m_apPrograms[5] = {};
};

// The shape that made the call holds bone rows (a skinned shape).
bool IsSkinnedCall(const SRenderCall& call);

} // namespace vorn
