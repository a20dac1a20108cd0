#include "engine/world/particles/ParticleMaterial.h"

#include "engine/draw/DBDrawPlate.h"
#include "engine/render/TextureManager.h"
#include "engine/render/shader/ShaderFactory.h"

#include <cstring>

namespace vorn {

namespace {

CTexture* AsTexture(CRefObject* pObject) {
	return pObject && IsKindOf(pObject, &CTexture::s_ClassDesc) ? static_cast<CTexture*>(pObject) : nullptr;
}

// The texture of the plate node "plate_ref" names, else of the texture the
// "plate" link names; the object that holds it goes to the owner.
CTexture* FindTexture(const DBRef& node, TSmartPtr<CRefObject>& spOwner) {
	const String* pPlatePath = node.IsNull() ? nullptr : node.GetNode()->GetString("plate_ref", nullptr);
	if (pPlatePath && !pPlatePath->IsEmpty()) {
		const DBRef plate = node.ResolvePath(*pPlatePath);
		if (plate.IsValid() && IsKindOf(plate.Get(), &CDBDrawPlate::s_ClassDesc)) {
			CRefObject* pResource = plate.GetResource();
			if (pResource && IsKindOf(pResource, &CDrawPlate::s_ClassDesc)) {
				if (CTexture* pTexture = AsTexture(static_cast<CDrawPlate*>(pResource)->GetTexture())) {
					spOwner = pResource;
					return pTexture;
				}
			}
		}
	}
	const DBRef linked = node.FollowLink("plate", DBRef());
	if (CTexture* pTexture = AsTexture(linked.IsValid() ? linked.GetResource() : nullptr)) {
		spOwner = pTexture;
		return pTexture;
	}
	return nullptr;
}

// A four-character name is the shader id spelt by its bytes in memory order.
I32 ShaderIdFromName(const String* pName) {
	if (!pName || pName->GetLength() != 4)
		return -1;
	UI32 id = 0;
	std::memcpy(&id, pName->GetText(), 4);
	return I32(id);
}

} // namespace

CParticleMaterial::CParticleMaterial(const DBRef& node) : m_Node(node) {
	m_Call.m_uiFlags = STATE_BITS;
	// Each particle carries its colour in its vertices.
	m_Call.m_iColorMode = 0;
	m_Call.m_apTextures[0] = FindTexture(node, m_spTextureOwner);
	if (node.GetBool("additive", false)) {
		m_Call.m_uiBlendType = 2;
		m_Call.m_uiFlags |= STATE_BLEND;
	} else if (node.GetBool("alphaadd", false)) {
		m_Call.m_uiBlendType = 3;
	} else if (node.GetBool("alphaadd2", false)) {
		m_Call.m_uiBlendType = 4;
	} else {
		m_Call.m_uiBlendType = 1;
		m_Call.m_uiFlags |= STATE_BLEND;
	}
	m_uiLayerMask = UI32(node.GetI32("layermask", 1));
	const I32 named = ShaderIdFromName(node.IsNull() ? nullptr : node.GetNode()->GetString("shader", nullptr));
	CShaderFactory* pFactory = CShaderFactory::Get();
	if (named != -1 && std::strcmp(pFactory->GetShaderName(named), "INVALID") != 0)
		m_iShaderId = named;
	else
		m_iShaderId = node.GetBool("lightmap", false) ? SHADER_LIGHTMAP : SHADER_DEFAULT;
	m_Call.m_pShader = pFactory->GetShader(m_iShaderId);
	m_pShader = m_Call.m_pShader;
}

} // namespace vorn
