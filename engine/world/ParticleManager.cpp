/*
 * Turns definition nodes into blend settings and fills the buffers, sine table and material list
 * in one pass. A later Init starts over: the live count returns to zero and the materials are read
 * again. A failed index lock skips only the index fill, so IsInitialised tells just that Init ran
 * to its end.
 */
#include "engine/world/ParticleManager.h"

#include "engine/platform/EngineGameApp.h"

#include <cmath>
#include <cstdio>

namespace vorn {

CParticleMaterial::CParticleMaterial(const DBRef& node) : m_Node(node) {
	if (node.GetBool("additive", false))
		m_uiBlendKind = 2;
	else if (node.GetBool("alphaadd", false))
		m_uiBlendKind = 3;
	else if (node.GetBool("alphaadd2", false))
		m_uiBlendKind = 4;
	// Kinds 1 and 2 end with 0x12A0; kinds 3 and 4 keep 0x10A0.
	if (m_uiBlendKind <= 2)
		m_uiStateBits |= STATE_BLEND;
	m_uiLayerMask = UI32(node.GetI32("layermask", 1));
}

void CParticleManager::Init() {
	m_uiLive = 0;
	// Four corners and two triangles a particle, the indices written once.
	m_VertexBuffer.Create(VERTEX_FORMAT, MAX_PARTICLES * 4, 0, 6);
	m_IndexBuffer.Create(SIndexBuffer::INDEX_16, MAX_PARTICLES * 6, 0, 0);
	if (UI16* pIndices = static_cast<UI16*>(m_IndexBuffer.Lock(0, MAX_PARTICLES * 6))) {
		for (UI32 i = 0; i < MAX_PARTICLES; ++i) {
			const UI16 first = UI16(4 * i);
			// Particle 1 gets 4, 5, 6, 6, 5, 7; the pool's largest index, 5999, fits 16 bits.
			const UI16 quad[6] = {first, UI16(first + 1), UI16(first + 2), UI16(first + 2), UI16(first + 1),
								  UI16(first + 3)};
			for (UI32 k = 0; k < 6; ++k)
				pIndices[6 * i + k] = quad[k];
		}
		m_IndexBuffer.Unlock();
	}
	// The table steps through the engine's turn of 6.283, not 2 pi.
	for (UI32 k = 0; k < SIN_TABLE_SIZE; ++k)
		m_aSin[k] = Real(std::sin(Real(k) * 0.012271484f));
	m_aMaterials.RemoveAll();
	// With mat0, mat1 and mat3 defined, the gap at mat2 ends the loop after two materials.
	for (UI32 n = 0;; ++n) {
		char path[48];
		std::snprintf(path, sizeof(path), "particles.materials.mat%u", n);
		const DBRef node = CEngineGameApp::GetDBRef(path);
		if (!node.IsValid())
			break;
		m_aMaterials.Add(TSmartPtr<CParticleMaterial>(new CParticleMaterial(node)));
	}
	m_bInitialised = true;
}

} // namespace vorn
