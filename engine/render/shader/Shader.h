/*
 * Shader.h: CShader, a render-call policy object: it picks the GPU program
 * that draws a call, sets depth, colour-mask, culling and blend states from
 * the call's flags, says which textures the call keeps, and attaches its
 * own uniform setters. Shaders are handed out by id by the shader factory
 * (ShaderFactory.h). CShaderProgramExtension names one GPU program (a
 * four-character id, a vertex and a fragment name) and asks the device's
 * program factory to build and select it. The default program table (eight
 * programs by colour mode and alpha test) is shared module-wide.
 * Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/Types.h"

namespace vorn {

class CShaderProgram;
struct SRenderCall;
struct SShaderVar;

class CShaderProgramExtension : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	// Null names stay empty.
	CShaderProgramExtension(UI32 uiId, const char* vertex, const char* fragment);

	// The program's own uniform setters; true when attached.
	virtual bool SetupVariables() { return true; }
	virtual void OnCreated() {}
	// Id -1 and null names keep the stored ones; builds the program, or
	// leaves it to the first Bind while builds wait for first use.
	virtual void Create(I64 iId, const char* vertex, const char* fragment);
	// Selects the program (building it again when the device lost it);
	// 0 while the variables could not be set up, else 1.
	virtual int Bind(bool bUploadVariables);

	UI32 GetId() const { return m_uiId; }
	const char* GetVertexName() const { return m_szVertex; }
	const char* GetFragmentName() const { return m_szFragment; }
	bool IsCreated() const { return m_bCreated; }
	bool WasSwitched() const { return m_bSwitched; }

	// Builds each program at its first Bind rather than when the device
	// starts: compiling and linking every program is most of what starting
	// the device costs on a software rasteriser, and a run draws only some
	// of them (a console session none). Set before the device starts.
	static void SetBuildOnFirstUse(bool bOnFirstUse);
	static bool IsBuildOnFirstUse();
	// The extension bound last (the device's list of drawn calls names the
	// program a call drew with); null before the first bind.
	static const CShaderProgramExtension* GetLastBound();

private:
	void Build();

	char m_szVertex[256];
	char m_szFragment[256];
	UI32 m_uiId;
	bool m_bCreated;
	bool m_bSwitched;
	bool m_bVariablesPending;
};

// The program of a shader that attaches setters of its own: they are
// attached again whenever the program is built again (a shader reload drops
// every program, and the rebuilt one starts without them).
class CShaderOwnProgramExtension : public CShaderProgramExtension {
	VORN_DECLARE_CLASS()
public:
	CShaderOwnProgramExtension(UI32 uiId, const char* vertex, const char* fragment, class CShader* pOwner)
		: CShaderProgramExtension(uiId, vertex, fragment), m_pOwner(pOwner) {}
	bool SetupVariables() override;
	// Also at the build itself, so the selection right after it already
	// uploads through them.
	void OnCreated() override;

private:
	class CShader* m_pOwner;
};

class CShader : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	// "No program" of the program id.
	static constexpr UI32 NO_PROGRAM = 0x7FFFFFFF;
	static constexpr UI32 MAX_PROGRAMS = 32;

	CShader();
	explicit CShader(UI32 uiTextureInput0);

	virtual UI32 GetProgramID() const { return m_uiProgramId; }
	virtual void RegisterVariables() {}
	virtual UI32 GetTextureInput(UI32 uiSlot) const { return uiSlot < 8 ? m_auiTextureInputs[uiSlot] : 0; }
	virtual int PrepareCall(SRenderCall&) { return 1; }
	virtual int IsDepthShader() const { return 0; }
	virtual void CreatePrograms();
	virtual void ReleasePrograms();
	// 0: the call must not be drawn.
	virtual int Apply(const SRenderCall& call);
	virtual void RestoreStates(const SRenderCall& call);
	virtual int BeginCopy(class CTexture*) { return 0; }
	virtual void EndCopy() {}
	virtual int BindProgram(UI32 uiIndex, const SRenderCall& call);

	// 0-3 by colour mode (1 the dynamic light), + 4 with alpha test.
	static UI32 GetDefaultProgramIndex(const SRenderCall& call);
	// Names the call for the next upload and sets colour mask, depth and
	// culling from its flags.
	static void ApplyDepthStates(const SRenderCall& call);
	// The default program table's entry, or null.
	static CShaderProgramExtension* GetDefaultProgram(UI32 uiIndex);

	UI32 GetCallFlags() const { return m_uiCallFlags; }
	UI32 GetPassFlags() const { return m_uiPassFlags; }
	void SetCallFlags(UI32 uiFlags) { m_uiCallFlags = uiFlags; }
	void SetPassFlags(UI32 uiFlags) { m_uiPassFlags = uiFlags; }
	void SetTextureInput(UI32 uiSlot, UI32 uiCode) {
		if (uiSlot < 8)
			m_auiTextureInputs[uiSlot] = uiCode;
	}

protected:
	// The program that carries this shader's own uniforms, on the installed
	// device's program factory; null when there is none.
	CShaderProgram* FindOwnProgram() const;
	// A value of the shader's own through the installed device's cached
	// upload; 0 without a device.
	static int UploadCached(const void* pValue, void* pData, const SShaderVar& var);
	// Binds an extension with variable upload; false when there is none.
	static bool BindExtension(CShaderProgramExtension* pExtension);
	// GLSL names for language 0, Metal names for 1, none otherwise.
	static const char* PickName(const char* glsl, const char* metal);
	static bool HasProgramLanguage();
	// Makes an extension and builds it.
	// With an owner, the owner's RegisterVariables runs at every build.
	static CShaderProgramExtension* MakeProgram(const char* id, const char* glslVertex, const char* glslFragment,
		const char* metalVertex, const char* metalFragment, CShader* pOwner = nullptr);

	UI32 m_uiProgramId;
	UI32 m_uiCallFlags;
	UI32 m_uiPassFlags;
	UI32 m_auiTextureInputs[8];
};

} // namespace vorn
