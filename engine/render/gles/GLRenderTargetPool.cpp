/*
 * Keeps render targets for reuse, so that a request with an equal description gets an existing one
 * instead of new GL storage. Keep registers a target while its user still holds it; once the
 * pool's reference is the last, the entry counts as idle and Take may hand it out again. Trim
 * limits idle entries by estimated bytes and Age by frames unused, and neither touches a target in
 * use.
 */
#include "engine/render/gles/GLRenderTargetPool.h"

#include "engine/render/gles/GLES20_RenderTarget.h"

namespace vorn {

bool CGLRenderTargetPool::IsPoolable(const SRenderTargetDesc& desc) {
	return (desc.m_iType == 0 || desc.m_iType == 3 || desc.m_iType == 5) && desc.m_iWidth > 0 && desc.m_iHeight > 0;
}

// Exact match, floats included. All eight attachment slots count, even those past
// m_iColorAttachments, so leftovers in unused slots prevent reuse.
bool CGLRenderTargetPool::SameDesc(const SRenderTargetDesc& a, const SRenderTargetDesc& b) {
	if (a.m_iType != b.m_iType || a.m_uiFlags != b.m_uiFlags || a.m_iWidth != b.m_iWidth || a.m_iHeight != b.m_iHeight ||
		a.m_iSampleCount != b.m_iSampleCount || a.m_iColorAttachments != b.m_iColorAttachments)
		return false;
	for (UI32 i = 0; i < 8; ++i) {
		const SRenderTargetAttachmentDesc& x = a.m_aAttachments[i];
		const SRenderTargetAttachmentDesc& y = b.m_aAttachments[i];
		if (x.m_iFormat != y.m_iFormat || x.m_bFilter != y.m_bFilter || x.m_uiFlags != y.m_uiFlags ||
			x.m_colClear.r != y.m_colClear.r || x.m_colClear.g != y.m_colClear.g || x.m_colClear.b != y.m_colClear.b ||
			x.m_colClear.a != y.m_colClear.a)
			return false;
	}
	return true;
}

// An estimate at 4 bytes a pixel, ignoring format and sample count. Type 5 at 1024x1024 with three
// attachments and flag 0x80 gives 1048576 * 4 * (3 + 1) = 16777216 bytes. Either bit of 0xA0 adds
// one depth layer, and both together still add one.
size_t CGLRenderTargetPool::StorageBytes(const SRenderTargetDesc& desc) {
	const size_t pixels = size_t(desc.m_iWidth > 0 ? desc.m_iWidth : 0) * size_t(desc.m_iHeight > 0 ? desc.m_iHeight : 0);
	if (desc.m_iType == 3)
		return pixels * 4;
	const size_t colours = desc.m_iType == 5 && desc.m_iColorAttachments > 1 ? size_t(desc.m_iColorAttachments) : 1;
	return pixels * 4 * (colours + ((desc.m_uiFlags & 0xA0) ? 1 : 0));
}

// A count of 1 is the pool's own reference, so no user is left.
bool CGLRenderTargetPool::IsIdle(UI32 index) const { return m_aEntries[index].m_spTarget->GetRefCount() == 1; }

UI32 CGLRenderTargetPool::GetIdleCount() const {
	UI32 count = 0;
	for (UI32 i = 0; i < m_aEntries.GetCount(); ++i)
		count += IsIdle(i) ? 1 : 0;
	return count;
}

TSmartPtr<IRenderTarget> CGLRenderTargetPool::Take(const SRenderTargetDesc& desc) {
	if (!IsPoolable(desc))
		return TSmartPtr<IRenderTarget>();
	for (UI32 i = 0; i < m_aEntries.GetCount(); ++i) {
		if (!IsIdle(i) || !SameDesc(m_aEntries[i].m_Desc, desc))
			continue;
		// The copy holds a reference of its own, which keeps the target alive while its entry is
		// removed and added again at the end, where Trim looks first.
		SEntry entry = m_aEntries[i];
		entry.m_uiIdleFrames = 0;
		m_aEntries.RemoveAt(i);
		m_aEntries.Add(entry);
		entry.m_pGL->Recycle(desc);
		return entry.m_spTarget;
	}
	return TSmartPtr<IRenderTarget>();
}

// The caller should hold a reference during the call; otherwise the new entry is already idle and
// Trim may release it at once. Keep a target only once: two entries hold two references, so its
// count could not fall to 1 and it would never be idle.
void CGLRenderTargetPool::Keep(const SRenderTargetDesc& desc, GLES20_RenderTarget* pTarget) {
	if (!pTarget || !IsPoolable(desc))
		return;
	SEntry entry;
	entry.m_Desc = desc;
	entry.m_spTarget = pTarget;
	entry.m_pGL = pTarget;
	m_aEntries.Add(entry);
	Trim();
}

// Walks from the newest entry back. The sum also includes what it drops, so once the budget is
// passed, each idle entry further back goes too.
void CGLRenderTargetPool::Trim() {
	size_t idle = 0;
	for (UI32 i = m_aEntries.GetCount(); i-- > 0;) {
		if (!IsIdle(i))
			continue;
		idle += StorageBytes(m_aEntries[i].m_Desc);
		if (idle > IDLE_BUDGET)
			m_aEntries.RemoveAt(i);
	}
}

// Meant to run once a frame. An entry goes when its count of consecutive idle calls exceeds
// MAX_IDLE_FRAMES; a single call that finds it in use starts the count again.
void CGLRenderTargetPool::Age() {
	for (UI32 i = m_aEntries.GetCount(); i-- > 0;) {
		SEntry& entry = m_aEntries[i];
		if (!IsIdle(i))
			entry.m_uiIdleFrames = 0;
		else if (++entry.m_uiIdleFrames > MAX_IDLE_FRAMES)
			m_aEntries.RemoveAt(i);
	}
}

void CGLRenderTargetPool::DropIdle() {
	// Backwards, so removing an entry does not disturb the indices still to be visited.
	for (UI32 i = m_aEntries.GetCount(); i-- > 0;)
		if (IsIdle(i))
			m_aEntries.RemoveAt(i);
}

// Targets still held stay their owners' alone.
void CGLRenderTargetPool::Clear() { m_aEntries.RemoveAll(); }

} // namespace vorn
