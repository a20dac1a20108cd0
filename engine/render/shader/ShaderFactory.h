/*
 * ShaderFactory.h: CShaderFactory (without the "s"; CShadersFactory in
 * ShaderProgram.h holds a device's GPU programs), which hands out shaders
 * by numeric id. The engine's one factory owns the built-in shaders; the
 * application installs a factory of its own that answers its ids and falls
 * back to these. Everything that draws asks the active factory (Get).
 * Main thread only.
 */
#pragma once

#include "engine/render/shader/BuiltinShaders.h"

namespace vorn {

// Shader ids of the built-in set.
enum EShaderId : I32 {
	SHADER_DEFAULT = 0,
	SHADER_RESKINNABLE = 1,
	SHADER_LIGHTMAP = 9,
	SHADER_DEPTH = 13,
	SHADER_COPY = 14,
	SHADER_GAUSSIAN_BLUR = 15,
	SHADER_CLEAR = 19,
	SHADER_DEFAULT_SAT = 20,
	SHADER_DEFAULT_SAT_2LAYER = 21,
	SHADER_COPY_RECT = 22,
	SHADER_GAUSSIAN_BLUR_5X5 = 23,
	SHADER_COUNT = 24,
};

class CShaderFactory {
public:
	CShaderFactory();
	virtual ~CShaderFactory() {}
	CShaderFactory(const CShaderFactory&) = delete;
	CShaderFactory& operator=(const CShaderFactory&) = delete;

	virtual int GetShaderCount() const { return SHADER_COUNT; }
	virtual int GetShaderIDByIndex(int index) const { return index; }
	// "INVALID" for ids without a shader of their own.
	virtual const char* GetShaderName(int id) const;
	// Never null: unassigned ids give the default shader.
	virtual CShader* GetShader(int id);
	virtual void InitShaders();
	virtual void ReloadShaders();
	virtual void ReleaseShaders();

	// The active factory, or the engine's own.
	static CShaderFactory* Get();
	// Null makes the engine's own active; either way its shaders start.
	static void SetActive(CShaderFactory* pFactory);
	static void ResetActive();
	static int GetActiveShaderCount() { return Get()->GetShaderCount(); }
	static CShader* GetShaderByID(int id) { return Get()->GetShader(id); }
	// A blend type by name ("BLEND_ADD" ... , case ignored); 1 for others.
	static int ParseBlendMode(const char* name);

	UI32 m_uiMode = 0;

protected:
	CShader m_Default;
	CShader m_Reskinnable;
	CShaderLightMap m_LightMap;
	CShaderDepth m_Depth;
	CShaderCopy m_Copy;
	CShaderCopyRect m_CopyRect;
	CShaderClear m_Clear;
	CShaderDefaultSat m_Sat;
	CShaderDefaultSat2Layer m_Sat2Layer;
	CShaderGaussianBlur m_Blur;
	CShaderGaussianBlur5x5 m_Blur5x5;
};

} // namespace vorn
