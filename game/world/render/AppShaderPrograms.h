/*
 * AppShaderPrograms.h: the game's program extensions, the objects behind
 * its GPU programs. CPEBase names a program's sources, builds it under a
 * program number (24 up; the engine's own keys are four characters) and
 * attaches the game's uniform values to it by name; when a call is drawn
 * with it, it takes the call's CASInstanceEnv and, through it, the world's
 * CASWorldEnv, makes the program current and lets the device upload every
 * uniform from them. PE_Test draws without records, PE_Outline sets the
 * outline stencil up, PE_Ground adds the four ground layers' values.
 * CProgramFactory<CPEBase> makes them by class name, the way program
 * definitions name them. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/render/RenderMaterial.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderVar.h"

namespace vorn {

class CASInstanceEnv;
class CASWorldEnv;
struct SRenderCall;

class CPEBase : public CShaderProgramExtension {
	VORN_DECLARE_CLASS()
public:
	CPEBase() : CShaderProgramExtension(0, nullptr, nullptr) {}

	// Attaches the game's uniform table to the built program.
	void OnCreated() override;
	// 1 in the base; 0 leaves the call undrawn.
	virtual int SetupInstance(CASInstanceEnv& instance, CASWorldEnv& world, const SRenderCall& call);
	// Takes the call's records, makes the program current and uploads its
	// uniforms for the call; 0 (nothing drawn with it) without an instance
	// or world record.
	virtual int Apply(const SRenderCall& call);

	CASInstanceEnv* GetInstance() const { return m_pInstance; }
	CASWorldEnv* GetWorld() const { return m_pWorld; }

	// One uniform of the game table; pUser carries its row.
	int SetUniform(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);

protected:
	CASInstanceEnv* m_pInstance = nullptr;
	CASWorldEnv* m_pWorld = nullptr;
};

class PE_Test : public CPEBase {
	VORN_DECLARE_CLASS()
public:
	// Makes the program current and answers that, records or not.
	int Apply(const SRenderCall& call) override;
};

class PE_Outline : public CPEBase {
	VORN_DECLARE_CLASS()
public:
	// Stencil on: not equal to the instance's stencil id, nothing written.
	int SetupInstance(CASInstanceEnv& instance, CASWorldEnv& world, const SRenderCall& call) override;
};

class PE_Ground : public CPEBase {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 LAYER_UNIFORMS = 8;

	void OnCreated() override;
	// The layers' "pbr_layer<n>" and "pbr_spec<n>" values of the call's
	// material, transposed so each uniform holds one quantity of the four
	// layers (layer 3 first); layers without a texture keep the defaults.
	int SetupInstance(CASInstanceEnv& instance, CASWorldEnv& world, const SRenderCall& call) override;
	int SetGroundUniform(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);

	// u_rough0, u_rough1, u_metal0, u_metal1, u_spec0, u_spec1, u_height0,
	// u_height1.
	float m_aafLayers[LAYER_UNIFORMS][4] = {};
	float m_fSplatScale = 0.25f;
	// The parameter indices of the material they were found on; found again
	// when a material of another layout comes.
	I32 m_aiLayer[4] = {-1, -1, -1, -1};
	I32 m_aiSpec[4] = {-1, -1, -1, -1};
	bool m_bIndicesFound = false;
};

template <class T> class CProgramFactory;

template <> class CProgramFactory<CPEBase> {
public:
	// A new object of the class ("CPEBase", "PE_Test", "PE_Outline",
	// "PE_Ground", case kept); null for any other name.
	static CPEBase* Create(const char* className);
};

// ---- the skin upload ------------------------------------------------------------------
// Bones the gather buffer holds.
constexpr UI32 SKIN_GATHER_BONES = 30;

// The rows (three rows of four floats a bone) a call's palette uploads from
// a skin of rowCount rows: a contiguous run from bone first when the
// palette spans at most 30 bones and the skin holds all of them, else the
// listed bones gathered into pGather (at most 30; none when an index lies
// outside the skin). Answers the bones to upload and where their rows start.
UI32 SelectSkinRows(const float* pRows, UI32 uiRowCount, const SRenderMaterialBones& bones, float* pGather,
	const float** ppOut);

} // namespace vorn
