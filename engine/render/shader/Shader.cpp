// The shader base: the default program table, program extensions and the
// states a call's flags ask for.

#include "engine/render/shader/Shader.h"

#include "engine/core/text/Runtime.h"
#include "engine/render/Render.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/shader/ShaderProgram.h"

namespace vorn {

// Chooses, builds and binds the GPU program for a render call and sets the device states its flags
// ask for. Apply sets the states and the upload context first, then binds an entry of a program
// table that all shaders share. An extension's Bind selects its program on the device's factory,
// builds it if the factory does not have it, and attaches the shader's own setters while they are
// pending. CreatePrograms has to fill the table before Apply can succeed, and ReleasePrograms
// empties it for every shader at once.
VORN_DEFINE_CLASS(CShaderProgramExtension, CRefObject);
VORN_DEFINE_CLASS(CShader, CRefObject);
VORN_DEFINE_CLASS(CShaderOwnProgramExtension, CShaderProgramExtension);

// Bind calls this while variables are pending, and OnCreated has already registered them during
// the build, so the owner's RegisterVariables must tolerate being run more than once for one
// program.
bool CShaderOwnProgramExtension::SetupVariables() {
	if (m_pOwner)
		m_pOwner->RegisterVariables();
	return true;
}

void CShaderOwnProgramExtension::OnCreated() {
	if (m_pOwner)
		m_pOwner->RegisterVariables();
}

namespace {

// Indexed by GetDefaultProgramIndex; CreatePrograms fills only entries 0 to 7 and the rest stay
// null.
CShaderProgramExtension* s_apDefaultPrograms[CShader::MAX_PROGRAMS] = {};
bool s_bDefaultProgramsCreated = false;

bool s_bBuildOnFirstUse = false;

CShadersFactory* DeviceProgramFactory() {
	CRender* pRender = CRender::Get();
	return pRender ? pRender->GetShaderFactory() : nullptr;
}

} // namespace

// Both buffers are emptied first, so a null name leaves a valid empty string. Nothing is built
// until Create or Bind.
CShaderProgramExtension::CShaderProgramExtension(UI32 uiId, const char* vertex, const char* fragment)
	: m_uiId(uiId), m_bCreated(false), m_bSwitched(false), m_bVariablesPending(true) {
	m_szVertex[0] = m_szFragment[0] = 0;
	if (vertex)
		StrCopy(m_szVertex, sizeof(m_szVertex), vertex);
	if (fragment)
		StrCopy(m_szFragment, sizeof(m_szFragment), fragment);
}

// The id is 64 bits wide so that -1 can mean "keep" without colliding with a 32-bit id: 0xFFFFFFFF
// arrives as 4294967295.
void CShaderProgramExtension::Create(I64 iId, const char* vertex, const char* fragment) {
	if (iId != -1)
		m_uiId = UI32(iId);
	if (vertex)
		StrCopy(m_szVertex, sizeof(m_szVertex), vertex);
	if (fragment)
		StrCopy(m_szFragment, sizeof(m_szFragment), fragment);
	// In this mode IsCreated stays false for a new extension until Bind fails to select the
	// program and calls Build itself.
	if (s_bBuildOnFirstUse) {
		m_bVariablesPending = true;
		return;
	}
	Build();
}

void CShaderProgramExtension::Build() {
	if (CShadersFactory* pFactory = DeviceProgramFactory())
		pFactory->GetProgram(m_uiId, m_szVertex, m_szFragment);
	// Runs after GetProgram so that an owner's RegisterVariables can look the program up on the
	// factory.
	OnCreated();
	m_bCreated = true;
	// A rebuilt program starts without the shader's own setters, so the next Bind has to attach
	// them again.
	m_bVariablesPending = true;
}

void CShaderProgramExtension::SetBuildOnFirstUse(bool bOnFirstUse) { s_bBuildOnFirstUse = bOnFirstUse; }

bool CShaderProgramExtension::IsBuildOnFirstUse() { return s_bBuildOnFirstUse; }

namespace {
const CShaderProgramExtension* s_pLastBound = nullptr;
} // namespace

const CShaderProgramExtension* CShaderProgramExtension::GetLastBound() { return s_pLastBound; }

// Returns 0 only when SetupVariables fails; a missing factory or a program that still can't be
// selected after a build returns 1. WasSwitched describes the latest Bind alone, as the flag is
// cleared on entry.
int CShaderProgramExtension::Bind(bool bUploadVariables) {
	m_bSwitched = false;
	s_pLastBound = this;
	CShadersFactory* pFactory = DeviceProgramFactory();
	if (!pFactory)
		return 1;
	int result = pFactory->SelectProgramByKey(m_uiId, bUploadVariables);
	// -1 means the factory has no such program, either because its build was put off or because
	// the device dropped it. It is built and selected once more, with no further retry.
	if (result == -1) {
		m_bVariablesPending = true;
		Build();
		result = pFactory->SelectProgramByKey(m_uiId, bUploadVariables);
		if (result == -1)
			return 1;
	}
	if (result == 1)
		m_bSwitched = true;
	if (m_bVariablesPending) {
		// Leaving the flag set on failure makes the next Bind try again.
		if (!SetupVariables())
			return 0;
		m_bVariablesPending = false;
	}
	return 1;
}

CShader::CShader() : CShader(2) {}

CShader::CShader(UI32 uiTextureInput0) : m_uiProgramId(NO_PROGRAM), m_uiCallFlags(0), m_uiPassFlags(0), m_auiTextureInputs {} {
	m_auiTextureInputs[0] = uiTextureInput0;
}

// Colour mode 0 gives 2, mode 1 gives 3 and other modes give 0; a lit call overrides this with 1,
// but only if its vertex format has a bit of 0xF0 set. Alpha testing adds 4, so an unlit call in
// mode 1 with alpha test gets 3 + 4 = 7.
UI32 CShader::GetDefaultProgramIndex(const SRenderCall& call) {
	UI32 index = call.m_iColorMode == 0 ? 2 : call.m_iColorMode == 1 ? 3 : 0;
	if (call.m_bLit && (call.m_uiFlags & RCF_LIT) && call.m_pVertexBuffer && (call.m_pVertexBuffer->m_uiFormat & 0xF0))
		index = 1;
	if (call.m_uiFlags & RCF_ALPHA_TEST)
		index += 4;
	return index;
}

void CShader::ApplyDepthStates(const SRenderCall& call) {
	CRender* pRender = CRender::Get();
	if (!pRender)
		return;
	// Set before any program is bound, because binding uploads variables and the setters read
	// their values from this call.
	if (CShadersFactory* pFactory = pRender->GetShaderFactory())
		pFactory->SetContext(&call);
	const UI32 flags = call.m_uiFlags;
	const bool bColor = !(flags & RCF_NO_COLOR_WRITE);
	// Alpha has its own flag: a call with only RCF_NO_COLOR_WRITE still writes alpha.
	pRender->SetColorMask(bColor, bColor, bColor, !(flags & RCF_NO_ALPHA_WRITE));
	pRender->EnableDepthTest(!(flags & RCF_NO_DEPTH_TEST));
	pRender->SetDepthWrite(!(flags & RCF_NO_DEPTH_WRITE));
	pRender->EnableCulling(!(flags & RCF_NO_CULLING));
}

// Binding comes last, since it uploads variables for the context set by ApplyDepthStates. A
// missing table entry makes the result 0.
int CShader::Apply(const SRenderCall& call) {
	ApplyDepthStates(call);
	if (CRender* pRender = CRender::Get())
		pRender->SetBlendMode((call.m_uiFlags & RCF_BLEND) != 0, call.m_uiBlendType);
	return BindProgram(GetDefaultProgramIndex(call), call);
}

// Turns back on only what the call's flags turned off. Culling and blending stay as they are,
// because the next Apply sets both outright.
void CShader::RestoreStates(const SRenderCall& call) {
	CRender* pRender = CRender::Get();
	if (!pRender)
		return;
	if (call.m_uiFlags & RCF_NO_DEPTH_TEST)
		pRender->EnableDepthTest(true);
	if (call.m_uiFlags & RCF_NO_COLOR_WRITE)
		pRender->SetColorMask(true, true, true, true);
	if (call.m_uiFlags & RCF_NO_DEPTH_WRITE)
		pRender->SetDepthWrite(true);
}

CShaderProgramExtension* CShader::GetDefaultProgram(UI32 uiIndex) {
	return uiIndex < MAX_PROGRAMS ? s_apDefaultPrograms[uiIndex] : nullptr;
}

int CShader::BindProgram(UI32 uiIndex, const SRenderCall&) {
	CShaderProgramExtension* pExtension = GetDefaultProgram(uiIndex);
	if (!pExtension)
		return 0;
	// Bind's result is not passed on; the return value only says whether the table had an entry.
	pExtension->Bind(true);
	return 1;
}

CShaderProgram* CShader::FindOwnProgram() const {
	CShadersFactory* pFactory = DeviceProgramFactory();
	return pFactory ? pFactory->FindProgram(GetProgramID()) : nullptr;
}

int CShader::UploadCached(const void* pValue, void* pData, const SShaderVar& var) {
	CRender* pRender = CRender::Get();
	return pRender ? pRender->SetShaderVarCached(pValue, pData, var) : 0;
}

bool CShader::BindExtension(CShaderProgramExtension* pExtension) {
	if (!pExtension)
		return false;
	pExtension->Bind(true);
	return true;
}

bool CShader::HasProgramLanguage() {
	const CRender* pRender = CRender::Get();
	// Without a device the value matches neither language, so the answer is false.
	const I32 language = pRender ? pRender->GetShaderLanguage() : 0x7FFFFFFF;
	return language == 0 || language == 1;
}

// Any language but 1, and also a missing device, yields the GLSL name, so callers test
// HasProgramLanguage first.
const char* CShader::PickName(const char* glsl, const char* metal) {
	const CRender* pRender = CRender::Get();
	return pRender && pRender->GetShaderLanguage() == 1 ? metal : glsl;
}

// The caller owns the returned extension. The owner is kept as a plain pointer and must outlive
// it.
CShaderProgramExtension* CShader::MakeProgram(const char* id, const char* glslVertex, const char* glslFragment,
	const char* metalVertex, const char* metalFragment, CShader* pOwner) {
	const char* vertex = PickName(glslVertex, metalVertex);
	const char* fragment = PickName(glslFragment, metalFragment);
	CShaderProgramExtension* pExtension = pOwner ? new CShaderOwnProgramExtension(ProgramId(id), vertex, fragment, pOwner)
												 : new CShaderProgramExtension(ProgramId(id), vertex, fragment);
	// The constructor has already stored id and names, so -1 and nulls keep them.
	pExtension->Create(-1, nullptr, nullptr);
	return pExtension;
}

void CShader::CreatePrograms() {
	if (s_bDefaultProgramsCreated)
		return;
	// Set before the language check, so a device without a program language leaves the table empty
	// and is not asked again until ReleasePrograms.
	s_bDefaultProgramsCreated = true;
	if (!HasProgramLanguage())
		return;
	struct SDefault {
		const char* id;
		const char *glslVertex, *glslFragment, *metalVertex, *metalFragment;
	};
	// Row order is the index from GetDefaultProgramIndex: each row from 4 on is the alpha-test
	// form of the row four above it.
	static const SDefault s_aDefaults[8] = {
		{"UCM0", "default_ucolor.vsh", "default_ucolor.fsh", "vs_default_ucolor", "fs_default_ucolor"},
		{"DLM0", "default_dynlight.vsh", "default_vcolor.fsh", "vs_default_dynlight", "fs_default_vcolor"},
		{"VCM0", "default_vcolor.vsh", "default_vcolor.fsh", "vs_default_vcolor", "fs_default_vcolor"},
		{"VCA0", "default_vcolor.vsh", "default_vcolor_add.fsh", "vs_default_vcolor", "fs_default_vcolor_add"},
		{"UCMA", "default_ucolor.vsh", "default_alphatest_ucolor.fsh", "vs_default_ucolor", "fs_default_alphatest_ucolor"},
		{"DLMA", "default_dynlight.vsh", "default_alphatest_vcolor.fsh", "vs_default_dynlight", "fs_default_alphatest_vcolor"},
		{"VCMA", "default_vcolor.vsh", "default_alphatest_vcolor.fsh", "vs_default_vcolor", "fs_default_alphatest_vcolor"},
		{"VCAA", "default_vcolor.vsh", "default_alphatest_vcolor_add.fsh", "vs_default_vcolor", "fs_default_alphatest_vcolor_add"},
	};
	for (UI32 i = 0; i < 8; ++i) {
		const SDefault& d = s_aDefaults[i];
		s_apDefaultPrograms[i] =
			new CShaderProgramExtension(ProgramId(d.id), PickName(d.glslVertex, d.metalVertex), PickName(d.glslFragment, d.metalFragment));
	}
	for (CShaderProgramExtension* pExtension : s_apDefaultPrograms)
		if (pExtension)
			pExtension->Create(-1, nullptr, nullptr);
}

// Clearing the flag as well as the entries lets a later CreatePrograms build the table anew.
void CShader::ReleasePrograms() {
	for (CShaderProgramExtension*& pExtension : s_apDefaultPrograms) {
		delete pExtension;
		pExtension = nullptr;
	}
	s_bDefaultProgramsCreated = false;
}

} // namespace vorn
