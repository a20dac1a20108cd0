// The depth, saturation and light-map shaders: their programs are shared by
// every instance of their class.

#include "engine/render/Render.h"
#include "engine/render/TextureProjector.h"
#include "engine/render/shader/BuiltinShaders.h"
#include "engine/render/shader/ShaderProgram.h"

namespace vorn {

// Binds depth-only, saturation and light-map programs that live in file-level pointers instead of
// in the shader objects. The first instance to call CreatePrograms builds them and later ones find
// them present; ReleasePrograms on one instance takes them from every other until they are created
// again. For the depth and saturation shaders BindProgram first sets the call's depth and blend
// states, then binds the program. The light-map shader chooses by the texture projectors attached
// to the call and falls back to the base class.
VORN_DEFINE_CLASS(CShaderDepth, CShader);
VORN_DEFINE_CLASS(CShaderDefaultSat, CShader);
VORN_DEFINE_CLASS(CShaderDefaultSat2Layer, CShader);
VORN_DEFINE_CLASS(CShaderLightMap, CShader);

namespace {

CShaderProgramExtension* s_pDepthPlain = nullptr;
CShaderProgramExtension* s_pDepthAlpha = nullptr;
CShaderProgramExtension* s_pSat = nullptr;
CShaderProgramExtension* s_pSat2Layer = nullptr;
// CreatePrograms fills slots 1 and 2 only; for the empty ones BindProgram falls through to the
// base class.
CShaderProgramExtension* s_apLightMap[CShader::MAX_PROGRAMS] = {};
CShaderProgramExtension* s_pDropShadow = nullptr;
CShaderProgramExtension* s_pLightMapDropShadow = nullptr;
bool s_bLightMapCreated = false;

// Takes the pointer by reference to null it, which lets CreatePrograms see the program as absent
// and makes a second release by another instance harmless.
void Destroy(CShaderProgramExtension*& pExtension) {
	delete pExtension;
	pExtension = nullptr;
}

// The states of the call and its blending, as the base Apply sets them.
void ApplyCallStates(const SRenderCall& call) {
	CShader::ApplyDepthStates(call);
	if (CRender* pRender = CRender::Get())
		pRender->SetBlendMode((call.m_uiFlags & RCF_BLEND) != 0, call.m_uiBlendType);
}

ITextureProjector* Projector(const SRenderCall& call, UI32 i) {
	CRefObject* p = call.m_aTextureMatrixSource[i].Get();
	// The kind check is what makes the static_cast valid; a matrix source of another kind counts
	// as no projector.
	return p && IsKindOf(p, &ITextureProjector::s_ClassDesc) ? static_cast<ITextureProjector*>(p) : nullptr;
}

void BindProjectorTexture(UI32 unit, const ITextureProjector* pProjector) {
	if (CRender* pRender = CRender::Get())
		pRender->BindTexture(unit, pProjector->m_pTexture);
}

} // namespace

int CShaderDepth::PrepareCall(SRenderCall& call) {
	// Changes the caller's record: colour and alpha writes are masked for the draw, while the
	// flags already set stay.
	call.m_uiFlags |= RCF_NO_COLOR_WRITE | RCF_NO_ALPHA_WRITE;
	return 1;
}

void CShaderDepth::CreatePrograms() {
	// s_pDepthPlain stands for both programs, so the two must be created and released together.
	if (s_pDepthPlain || !HasProgramLanguage())
		return;
	s_pDepthPlain = MakeProgram("dep0", "default_pos.vsh", "default_pos.fsh", "vs_default_pos", nullptr);
	s_pDepthAlpha = MakeProgram("depA", "default_vcolor.vsh", "default_alphatest_vcolor.fsh", "vs_default_alphatest_zonly",
		"fs_default_alphatest_void");
}

void CShaderDepth::ReleasePrograms() {
	Destroy(s_pDepthPlain);
	Destroy(s_pDepthAlpha);
}

int CShaderDepth::BindProgram(UI32, const SRenderCall& call) {
	// All three conditions must hold for the call to be refused, and this happens before any state
	// is touched. A blended call with another context value still goes on to bind a depth program.
	if (call.m_uiContextValue == 0x7FFFFFFF && (call.m_uiFlags & RCF_BLEND) && call.m_uiBlendType != 0)
		return 0;
	ApplyCallStates(call);
	// Alpha-tested calls need the second program, whose vertex stage differs too.
	BindExtension((call.m_uiFlags & RCF_ALPHA_TEST) ? s_pDepthAlpha : s_pDepthPlain);
	return 1;
}

void CShaderDefaultSat::CreatePrograms() {
	if (s_pSat || !HasProgramLanguage())
		return;
	s_pSat = MakeProgram("dsat", "default_vcolor_sat.vsh", "default_vcolor_sat.fsh", "vs_default_vcolor_sat", "fs_default_vcolor_sat");
}

void CShaderDefaultSat::ReleasePrograms() { Destroy(s_pSat); }

int CShaderDefaultSat::BindProgram(UI32, const SRenderCall& call) {
	ApplyCallStates(call);
	BindExtension(s_pSat);
	return 1;
}

void CShaderDefaultSat2Layer::CreatePrograms() {
	if (s_pSat2Layer || !HasProgramLanguage())
		return;
	s_pSat2Layer = MakeProgram("ds2l", "default_vcolor_sat2layer.vsh", "default_vcolor_sat2layer.fsh",
		"vs_default_vcolor_sat2layer", "fs_default_vcolor_sat2layer");
}

void CShaderDefaultSat2Layer::ReleasePrograms() { Destroy(s_pSat2Layer); }

int CShaderDefaultSat2Layer::BindProgram(UI32, const SRenderCall& call) {
	ApplyCallStates(call);
	BindExtension(s_pSat2Layer);
	return 1;
}

void CShaderLightMap::CreatePrograms() {
	if (!HasProgramLanguage())
		return;
	// The extension objects are made once, but the Create calls below run each time this method is
	// called.
	if (!s_bLightMapCreated) {
		s_bLightMapCreated = true;
		s_apLightMap[1] = new CShaderProgramExtension(ProgramId("lmdl"), PickName("lightmap_dynlight.vsh", "vs_lightmap_dynlight"),
			PickName("lightmap_vcolor.fsh", "fs_lightmap_vcolor"));
		// Shares its fragment stage with slot 1; only the vertex stage differs, so an edit to that
		// fragment source affects both.
		s_apLightMap[2] = new CShaderProgramExtension(ProgramId("lmvc"), PickName("lightmap_vcolor.vsh", "vs_lightmap_vcolor"),
			PickName("lightmap_vcolor.fsh", "fs_lightmap_vcolor"));
		if (!s_pDropShadow)
			s_pDropShadow = new CShaderProgramExtension(
				ProgramId("ds00"), PickName("dropshadow.vsh", "vs_dropshadow"), PickName("dropshadow.fsh", "fs_dropshadow"));
		if (!s_pLightMapDropShadow)
			s_pLightMapDropShadow = new CShaderProgramExtension(ProgramId("dslm"),
				PickName("lightmap_dropshadow.vsh", "vs_lightmap_dropshadow"), PickName("lightmap_dropshadow.fsh", "fs_lightmap_dropshadow"));
	}
	for (CShaderProgramExtension* pExtension : s_apLightMap)
		if (pExtension)
			pExtension->Create(-1, nullptr, nullptr);
	// Neither pointer can be null here: the block above sets both along with the flag, and
	// ReleasePrograms clears all three together.
	s_pDropShadow->Create(-1, nullptr, nullptr);
	s_pLightMapDropShadow->Create(-1, nullptr, nullptr);
}

void CShaderLightMap::ReleasePrograms() {
	for (CShaderProgramExtension*& pExtension : s_apLightMap)
		Destroy(pExtension);
	Destroy(s_pDropShadow);
	Destroy(s_pLightMapDropShadow);
	// If the flag stayed set, the next CreatePrograms would skip construction and call Create
	// through null drop-shadow pointers.
	s_bLightMapCreated = false;
}

void CShaderLightMap::RestoreStates(const SRenderCall& call) {
	CShader::RestoreStates(call);
	// BindProgram puts a projector's texture on unit 1, which would otherwise stay bound for later
	// draws.
	if (CRender* pRender = CRender::Get())
		pRender->BindTexture(1, nullptr);
}

// The projector in slot 0 decides. If it is a drop shadow, a second projector selects the combined
// program and its absence the plain drop-shadow one; otherwise uiIndex picks a light-map program.
// Slot 1 is looked at only after a drop shadow in slot 0, so a drop shadow placed in slot 1 alone
// has no effect.
int CShaderLightMap::BindProgram(UI32 uiIndex, const SRenderCall& call) {
	if (const ITextureProjector* pFirst = Projector(call, 0)) {
		if (pFirst->m_bDropShadow) {
			if (const ITextureProjector* pSecond = Projector(call, 1)) {
				// Textures are bound only after the program is, so a failed bind returns 0 with
				// the units unchanged.
				if (!BindExtension(s_pLightMapDropShadow))
					return 0;
				BindProjectorTexture(0, pFirst);
				BindProjectorTexture(1, pSecond);
				return 1;
			}
			if (!BindExtension(s_pDropShadow))
				return 0;
			BindProjectorTexture(0, pFirst);
			return 1;
		}
		if (uiIndex < MAX_PROGRAMS && s_apLightMap[uiIndex]) {
			BindExtension(s_apLightMap[uiIndex]);
			// The light map goes to unit 1, unlike the drop shadow above, which takes unit 0.
			BindProjectorTexture(1, pFirst);
			return 1;
		}
	}
	return CShader::BindProgram(uiIndex, call);
}

} // namespace vorn
