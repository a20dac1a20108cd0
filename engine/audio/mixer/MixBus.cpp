/*
 * Keeps a mixer bus's buffer, effect chain and sends. Create readies a slot and Destroy empties it
 * for reuse, while the send setters use relaxed atomics so that they can run during a render.
 */
#include "engine/audio/mixer/MixBus.h"

#include "engine/core/object/Memory.h"

namespace vorn::audio_soft {

bool SMixBus::SetSend(UI32 slot, SMixBus* pTarget, Real gain) {
	if (slot >= SEND_SLOTS || (pTarget && pTarget->m_iIndex >= m_iIndex))
		return false;
	// The gain goes first: a render that sees the new target mixes it with
	// the new gain rather than an older slot's.
	m_aSends[slot].m_fGain.store(gain, std::memory_order_relaxed);
	m_aSends[slot].m_pTarget.store(pTarget, std::memory_order_relaxed);
	return true;
}

Real SMixBus::GetSendGain(UI32 slot) const {
	return slot < SEND_SLOTS ? m_aSends[slot].m_fGain.load(std::memory_order_relaxed) : 0.0f;
}

// Leaves the target alone, so a level can change without rerouting the send.
bool SMixBus::SetSendGain(UI32 slot, Real gain) {
	if (slot >= SEND_SLOTS)
		return false;
	m_aSends[slot].m_fGain.store(gain, std::memory_order_relaxed);
	return true;
}

bool SMixBus::AddEffect(IAudioEffect* pEffect) {
	if (!pEffect)
		return false;
	m_aEffects.Add(TSmartPtr<IAudioEffect>(pEffect));
	I32 tail = 0;
	// Effects run in series, so their tails add up: 100 and 200 frames give 300.
	for (UI32 i = 0; i < m_aEffects.GetCount(); ++i)
		tail += m_aEffects[i]->GetTailLength();
	m_iTail = tail;
	return true;
}

bool SMixBus::Create(I32 index, const String& name, I32 frames) {
	// Releases whatever the slot held, so a repeated Create leaks nothing; if the allocation then
	// fails, the bus stays empty with a null buffer.
	Destroy();
	m_pBuffer = static_cast<I32*>(MemAlloc(size_t(frames) * 2 * sizeof(I32)));
	if (!m_pBuffer)
		return false;
	MemSet(m_pBuffer, 0, size_t(frames) * 2 * sizeof(I32));
	m_iIndex = index;
	m_iFrames = frames;
	m_iChannels = 2;
	m_strName = name;
	m_iTail = 0;
	m_iHold = 0;
	m_bActive = false;
	for (SSend& send : m_aSends) {
		send.m_pTarget.store(nullptr, std::memory_order_relaxed);
		send.m_fGain.store(0.0f, std::memory_order_relaxed);
	}
	return true;
}

// Can be called repeatedly. m_iIndex keeps its value.
void SMixBus::Destroy() {
	MemFree(m_pBuffer);
	m_pBuffer = nullptr;
	m_strName.Clear();
	while (m_aEffects.GetCount() > 0)
		m_aEffects.RemoveAt(m_aEffects.GetCount() - 1);
	for (SSend& send : m_aSends) {
		send.m_pTarget.store(nullptr, std::memory_order_relaxed);
		send.m_fGain.store(0.0f, std::memory_order_relaxed);
	}
	m_iTail = 0;
	m_iHold = 0;
	m_bActive = false;
}

} // namespace vorn::audio_soft
