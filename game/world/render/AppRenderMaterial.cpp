/*
 * Adds a texture-coordinate scroll to render materials and carries it from the stream to the draw
 * call. Reading and writing put the speed and interval after the engine's fields, in the same
 * order on both sides; the offset and timer are run-time state and are not streamed here.
 * UpdateMaterial moves the offset inside the material, and SetupCall later copies it into the
 * call. Copying, reading, writing and setting up a call run the engine's part first and stop when
 * that fails.
 */
#include "game/world/render/AppRenderMaterial.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/render/RenderCall.h"
#include "game/world/GameWorldAppHost.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CAppRenderMaterial, CRenderMaterial, FourCC("GRMA"), 0, 0, "CAppRenderMaterial");
VORN_DEFINE_SERIALIZABLE(CAppRenderMaterialArray, CRenderMaterialArray, FourCC("GaRM"), 0, 0, "CAppRenderMaterialArray");

int CAppRenderMaterial::CopyFrom(const CRenderMaterial* pOther) {
	if (!CRenderMaterial::CopyFrom(pOther))
		return 0;
	// A plain engine material has no scroll fields to read, so the cast waits for this check;
	// copying from one leaves this material's scroll as it was.
	if (IsKindOf(pOther, &s_ClassDesc)) {
		const CAppRenderMaterial& other = *static_cast<const CAppRenderMaterial*>(pOther);
		m_afOffset[0] = other.m_afOffset[0];
		m_afOffset[1] = other.m_afOffset[1];
		m_fTimer = other.m_fTimer;
		m_afSpeed[0] = other.m_afSpeed[0];
		m_afSpeed[1] = other.m_afSpeed[1];
		m_fInterval = other.m_fInterval;
	}
	return 1;
}

// The engine array's destructor would free the elements as engine
// materials; they go here, as what they are.
CAppRenderMaterialArray::~CAppRenderMaterialArray() { Clear(); }

void CAppRenderMaterialArray::Clear() {
	// The cast gives delete[] the type the elements were made with. After a first call the pointer
	// is null, so a second Clear, as in Allocate and then the destructor, frees nothing.
	delete[] static_cast<CAppRenderMaterial*>(m_pElements);
	m_pElements = nullptr;
	m_uiCount = 0;
	m_uiElementSize = 0;
}

void CAppRenderMaterialArray::Allocate(UI32 uiCount) {
	Clear();
	m_uiElementSize = RECORD_SIZE;
	// The stride is the size of the game class: stepping by the smaller engine class would land
	// inside an element.
	m_uiStride = sizeof(CAppRenderMaterial);
	m_uiCount = uiCount;
	m_pElements = uiCount ? new CAppRenderMaterial[uiCount] : nullptr;
}

bool CAppRenderMaterialArray::ReadMaterial(CStreamReader& reader, CRenderMaterial& material) {
	if (!CRenderMaterialArray::ReadMaterial(reader, material))
		return false;
	CAppRenderMaterial& m = static_cast<CAppRenderMaterial&>(material);
	if (!reader.ReadReal(m.m_afSpeed[0]) || !reader.ReadReal(m.m_afSpeed[1]))
		return false;
	// For an older stream this is true without reading, and the interval keeps its value; in a
	// newly allocated element that is 0, which scrolls continuously.
	return reader.GetVersion() < VERSION_INTERVAL || reader.ReadReal(m.m_fInterval);
}

bool CAppRenderMaterialArray::WriteMaterial(CStreamWriter& writer, const CRenderMaterial& material) const {
	if (!CRenderMaterialArray::WriteMaterial(writer, material))
		return false;
	const CAppRenderMaterial& m = static_cast<const CAppRenderMaterial&>(material);
	if (!writer.WriteReal(m.m_afSpeed[0]) || !writer.WriteReal(m.m_afSpeed[1]))
		return false;
	// A stream of an older version has no interval to read back.
	return writer.GetVersion() < VERSION_INTERVAL || writer.WriteReal(m.m_fInterval);
}

void CAppRenderMaterialArray::UpdateMaterial(CRenderMaterial& material, float dt) {
	// Written as a negated comparison so that a NaN dt is turned away too.
	if (!(dt > 0.0f) || !(material.m_usFlags & APP_MATERIAL_SCROLL) || !IsKindOf(&material, &CAppRenderMaterial::s_ClassDesc))
		return;
	CAppRenderMaterial& m = static_cast<CAppRenderMaterial&>(material);
	if (m.m_fInterval > 0.0001f) {
		m.m_fTimer += dt;
		// With an interval of 0.5, a timer at 0.4 and dt 0.2, the timer reaches 0.6, one step is
		// taken and 0.1 stays. After a long frame the excess remains in the timer, and later
		// updates work it off one step each.
		if (m.m_fTimer >= m.m_fInterval) {
			m.m_fTimer -= m.m_fInterval;
			m.m_afOffset[0] += m.m_afSpeed[0];
			m.m_afOffset[1] += m.m_afSpeed[1];
		}
	} else {
		const IGameWorldAppHost* pHost = GetGameWorldAppHost();
		const float clock = pHost ? float(pHost->GetClock()) : 0.0f;
		// Computed from the clock rather than added up, so materials of equal speed stay in step
		// and frame times build up no error. Without a host the offset is 0.
		m.m_afOffset[0] = m.m_afSpeed[0] * clock;
		m.m_afOffset[1] = m.m_afSpeed[1] * clock;
	}
	// fmod keeps the sign: 2.5 becomes 0.5 and -2.5 becomes -0.5, while exactly 2 stays.
	for (float& offset : m.m_afOffset)
		if (std::fabs(offset) > 2.0f)
			offset = std::fmod(offset, 2.0f);
}

int CAppRenderMaterialArray::SetupCall(SRenderCall& call, CRenderMaterial& material, const SSGRenderContext* pContext) {
	if (!CRenderMaterialArray::SetupCall(call, material, pContext))
		return 0;
	if ((material.m_usFlags & APP_MATERIAL_SCROLL) && IsKindOf(&material, &CAppRenderMaterial::s_ClassDesc)) {
		const CAppRenderMaterial& m = static_cast<const CAppRenderMaterial&>(material);
		call.m_uiFlags |= APP_CALL_SCROLLED;
		call.m_afTranslateUV[0] = m.m_afOffset[0];
		call.m_afTranslateUV[1] = m.m_afOffset[1];
	} else {
		// Clearing is needed as well as setting, since a call that is set up again could still
		// hold the offset of another material.
		call.m_uiFlags &= ~APP_CALL_SCROLLED;
		call.m_afTranslateUV[0] = call.m_afTranslateUV[1] = 0.0f;
	}
	return 1;
}

} // namespace vorn
