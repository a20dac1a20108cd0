/*
 * MixBus.h: SMixBus, one output bus of the software mixer (bus 0 is
 * "master"), and IAudioEffect, the effect interface a bus runs. Voices mix
 * into a bus's 32-bit stereo buffer (a 16-bit sample at unity gain is the
 * sample times 256); each bus runs its effects, then adds itself into up to
 * eight buses of lower index through weighted sends.
 * The mixer owns the buses at fixed addresses. Send gains and targets are
 * set on the main thread while the audio thread renders, so they are atomic;
 * everything else of a bus belongs to the render under the bus lock.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"

#include <atomic>

namespace vorn::audio_soft {

class IAudioEffect : public CRefObject {
public:
	// The bus started receiving input again.
	virtual void OnActivate() {}
	// The bus went idle: the effect forgets its delay memory.
	virtual void OnDeactivate() {}
	// In place (pOut == pIn), interleaved stereo, at most 512 frames, on the
	// audio thread under the bus lock.
	virtual void Process(I32* pOut, const I32* pIn, UI32 frames) = 0;
	// Frames the effect keeps sounding after its input stopped.
	virtual I32 GetTailLength() const { return 0; }
};

struct SMixBus {
	static constexpr UI32 SEND_SLOTS = 8;

	struct SSend {
		std::atomic<SMixBus*> m_pTarget{nullptr};
		std::atomic<Real> m_fGain{0.0f};
	};

	SMixBus() {}
	~SMixBus() { Destroy(); }
	SMixBus(const SMixBus&) = delete;
	SMixBus& operator=(const SMixBus&) = delete;

	// A send targets a bus of lower index only, so every bus is mixed before
	// the buses it feeds. False for slot > 7 or a target of equal or higher
	// index; a null target clears the slot.
	bool SetSend(UI32 slot, SMixBus* pTarget, Real gain);
	Real GetSendGain(UI32 slot) const;
	bool SetSendGain(UI32 slot, Real gain);
	// Appends the effect (one reference) and recomputes the tail; false for null.
	bool AddEffect(IAudioEffect* pEffect);

	// Makes the bus empty and inactive with a zeroed buffer of frames x 2.
	bool Create(I32 index, const String& name, I32 frames);
	// Frees the buffer and effects; the slot may be created again.
	void Destroy();

	I32* m_pBuffer = nullptr;
	I32 m_iIndex = 0;
	I32 m_iFrames = 0;
	I32 m_iChannels = 2;
	String m_strName;
	I32 m_iTail = 0;
	I32 m_iHold = 0;
	bool m_bActive = false;
	TArray<TSmartPtr<IAudioEffect>> m_aEffects;
	SSend m_aSends[SEND_SLOTS];
};

} // namespace vorn::audio_soft
