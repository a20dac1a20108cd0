/*
 * Turns database nodes into parts of the mixer's setup. Each constructor hands the node its keys,
 * each with a default and the address of the field that receives the value. CreateEffect later
 * reads those fields, allocates the matching effect, configures it for the given sample rate and
 * returns it. Reverb and filter definitions also report when Configure returns false.
 * RegisterAudioNodeKinds adds the creators of these kinds to the kind table.
 */
#include "engine/audio/DBAudioDefs.h"

#include "engine/audio/effects/DelayEffects.h"
#include "engine/audio/effects/FilterEffect.h"
#include "engine/audio/effects/ReverbEffect.h"
#include "engine/core/io/Log.h"
#include "engine/db/DBRef.h"

#include <cstdio>

namespace vorn {

// Each line names a class, its C++ base and its kind constant; the base given here has to agree
// with the class declaration.
VORN_DEFINE_DBNODE(CDBAudioOutputDef, CDBNode, dbkind::AudioOutputDef);
VORN_DEFINE_DBNODE(IDBAudioEffectDef, CDBNode, dbkind::AudioEffectBase);
VORN_DEFINE_DBNODE(CDBAudioEffectDef_SimpleDelay, IDBAudioEffectDef, dbkind::AudioEffectSimpleDelay);
VORN_DEFINE_DBNODE(CDBAudioEffectDef_MultiTap, IDBAudioEffectDef, dbkind::AudioEffectMultiTap);
VORN_DEFINE_DBNODE(CDBAudioEffectDef_Reverb, IDBAudioEffectDef, dbkind::AudioEffectReverb);
VORN_DEFINE_DBNODE(CDBAudioEffectDef_Filter, IDBAudioEffectDef, dbkind::AudioEffectFilter);

// ---- output -------------------------------------------------------------------------------

CDBAudioOutputDef::CDBAudioOutputDef() {
	for (UI32 i = 0; i < SEND_SLOTS; ++i) {
		// The longest key, "send_7_gain" with eight slots, takes 12 bytes with its terminator, so
		// 16 are enough.
		char key[16];
		std::snprintf(key, sizeof(key), "send_%u", i);
		m_afSendGain[i] = 0.0f;
		SetString(key, "", &m_astrSendName[i]);
		std::snprintf(key, sizeof(key), "send_%u_gain", i);
		// The last slot is the one that carries a plain bus to its target.
		SetReal(key, i == SEND_SLOTS - 1 ? 1.0f : 0.0f, &m_afSendGain[i]);
	}
}

// ---- effects ------------------------------------------------------------------------------

audio_soft::IAudioEffect* IDBAudioEffectDef::CreateEffect(UI32) { return nullptr; }

void IDBAudioEffectDef::ReportHeld() {
	if (m_bHeldReported)
		return;
	// The flag belongs to the node, so making the same effect again stays quiet while another
	// definition can still report its own values.
	m_bHeldReported = true;
	DebugPrint("audio: effect \"%s\" has values that would make it unstable; they are held at safe limits\n",
		GetName().GetText());
}

// The initialisers repeat the defaults given to SetReal and SetBool below; change both together.
CDBAudioEffectDef_SimpleDelay::CDBAudioEffectDef_SimpleDelay()
	: m_fDelayL(0.2f), m_fDelayR(0.3f), m_fGainL(0.2f), m_fGainR(0.2f), m_fFeedbackL(0.0f), m_fFeedbackR(0.0f),
	  m_bPingPong(false), m_fCutoff(1000.0f) {
	SetReal("delay_l", 0.2f, &m_fDelayL);
	SetReal("delay_r", 0.3f, &m_fDelayR);
	SetReal("gain_l", 0.2f, &m_fGainL);
	SetReal("gain_r", 0.2f, &m_fGainR);
	SetReal("feedback_l", 0.0f, &m_fFeedbackL);
	SetReal("feedback_r", 0.0f, &m_fFeedbackR);
	SetBool("ping_pong", false, &m_bPingPong);
	SetReal("cutoff", 1000.0f, &m_fCutoff);
}

audio_soft::IAudioEffect* CDBAudioEffectDef_SimpleDelay::CreateEffect(UI32 rate) {
	CAudioEffect_SimpleDelay* pEffect = new CAudioEffect_SimpleDelay();
	// The flag comes before the left and right pairs. The values after it are all plain Reals, so
	// a swapped pair would compile without complaint.
	pEffect->Configure(rate, m_bPingPong, m_fDelayL, m_fDelayR, m_fGainL, m_fGainR, m_fFeedbackL, m_fFeedbackR,
		m_fCutoff);
	return pEffect;
}

CDBAudioEffectDef_MultiTap::CDBAudioEffectDef_MultiTap() : m_fCutoff(1000.0f), m_fTimeScale(1.0f), m_fGainScale(1.0f) {
	SetReal("cutoff", 1000.0f, &m_fCutoff);
	SetReal("time_scale", 1.0f, &m_fTimeScale);
	SetReal("gain_scale", 1.0f, &m_fGainScale);
}

audio_soft::IAudioEffect* CDBAudioEffectDef_MultiTap::CreateEffect(UI32 rate) {
	CAudioEffect_MultiTap* pEffect = new CAudioEffect_MultiTap();
	pEffect->SetLowPass(m_fCutoff, rate);
	// Taps are read from the children on each call rather than kept in fields, so a new effect
	// follows the children as they are now.
	for (UI32 i = 0; i < GetNumChildren(); ++i) {
		const DBRef tap(GetChildAt(i));
		const Real delay = tap.GetReal("delay", 0.0f);
		const Real gainL = tap.GetReal("gain_l", 0.0f);
		const Real gainR = tap.GetReal("gain_r", 0.0f);
		// The test uses the gains before scaling: a tap needs one side above 0, and a child
		// without gain keys is skipped. With time_scale 2 and gain_scale 0.5, delay 0.1 and gains
		// 0.4 and 0 are added as 0.2, 0.2 and 0.
		if (gainL > 0.0f || gainR > 0.0f)
			pEffect->AddTap(rate, delay * m_fTimeScale, gainL * m_fGainScale, gainR * m_fGainScale);
	}
	return pEffect;
}

CDBAudioEffectDef_Reverb::CDBAudioEffectDef_Reverb()
	: m_fDecayTime(1.0f), m_fRoomSize(40.0f), m_fPreDelay(0.0f), m_fCutoff(2000.0f), m_fEarlyGain(1.0f),
	  m_fLateGain(1.0f) {
	SetReal("decay_time", 1.0f, &m_fDecayTime);
	SetReal("room_size", 40.0f, &m_fRoomSize);
	SetReal("pre_delay", 0.0f, &m_fPreDelay);
	SetReal("cutoff", 2000.0f, &m_fCutoff);
	SetReal("early_gain", 1.0f, &m_fEarlyGain);
	SetReal("late_gain", 1.0f, &m_fLateGain);
}

audio_soft::IAudioEffect* CDBAudioEffectDef_Reverb::CreateEffect(UI32 rate) {
	CAudioEffect_Reverb* pEffect = new CAudioEffect_Reverb();
	// False only leads to the report; the effect is returned either way, so callers still get a
	// working chain entry.
	if (!pEffect->Configure(rate, m_fDecayTime, m_fRoomSize, m_fPreDelay, m_fCutoff, m_fEarlyGain, m_fLateGain))
		ReportHeld();
	return pEffect;
}

CDBAudioEffectDef_Filter::CDBAudioEffectDef_Filter() : m_strType("lowpass"), m_fFreq(1000.0f), m_fQ(1.0f), m_fGain(1.0f) {
	SetString("type", "lowpass", &m_strType);
	SetReal("freq", 1000.0f, &m_fFreq);
	SetReal("q", 1.0f, &m_fQ);
	SetReal("gain", 1.0f, &m_fGain);
}

audio_soft::IAudioEffect* CDBAudioEffectDef_Filter::CreateEffect(UI32 rate) {
	CAudioEffect_Filter* pEffect = new CAudioEffect_Filter();
	// The type string goes to the effect as it stands; this node does not check it.
	if (!pEffect->Configure(rate, m_strType, m_fFreq, m_fQ, m_fGain))
		ReportHeld();
	return pEffect;
}

// A new effect kind needs its row here as well as its VORN_DEFINE_DBNODE line above.
void RegisterAudioNodeKinds(CDBKindTable& table) {
	table.Add(&CDBAudioOutputDef::s_Creator);
	table.Add(&IDBAudioEffectDef::s_Creator);
	table.Add(&CDBAudioEffectDef_SimpleDelay::s_Creator);
	table.Add(&CDBAudioEffectDef_MultiTap::s_Creator);
	table.Add(&CDBAudioEffectDef_Reverb::s_Creator);
	table.Add(&CDBAudioEffectDef_Filter::s_Creator);
}

} // namespace vorn
