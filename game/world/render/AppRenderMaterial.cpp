#include "game/world/render/AppRenderMaterial.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CAppRenderMaterial, CRenderMaterial, FourCC("GRMA"), 0, 0, "CAppRenderMaterial");
VORN_DEFINE_SERIALIZABLE(CAppRenderMaterialArray, CRenderMaterialArray, FourCC("GaRM"), 0, 0, "CAppRenderMaterialArray");

int CAppRenderMaterial::CopyFrom(const CRenderMaterial* pOther) {
	if (!CRenderMaterial::CopyFrom(pOther))
		return 0;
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
	delete[] static_cast<CAppRenderMaterial*>(m_pElements);
	m_pElements = nullptr;
	m_uiCount = 0;
	m_uiElementSize = 0;
}

void CAppRenderMaterialArray::Allocate(UI32 uiCount) {
	Clear();
	m_uiElementSize = RECORD_SIZE;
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

} // namespace vorn
