// Rectangle clears drawn as a quad: the clear shader sets the states and
// uploads its colour, depth, position and scale.

#include "engine/render/Render.h"
#include "engine/render/shader/BuiltinShaders.h"
#include "engine/render/shader/ShaderProgram.h"

namespace vorn {

// Prepares the device to draw a quad that clears colour, depth or both within a rectangle.
// CreatePrograms makes the program; the clear values must be in the members before BeginClear,
// because binding there uploads them through this class's setters. EndClear must follow the draw
// to put the depth function back.
VORN_DEFINE_CLASS(CShaderClear, CShader);

CShaderClear::~CShaderClear() { delete m_pExtension; }

void CShaderClear::CreatePrograms() {
	if (m_pExtension || !HasProgramLanguage())
		return;
	m_ClearCall.m_uiBlendType = 0;
	m_pExtension = MakeProgram("QCLR", "clear.vsh", "clear.fsh", "vs_clear", "fs_clear", this);
	// FindOwnProgram looks the program up by this id, so it has to match the extension's.
	m_uiProgramId = m_pExtension->GetId();
}

void CShaderClear::ReleasePrograms() {
	delete m_pExtension;
	m_pExtension = nullptr;
}

void CShaderClear::RegisterVariables() {
	CShaderProgram* pProgram = FindOwnProgram();
	BindShaderVariable(pProgram, "u_zValue", 255, this, &CShaderClear::SetZ, nullptr);
	BindShaderVariable(pProgram, "u_clearColor", 255, this, &CShaderClear::SetClearColorVar, nullptr);
	BindShaderVariable(pProgram, "u_pos", 255, this, &CShaderClear::SetPosition, nullptr);
	BindShaderVariable(pProgram, "u_scale", 255, this, &CShaderClear::SetScale, nullptr);
}

int CShaderClear::BeginClear() {
	// The flags mirror the states set below: a colour-only clear carries RCF_NO_CULLING and
	// RCF_NO_DEPTH_WRITE.
	m_ClearCall.m_uiFlags = RCF_NO_CULLING | (m_bClearColor ? 0u : UI32(RCF_NO_COLOR_WRITE)) | (m_bClearDepth ? 0u : UI32(RCF_NO_DEPTH_WRITE));
	CRender* pRender = CRender::Get();
	if (!pRender)
		return 1;
	if (CShadersFactory* pFactory = pRender->GetShaderFactory())
		pFactory->SetContext(&m_ClearCall);
	pRender->SetColorMask(m_bClearColor, m_bClearColor, m_bClearColor, true);
	// Stays on even for a clear, since OpenGL writes no depth while the test is disabled.
	pRender->EnableDepthTest(true);
	pRender->SetDepthWrite(m_bClearDepth);
	pRender->EnableCulling(false);
	pRender->SetBlendMode(false, 0);
	pRender->SetDepthFunc(7);
	BindExtension(m_pExtension);
	return 1;
}

// Only the depth function is restored; CShader::Apply sets the mask, depth, culling and blend
// states for each call it handles.
void CShaderClear::EndClear() {
	if (CRender* pRender = CRender::Get())
		pRender->SetDepthFunc(3);
}

// Like the setters after it, reads a member and ignores the call.
int CShaderClear::SetZ(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	return UploadCached(&m_fZ, pData, var);
}

int CShaderClear::SetClearColorVar(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	CRender* pRender = CRender::Get();
	return pRender ? pRender->SetShaderVarColor(m_colClear, pData, var) : 0;
}

int CShaderClear::SetPosition(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	const float values[2] = {m_vPosition.x, m_vPosition.y};
	return UploadCached(values, pData, var);
}

int CShaderClear::SetScale(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	const float values[2] = {m_vScale.x, m_vScale.y};
	return UploadCached(values, pData, var);
}

} // namespace vorn
