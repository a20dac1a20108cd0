/*
 * BuiltinShaders.h: the engine's own shaders, one instance each in the
 * shader factory: depth-only pre-passes, the saturation shaders of the 2D
 * batcher, light maps and drop shadows cast by projectors, copies and blits
 * of render targets, rectangle copies and Gaussian blurs for post effects,
 * and rectangle clears. The depth, saturation and light-map programs are
 * module-wide, shared by every instance of their class; the others belong
 * to their shader. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/render/RenderCall.h"
#include "engine/render/shader/Shader.h"

namespace vorn {

struct SShaderVar;

class CShaderDepth : public CShader {
	VORN_DECLARE_CLASS()
public:
	CShaderDepth() : CShader(3) {}
	// No colour writes.
	int PrepareCall(SRenderCall& call) override;
	int IsDepthShader() const override { return 1; }
	void CreatePrograms() override;
	void ReleasePrograms() override;
	void RestoreStates(const SRenderCall& call) override { CShader::RestoreStates(call); }
	// A blended call marked 0x7FFFFFFF by its context is kept out of depth.
	int BindProgram(UI32 uiIndex, const SRenderCall& call) override;
};

class CShaderDefaultSat : public CShader {
	VORN_DECLARE_CLASS()
public:
	CShaderDefaultSat() : CShader(3) {}
	void CreatePrograms() override;
	void ReleasePrograms() override;
	int BindProgram(UI32 uiIndex, const SRenderCall& call) override;
};

class CShaderDefaultSat2Layer : public CShader {
	VORN_DECLARE_CLASS()
public:
	CShaderDefaultSat2Layer() : CShader(3) { SetTextureInput(1, 4); }
	void CreatePrograms() override;
	void ReleasePrograms() override;
	int BindProgram(UI32 uiIndex, const SRenderCall& call) override;
};

class CShaderLightMap : public CShader {
	VORN_DECLARE_CLASS()
public:
	void CreatePrograms() override;
	void ReleasePrograms() override;
	void RestoreStates(const SRenderCall& call) override;
	int BindProgram(UI32 uiIndex, const SRenderCall& call) override;
};

class CShaderCopy : public CShader {
	VORN_DECLARE_CLASS()
public:
	explicit CShaderCopy(UI32 uiBlendType = 0);
	~CShaderCopy() override;
	// Replaces the program by the owner's extension (null: the default copy).
	void SetProgram(CShaderProgramExtension* pExtension);
	void CreatePrograms() override;
	void ReleasePrograms() override;
	int BeginCopy(CTexture* pTexture) override;
	void EndCopy() override;
	const SRenderCall& GetCopyCall() const { return m_CopyCall; }

private:
	SRenderCall m_CopyCall;
	CShaderProgramExtension* m_pGiven = nullptr;
	CShaderProgramExtension* m_pCurrent = nullptr;
};

class CShaderCopyRect : public CShader {
	VORN_DECLARE_CLASS()
public:
	~CShaderCopyRect() override;
	void RegisterVariables() override;
	void CreatePrograms() override;
	void ReleasePrograms() override;
	int BindProgram(UI32 uiIndex, const SRenderCall& call) override;

	// The rectangle's centre in clip space (x, y) and its size as fractions
	// of the source (w, h); (0, 0, 1, 1), the whole source, at first.
	Rect m_rSource {0.0f, 0.0f, 1.0f, 1.0f};

protected:
	virtual CShaderProgramExtension* MakeOwnProgram();
	int SetRectCopy(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);

	CShaderProgramExtension* m_pExtension = nullptr;
};

class CShaderGaussianBlur : public CShaderCopyRect {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 MAX_ENTRIES = 100;

	void RegisterVariables() override;
	void CreatePrograms() override { CShaderCopyRect::CreatePrograms(); }
	// The weights of a blur of the radius (1..100), merged pairwise for
	// linear sampling; the same entry count again changes nothing.
	void SetRadius(UI32 uiRadius, bool bLinear, float fStep);

	UI32 GetEntryCount() const { return m_uiEntryCount; }
	float GetOffset(UI32 i) const { return i < MAX_ENTRIES ? m_aEntries[i].fOffset : 0.0f; }
	float GetWeight(UI32 i) const { return i < MAX_ENTRIES ? m_aEntries[i].fWeight : 0.0f; }

	bool m_bLinear = false;
	Vec2f m_vDirection {1.0f / 1024.0f, 0.0f};

protected:
	CShaderProgramExtension* MakeOwnProgram() override;

private:
	int SetRadiusVar(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetWeights(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);

	struct SEntry {
		float fOffset;
		float fWeight;
	};
	UI32 m_uiEntryCount = 1;
	SEntry m_aEntries[MAX_ENTRIES] = {{0.0f, 1.0f}};
};

class CShaderGaussianBlur5x5 : public CShaderCopyRect {
	VORN_DECLARE_CLASS()
public:
	void RegisterVariables() override;
	void CreatePrograms() override { CShaderCopyRect::CreatePrograms(); }

	Vec2f m_vDirection {1.0f / 1024.0f, 0.0f};

protected:
	CShaderProgramExtension* MakeOwnProgram() override;

private:
	int SetDirection(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
};

class CShaderClear : public CShader {
	VORN_DECLARE_CLASS()
public:
	~CShaderClear() override;
	void RegisterVariables() override;
	void CreatePrograms() override;
	void ReleasePrograms() override;
	// Sets the states of a clear (comparison always) and binds the program.
	int BeginClear();
	void EndClear();
	const SRenderCall& GetClearCall() const { return m_ClearCall; }

	bool m_bClearColor = true;
	bool m_bClearDepth = true;
	Color4 m_colClear {1.0f, 0.0f, 0.0f, 0.0f};
	float m_fZ = 1.0f;
	// The rectangle's centre in device coordinates and its size relative
	// to the target.
	Vec2f m_vPosition {0.0f, 0.0f};
	Vec2f m_vScale {1.0f, 1.0f};

private:
	int SetZ(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetClearColorVar(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetPosition(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetScale(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);

	CShaderProgramExtension* m_pExtension = nullptr;
	SRenderCall m_ClearCall;
};

} // namespace vorn
