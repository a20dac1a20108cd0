/*
 * RenderCall.h: SRenderCall, one draw as drawing code describes it to the
 * render device: transforms, buffers, up to eight textures, colours, the
 * blend type, flags and the shader. A plain record copied by value; its weak
 * references (texture-matrix sources, the context link) count again on
 * every copy. SetShader (RenderCallShader.cpp) puts a shader into the call
 * and resolves its textures and colours from a scene render context.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/object/Object.h"
#include "engine/core/Types.h"

namespace vorn {

class CShader;
class CTexture;
class CRenderMaterial;
struct SRenderMaterialBones;
struct SIndexBuffer;
struct SSGRenderContext;
struct SVertexBuffer;

// Flag bits of a render call.
enum ERenderCallFlag : UI32 {
	RCF_LIT = 0x1,
	RCF_ALPHA_TEST = 0x10,       // pass 4 when no pass is given
	RCF_BLEND = 0x20,            // pass 5 (sorted) when no pass is given
	RCF_NO_DEPTH_TEST = 0x40,
	RCF_NO_DEPTH_WRITE = 0x80,
	RCF_NO_COLOR_WRITE = 0x100,
	RCF_NO_ALPHA_WRITE = 0x200,
	RCF_NO_CULLING = 0x1000,
	RCF_LATE = 0x2000,           // pass 2 when no pass is given
	RCF_VARIANT_A = 0x4000,
	RCF_VARIANT_B = 0x8000,
};

struct SRenderCall {
	Matrix43 m_mView = Matrix43::Identity();   // camera to world
	Matrix43 m_mObject = Matrix43::Identity(); // object to world
	SVertexBuffer* m_pVertexBuffer = nullptr;
	SIndexBuffer* m_pIndexBuffer = nullptr;
	CTexture* m_apTextures[8] = {};
	float m_afTranslateUV[2] = {0.0f, 0.0f};
	float m_afScaleUV[2] = {1.0f, 1.0f};
	// Scene projectors giving "u_mtxTex0" and "u_mtxTex1".
	TWeakRef<CRefObject> m_aTextureMatrixSource[2];
	CRenderMaterial* m_pMaterial = nullptr;
	CRefObject* m_pShaderParams = nullptr;
	TWeakRef<CRefObject> m_ContextLink;
	// The culler of the scene pass that made the call, for its shaders.
	void* m_pCuller = nullptr;
	float m_fValue = 1.0f;
	// 0 vertex colour, 1 additive vertex colour, 2 uniform colour.
	I32 m_iColorMode = 2;
	Color4 m_colColor {1.0f, 1.0f, 1.0f, 1.0f};
	bool m_bLit = false;
	Color4 m_colAmbient {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colDiffuse {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colSpecular {1.0f, 1.0f, 1.0f, 1.0f};
	float m_afShaderParams[3] = {0.0f, 1.0f, 0.5f};
	UI32 m_uiBlendType = 0;
	UI32 m_uiFlags = 0;
	UI32 m_uiContextValue = 0;
	UI32 m_uiRenderPriority = 0;
	SRenderMaterialBones* m_pMaterialBones = nullptr;
	CShader* m_pShader = nullptr;
	// The scene object that made the call, by name, for the device's list of
	// what a frame drew; null for calls no scene object made.
	const char* m_pszLabel = nullptr;

	// Puts the shader (or the device's override, or the active factory's
	// default shader) into the call and, with a context, takes its textures,
	// colour, opacity, lighting and texture-matrix source. Answers what the
	// given shader's PrepareCall answers, else 1.
	int SetShader(CShader* pShader, const SSGRenderContext* pContext);
	// SetShader with the active shader factory's shader for the id.
	int SetShaderByID(int iShaderId, const SSGRenderContext* pContext);
};

} // namespace vorn
