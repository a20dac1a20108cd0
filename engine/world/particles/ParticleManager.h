/*
 * ParticleManager.h: CParticleManager, the engine's one particle system. It
 * owns a fixed pool of 1500 particles, the particle materials of
 * "particles.materials.mat0", "mat1", ... (up to the first missing one), one
 * dynamic vertex buffer and one index buffer that every material draws
 * from, and the list of live emitters (held uncounted: their owners keep
 * them). The engine application makes it after the audio manager and
 * destroys it first at shutdown; the start-up state prepares it (Init) once
 * the particle plates are loaded. Each frame the game world clears the
 * emitters' frame marks (BeginFrame), steps particles and emitters (Update)
 * and draws them with its camera (Render: one indexed draw per material).
 * Main thread only; Init needs the render device for its buffers (without
 * one they stay empty and nothing is drawn).
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Link.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/world/particles/Particle.h"
#include "engine/world/particles/ParticleEmitter.h"
#include "engine/world/particles/ParticleMaterial.h"

namespace vorn {

class CCollision;
class CSGCamera;
class CSGObject;
struct SSGRenderContext;

class CParticleManager {
public:
	static constexpr UI32 MAX_PARTICLES = 1500;
	static constexpr UI32 SIN_TABLE_SIZE = 512;
	// Position, normal, colour and one texture coordinate: 36 bytes.
	static constexpr UI32 VERTEX_FORMAT = 0x2121;
	static constexpr UI32 VERTEX_SIZE = 36;
	// Bit of Update's flags that leaves the particles where they are.
	static constexpr UI32 UPDATE_SKIP_PARTICLES = 0x1;

	// One quad corner as the vertex format lays it out.
	struct SVertex {
		Vec3f m_vPosition;
		Vec3f m_vNormal;
		UI32 m_uiColor;
		Real m_fU, m_fV;
	};
	static_assert(sizeof(SVertex) == VERTEX_SIZE, "the particle vertex is 36 bytes");

	// A particle that passed the cull, with its world position and depth.
	struct SVisible {
		SParticle* m_pParticle;
		Vec3f m_vPosition;
		Real m_fDepth;
	};

	CParticleManager();
	~CParticleManager();
	CParticleManager(const CParticleManager&) = delete;
	CParticleManager& operator=(const CParticleManager&) = delete;

	// The buffers, the sine table and the materials, made again on every call.
	void Init();
	// Unlinks every emitter (they live on with their owners), forgets every
	// particle and releases the materials and both buffers.
	void Clear();

	// Limits the pool to n (1 to 1500); particles beyond it are given up.
	void SetMaxParticles(UI32 n);
	UI32 GetMaxParticles() const { return m_nMaxParticles; }
	void BeginFrame();
	// Steps the particles (unless UPDATE_SKIP_PARTICLES) and runs the
	// emitters; nothing without a camera.
	void Update(UI32 uiFlags, Real dt);
	// BuildVertices, then DrawMaterials; the number of particles drawn.
	UI32 Render(const SSGRenderContext* pContext);
	// The visible particles written into the vertex buffer, back to front
	// per material; nothing without a camera.
	void BuildVertices();
	// One draw per material with particles written whose layer mask meets
	// the context's; the number of particles drawn.
	UI32 DrawMaterials(const SSGRenderContext* pContext);

	// The next pool slot, filled from the emitter's template; in a full pool
	// the oldest particle at the cursor is overwritten.
	SParticle* AllocParticle(CParticleEmitter* pEmitter);
	// A new emitter on the list, set up from the definition; null when the
	// reference names no node. The caller holds the only count.
	TSmartPtr<CParticleEmitter> AddEmitter(const DBRef& definition, CSGObject* pParent);
	// AddEmitter, then Restart.
	TSmartPtr<CParticleEmitter> CreateEmitter(const DBRef& definition, CSGObject* pParent);
	const TDoubleLinkList<CParticleEmitter>& GetEmitters() const { return m_Emitters; }

	// Bouncing particles ray-cast against it; null lets them bounce on the
	// plane of their offset. Held weakly.
	void SetCollision(CCollision* pCollision);
	void SetCamera(CSGCamera* pCamera);
	CSGCamera* GetCamera() const;
	// The camera's sphere test is joined by this one; nothing sets it in the
	// engine.
	void SetVisibility(IParticleVisibility* pVisibility) { m_pVisibility = pVisibility; }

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
	UI32 GetCursor() const { return m_uiCursor; }
	SParticle& GetParticle(UI32 i) { return m_aParticles[i < MAX_PARTICLES ? i : 0]; }
	const TArray<SVisible>& GetVisible() const { return m_aVisible; }
	TArray<Color4>& GetColorTable() { return m_aColorTable; }
	const TArray<Color4>& GetColorTable() const { return m_aColorTable; }
	bool IsInitialised() const { return m_bInitialised; }
	Real GetDemand() const { return m_fDemand; }
	Real GetEmittedRate() const { return m_fEmittedRate; }

	UI32 m_nMaxParticles = MAX_PARTICLES;
	Real m_fRateScale = 1.0f;
	// Written by the game world from its environment before Update.
	Vec3f m_vWind;

private:
	static UI32 SinIndex(Real fDegrees);
	// The particle gives up its counts with its emitter and material, and
	// the last build's quads go (DropQuads).
	void Forget(SParticle& particle);
	// The quads and the visible list a build made follow the pool of its
	// time: once a particle is given up they name the dead one or run past
	// what its material still holds, so until the next build nothing is drawn.
	void DropQuads();
	void StepParticle(SParticle& p, Real dt);
	void Bounce(SParticle& p, const Vec3f& oldPosition);
	void UpdateEmitters(Real dt);
	void UpdateEmitterBases(const Matrix43& camera);
	void WriteQuad(const SVisible& entry, const Matrix43& camera, SVertex* pVertices);

	TArray<SVisible> m_aVisible;
	// The frame's cull output in pool order and its sort keys (depth, then
	// the entry's place), kept so that no frame allocates.
	TArray<SVisible> m_aFound;
	TArray<UI64> m_aSortKeys;
	TArray<UI64> m_aSortScratch;
	TDoubleLinkList<CParticleEmitter> m_Emitters;
	TArray<TSmartPtr<CParticleMaterial>> m_aMaterials;
	// The materials hold the last build's quads.
	bool m_bQuadsBuilt = false;
	SParticle* m_aParticles;
	UI32 m_uiLive = 0;
	UI32 m_uiCursor = 0;
	Real m_fDemand = 0.0f;
	Real m_fEmittedRate = 0.0f;
	SVertexBuffer m_VertexBuffer;
	SIndexBuffer m_IndexBuffer;
	Real m_aSin[SIN_TABLE_SIZE] = {};
	TWeakRef<CSGCamera> m_Camera;
	IParticleVisibility* m_pVisibility = nullptr;
	TWeakRef<CCollision> m_Collision;
	TArray<Color4> m_aColorTable;
	bool m_bInitialised = false;
};

} // namespace vorn
