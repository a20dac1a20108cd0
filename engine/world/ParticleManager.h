/*
 * ParticleManager.h: CParticleManager, the engine's one particle system. The
 * engine application makes it after the audio manager and destroys it first
 * at shutdown; the start-up state prepares it once the particle plates are
 * loaded (Init): the vertex and index buffers that every particle material
 * draws from, sized for the whole pool, the sine table of the particles'
 * angles, and the materials of "particles.materials.mat0", "mat1", ... up to
 * the first missing one. The particles, emitters and drawing arrive with the
 * world's effects. Main thread only; Init needs the render device for its
 * buffers (without one they stay empty).
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/VertexBuffer.h"
#include "engine/world/collision/Collision.h"

namespace vorn {

// One particle material: its definition node and how it blends.
class CParticleMaterial : public CRefObject {
public:
	// Render-call state bits: every material sets 0x10A0; normal and
	// additive blending add 0x200.
	static constexpr UI32 STATE_BITS = 0x10A0;
	static constexpr UI32 STATE_BLEND = 0x200;

	explicit CParticleMaterial(const DBRef& node);

	const DBRef& GetNode() const { return m_Node; }
	// 1 normal, 2 "additive", 3 "alphaadd", 4 "alphaadd2" (the first true
	// flag in that order).
	UI32 GetBlendKind() const { return m_uiBlendKind; }
	UI32 GetStateBits() const { return m_uiStateBits; }
	UI32 GetLayerMask() const { return m_uiLayerMask; }

private:
	DBRef m_Node;
	UI32 m_uiBlendKind = 1;
	UI32 m_uiStateBits = STATE_BITS;
	UI32 m_uiLayerMask = 1;
};

class CParticleManager {
public:
	static constexpr UI32 MAX_PARTICLES = 1500;
	static constexpr UI32 SIN_TABLE_SIZE = 512;
	// Position, normal, colour and one texture coordinate: 36 bytes.
	static constexpr UI32 VERTEX_FORMAT = 0x2121;

	CParticleManager() = default;
	CParticleManager(const CParticleManager&) = delete;
	CParticleManager& operator=(const CParticleManager&) = delete;

	// The buffers, the sine table and the materials, made again on every call.
	void Init();

	// The sine and cosine of an angle in degrees, from the table.
	Real GetSin(Real fDegrees) const { return m_aSin[SinIndex(fDegrees)]; }
	Real GetCos(Real fDegrees) const { return m_aSin[(SinIndex(fDegrees) + SIN_TABLE_SIZE / 4) & (SIN_TABLE_SIZE - 1)]; }
	UI32 GetMaterialCount() const { return m_aMaterials.GetCount(); }
	CParticleMaterial* GetMaterial(UI32 uiIndex) const {
		return uiIndex < m_aMaterials.GetCount() ? m_aMaterials[uiIndex].Get() : nullptr;
	}
	const SVertexBuffer& GetVertexBuffer() const { return m_VertexBuffer; }
	const SIndexBuffer& GetIndexBuffer() const { return m_IndexBuffer; }
	UI32 GetLiveCount() const { return m_uiLive; }
	bool IsInitialised() const { return m_bInitialised; }
	// The world's collision system, linked weakly: the world owns it.
	void SetCollision(CCollision* pCollision) { m_Collision = pCollision; }
	CCollision* GetCollision() const { return m_Collision.Get(); }

private:
	static UI32 SinIndex(Real fDegrees) { return UI32(I32(fDegrees * 1.4222223f)) & (SIN_TABLE_SIZE - 1); }

	TArray<TSmartPtr<CParticleMaterial>> m_aMaterials;
	UI32 m_uiLive = 0;
	SVertexBuffer m_VertexBuffer;
	SIndexBuffer m_IndexBuffer;
	Real m_aSin[SIN_TABLE_SIZE] = {};
	bool m_bInitialised = false;
	TWeakRef<CCollision> m_Collision;
};

} // namespace vorn
