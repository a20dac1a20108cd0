/*
 * SetterHub.h: CRenderSetterHub, the engine's 32 built-in uniform setters
 * (matrices and light 0 from the device; transforms, colours, textures and
 * texture coordinates from the call being drawn), bound to one render
 * device. CRender::Install makes one hub for each newly installed device
 * and registers its setters in the device's table; there is one hub at a
 * time. Main thread only.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class CRender;
struct SRenderCall;
struct SShaderVar;

class CRenderSetterHub {
public:
	explicit CRenderSetterHub(CRender* pRender) : m_pRender(pRender) {}

	CRender* GetRender() const { return m_pRender; }
	// The 32 names in their fixed order; names the table has keep theirs.
	static void RegisterSetters(CRenderSetterHub* pHub, CRender* pRender);

	int SetModelViewProjection(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetModelView(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetModelWorld(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetView(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetInvView(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetModelWorldInvTrans(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetTextureMatrix(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetTexture(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetColor(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetTranslateUV(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetScaleUV(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetViewPosLocal(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetViewPosWorld(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetTransformUV(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetObjectUp(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetObjectLeft(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetViewForward(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetLightPoint(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetLightAttenuation(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetLightSpecular(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetLightDiffuse(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);
	int SetLightAmbient(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);

private:
	CRender* m_pRender;
};

} // namespace vorn
