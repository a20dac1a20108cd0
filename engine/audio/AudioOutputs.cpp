/*
 * Rebuilds the software mixer's bus graph from a database node. SetupAudioOutputs clears the old
 * buses and walks the node's children, and BuildOutput turns each output definition into a bus,
 * links its sends by name and appends the effects its own children create.
 */
#include "engine/audio/AudioOutputs.h"

#include "engine/audio/DBAudioDefs.h"
#include "engine/audio/mixer/AudioDeviceSoft.h"

#include <cstdio>

namespace vorn {

using audio_soft::CAudioDeviceSoft;
using audio_soft::SMixBus;

namespace {

void BuildOutput(CAudioDeviceSoft& mixer, const CDBAudioOutputDef& def) {
	SMixBus* pBus = mixer.AddBus(def.GetName());
	if (!pBus)
		return;
	for (UI32 slot = 0; slot < CDBAudioOutputDef::SEND_SLOTS; ++slot)
		pBus->SetSend(slot, mixer.FindBus(def.GetSendName(slot)), def.GetSendGain(slot));
	for (UI32 i = 0; i < def.GetNumChildren(); ++i) {
		CDBNode* pChild = def.GetChildAt(i);
		if (!IsKindOf(pChild, &IDBAudioEffectDef::s_ClassDesc))
			continue;
		// Effects are created for the mixer's current sample rate.
		audio_soft::IAudioEffect* pEffect = static_cast<IDBAudioEffectDef*>(pChild)->CreateEffect(mixer.GetSampleRate());
		if (pEffect)
			pBus->AddEffect(pEffect);
	}
}

} // namespace

void SetupAudioOutputs(const DBRef& outputs, UI32 spareCount) {
	CAudioDeviceSoft* pMixer = CAudioDeviceSoft::s_pInstance;
	if (!pMixer || outputs.IsNull())
		return;
	// The checks above come first, so a null reference leaves the existing buses in place.
	pMixer->RemoveBuses();
	const I32 count = outputs.GetChildCount();
	for (I32 i = 0; i < count; ++i) {
		const DBRef child = outputs.GetChild(i);
		if (IsKindOf(child.GetNode(), &CDBAudioOutputDef::s_ClassDesc))
			BuildOutput(*pMixer, *static_cast<const CDBAudioOutputDef*>(child.GetNode()));
	}
	// A spareCount of 2 adds "dynamic_0" and "dynamic_1".
	for (UI32 i = 0; i < spareCount; ++i) {
		char name[32];
		std::snprintf(name, sizeof(name), "%s%u", SPARE_BUS_PREFIX, i);
		pMixer->AddBus(String(name));
	}
}

} // namespace vorn
