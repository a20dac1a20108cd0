/*
 * DBAudioDefs.h: the database node kinds that describe the mixer's buses: an
 * output (one bus, its eight sends and, as children, its effect chain) and
 * the effect definitions, each of which makes its effect for a sample rate.
 * RegisterAudioNodeKinds hands them to the database's kind table (registered
 * in phase 2, after the value kinds); the engine application passes it to
 * SetDBKindRegistrations (DBKinds.h).
 * Nodes are reference counted and live in the database tree. Main thread only.
 */
#pragma once

#include "engine/audio/mixer/MixBus.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBNode.h"

namespace vorn {

class CDBAudioOutputDef : public CDBNode {
	VORN_DECLARE_DBNODE(CDBAudioOutputDef)
public:
	static constexpr UI32 SEND_SLOTS = audio_soft::SMixBus::SEND_SLOTS;

	CDBAudioOutputDef();
	const String& GetSendName(UI32 slot) const { return m_astrSendName[slot]; }
	Real GetSendGain(UI32 slot) const { return m_afSendGain[slot]; }

private:
	String m_astrSendName[SEND_SLOTS];
	Real m_afSendGain[SEND_SLOTS];
};

// The base of the effect definitions; a plain "audiofx_base" node describes no effect.
class IDBAudioEffectDef : public CDBNode {
	VORN_DECLARE_DBNODE(IDBAudioEffectDef)
public:
	// A new effect configured from the node for the mixer's rate, holding no
	// reference yet, or null.
	virtual audio_soft::IAudioEffect* CreateEffect(UI32 rate);

protected:
	// A definition whose values had to be held says so once, by name.
	void ReportHeld();

private:
	bool m_bHeldReported = false;
};

class CDBAudioEffectDef_SimpleDelay : public IDBAudioEffectDef {
	VORN_DECLARE_DBNODE(CDBAudioEffectDef_SimpleDelay)
public:
	CDBAudioEffectDef_SimpleDelay();
	audio_soft::IAudioEffect* CreateEffect(UI32 rate) override;

private:
	Real m_fDelayL, m_fDelayR, m_fGainL, m_fGainR, m_fFeedbackL, m_fFeedbackR;
	bool m_bPingPong;
	Real m_fCutoff;
};

// Its taps are its children: "delay", "gain_l" and "gain_r" of each.
class CDBAudioEffectDef_MultiTap : public IDBAudioEffectDef {
	VORN_DECLARE_DBNODE(CDBAudioEffectDef_MultiTap)
public:
	CDBAudioEffectDef_MultiTap();
	audio_soft::IAudioEffect* CreateEffect(UI32 rate) override;

private:
	Real m_fCutoff, m_fTimeScale, m_fGainScale;
};

class CDBAudioEffectDef_Reverb : public IDBAudioEffectDef {
	VORN_DECLARE_DBNODE(CDBAudioEffectDef_Reverb)
public:
	CDBAudioEffectDef_Reverb();
	audio_soft::IAudioEffect* CreateEffect(UI32 rate) override;

private:
	Real m_fDecayTime, m_fRoomSize, m_fPreDelay, m_fCutoff, m_fEarlyGain, m_fLateGain;
};

class CDBAudioEffectDef_Filter : public IDBAudioEffectDef {
	VORN_DECLARE_DBNODE(CDBAudioEffectDef_Filter)
public:
	CDBAudioEffectDef_Filter();
	audio_soft::IAudioEffect* CreateEffect(UI32 rate) override;

private:
	String m_strType;
	Real m_fFreq, m_fQ, m_fGain;
};

// Hands this library's rows of the database's kind table to the table.
void RegisterAudioNodeKinds(CDBKindTable& table);

} // namespace vorn
