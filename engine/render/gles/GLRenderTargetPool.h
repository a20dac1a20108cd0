/*
 * GLRenderTargetPool.h: CGLRenderTargetPool, the GL device's store of the
 * render targets their owners have let go of. A new world asks for the
 * same targets the last one had (the scene, its shadows, fog, outlines and
 * blur levels), and fresh GL storage is zeroed by the driver on the main
 * thread, tens of megabytes at a world's first frame. A target asked for
 * with a description equal to an idle one's is that one, back as it was
 * made: its storage cleared to zero, its clear colours and selections
 * those of its description. A target idle for some seconds of frames
 * goes (the next world has come by then, or a screen without one, whose
 * memory should stay flat), and so do idle targets beyond a byte budget,
 * the longest idle first. Main thread, context current.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/render/RenderTarget.h"

namespace vorn {

class GLES20_RenderTarget;

class CGLRenderTargetPool {
public:
	// Idle targets are kept up to this many bytes of storage.
	static constexpr size_t IDLE_BUDGET = size_t(64) << 20;
	// Ten seconds at 60 frames: a loading page the player reads included.
	static constexpr UI32 MAX_IDLE_FRAMES = 600;

	CGLRenderTargetPool() {}
	~CGLRenderTargetPool() { Clear(); }
	CGLRenderTargetPool(const CGLRenderTargetPool&) = delete;
	CGLRenderTargetPool& operator=(const CGLRenderTargetPool&) = delete;

	// Cube maps and the view's framebuffer are never pooled.
	static bool IsPoolable(const SRenderTargetDesc& desc);
	static bool SameDesc(const SRenderTargetDesc& a, const SRenderTargetDesc& b);
	// The storage a target of the description holds, near enough.
	static size_t StorageBytes(const SRenderTargetDesc& desc);

	// An idle target of an equal description made as new; null when none is.
	TSmartPtr<IRenderTarget> Take(const SRenderTargetDesc& desc);
	// A target just made: it comes back here once its owners let it go.
	void Keep(const SRenderTargetDesc& desc, GLES20_RenderTarget* pTarget);
	// A frame begun: targets idle too long go.
	void Age();
	// Every idle target goes; those still held come back when let go.
	void DropIdle();
	// Every idle target goes; those still held stay with their owners.
	void Clear();

	UI32 GetCount() const { return m_aEntries.GetCount(); }
	UI32 GetIdleCount() const;

private:
	struct SEntry {
		SRenderTargetDesc m_Desc;
		TSmartPtr<IRenderTarget> m_spTarget;
		GLES20_RenderTarget* m_pGL = nullptr; // the same target
		UI32 m_uiIdleFrames = 0;
	};
	bool IsIdle(UI32 index) const;
	void Trim();

	// Oldest first: a target taken again moves to the end.
	TArray<SEntry> m_aEntries;
};

} // namespace vorn
