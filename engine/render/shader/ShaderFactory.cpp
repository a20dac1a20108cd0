// The engine's shader factory: the built-in shaders by id, the active
// factory and the blend-mode names of data-driven effects.

#include "engine/render/shader/ShaderFactory.h"

namespace vorn {

namespace {

// Hands out shaders held by value in the factory, chosen by id, and drives their programs through
// creation, reload and release. Get returns the installed factory or, when none is set, a default
// one constructed on first use. SetActive installs a factory and at once runs its InitShaders,
// which creates each shader's programs before registering its variables. The installed pointer is
// not owned, so the factory must outlive its time as the active one.
CShaderFactory* s_pActive = nullptr;

CShaderFactory& DefaultFactory() {
	static CShaderFactory s_Default;
	return s_Default;
}

bool EqualsIgnoreCase(const char* a, const char* b) {
	for (;; ++a, ++b) {
		char ca = *a, cb = *b;
		if (ca >= 'A' && ca <= 'Z')
			ca = char(ca - 'A' + 'a');
		if (cb >= 'A' && cb <= 'Z')
			cb = char(cb - 'A' + 'a');
		if (ca != cb)
			return false;
		// Reached only when both strings end together, so a prefix does not match:
		// "BLEND_ALPHAADD" differs from "BLEND_ALPHAADD2" at the final 2.
		if (!ca)
			return true;
	}
}

} // namespace

CShaderFactory::CShaderFactory() : m_Reskinnable(21) {}

const char* CShaderFactory::GetShaderName(int id) const {
	// Positions are the EShaderId values, so a new id must replace the entry at its own index.
	static const char* const s_apNames[SHADER_COUNT] = {"Default", "Reskinnable (Slot 0)", "INVALID", "INVALID", "INVALID",
		"INVALID", "INVALID", "INVALID", "INVALID", "Receive LightMap", "INVALID", "INVALID", "INVALID",
		"Depth only (DO NOT USE)", "Copy Shader. (Internal USAGE)", "GaussianBlur", "INVALID", "INVALID", "INVALID",
		"Clear Shader", "Default_Sat", "Default_Sat_2Layer", "CopyRect Shader. (Internal USAGE)", "GaussianBlur5x5"};
	// The unsigned cast turns a negative id into a huge one, so a single comparison rejects both
	// ends.
	return UI32(id) < UI32(SHADER_COUNT) ? s_apNames[id] : "INVALID";
}

CShader* CShaderFactory::GetShader(int id) {
	switch (id) {
	case SHADER_RESKINNABLE: return &m_Reskinnable;
	case SHADER_LIGHTMAP: return &m_LightMap;
	case SHADER_DEPTH: return &m_Depth;
	case SHADER_COPY: return &m_Copy;
	case SHADER_GAUSSIAN_BLUR: return &m_Blur;
	case SHADER_CLEAR: return &m_Clear;
	case SHADER_DEFAULT_SAT: return &m_Sat;
	case SHADER_DEFAULT_SAT_2LAYER: return &m_Sat2Layer;
	case SHADER_COPY_RECT: return &m_CopyRect;
	case SHADER_GAUSSIAN_BLUR_5X5: return &m_Blur5x5;
	default: return &m_Default;
	}
}

void CShaderFactory::InitShaders() {
	// Ids without a case in GetShader return m_Default, so with the built-in ids it is visited 14
	// times; its creation and registration must bear repeating.
	for (int id = 0; id < GetShaderCount(); ++id) {
		if (CShader* pShader = GetShader(id)) {
			pShader->CreatePrograms();
			pShader->RegisterVariables();
		}
	}
}

void CShaderFactory::ReloadShaders() {
	for (int id = 0; id < GetShaderCount(); ++id) {
		if (CShader* pShader = GetShader(id)) {
			// RegisterVariables is not called here, so setters that must survive a reload have to
			// be attached in CreatePrograms, as CShaderCopyRect does.
			pShader->ReleasePrograms();
			pShader->CreatePrograms();
		}
	}
}

void CShaderFactory::ReleaseShaders() {
	for (int id = 0; id < GetShaderCount(); ++id)
		if (CShader* pShader = GetShader(id))
			pShader->ReleasePrograms();
}

CShaderFactory* CShaderFactory::Get() { return s_pActive ? s_pActive : &DefaultFactory(); }

void CShaderFactory::SetActive(CShaderFactory* pFactory) {
	s_pActive = pFactory;
	Get()->InitShaders();
}

// Unlike SetActive(nullptr), this does not initialise the default factory's shaders.
void CShaderFactory::ResetActive() { s_pActive = nullptr; }

int CShaderFactory::ParseBlendMode(const char* name) {
	// The index is the returned blend type, so the order is fixed: "blend_add" gives 2.
	static const char* const s_apNames[] = {"BLEND_OPAQUE", "BLEND_BLEND", "BLEND_ADD", "BLEND_ALPHAADD", "BLEND_ALPHAADD2",
		"BLEND_MODULATE", "BLEND_INVMODULATE", "BLEND_MODULATEx2", "BLEND_REPLACE", "BLEND_MULTIPLY", "BLEND_MAXVALUE"};
	if (!name)
		return 1;
	for (int i = 0; i < int(sizeof(s_apNames) / sizeof(s_apNames[0])); ++i)
		if (EqualsIgnoreCase(name, s_apNames[i]))
			return i;
	return 1;
}

} // namespace vorn
