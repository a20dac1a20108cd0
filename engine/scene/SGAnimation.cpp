/*
 * Keeps a list of named instances, each with a state, a clock and events, and addresses them by
 * the index AddInstance returns. Play, Pause, Stop and AddEvent go through GetInstance, so an
 * index out of range does nothing; Update then advances the clocks of playing instances only.
 */
#include "engine/scene/SGAnimation.h"

namespace vorn {

VORN_DEFINE_CLASS(CSGAnimation, CSGObject);

I32 CSGAnimation::AddInstance(const char* name) {
	SInstance instance;
	instance.m_strName = String(name);
	m_aInstances.Add(instance);
	return I32(m_aInstances.GetCount()) - 1;
}

I32 CSGAnimation::FindAnimation(const String& name) const {
	// Instances may share a name; the lowest index wins.
	for (UI32 i = 0; i < m_aInstances.GetCount(); ++i)
		if (m_aInstances[i].m_strName.Equals(name, true))
			return I32(i);
	return -1;
}

const CSGAnimation::SInstance* CSGAnimation::GetInstance(I32 index) const {
	return index >= 0 && UI32(index) < m_aInstances.GetCount() ? &m_aInstances[UI32(index)] : nullptr;
}

void CSGAnimation::Play(I32 index) {
	if (const SInstance* p = GetInstance(index))
		const_cast<SInstance*>(p)->m_eState = PLAYING;
}

void CSGAnimation::Pause(I32 index) {
	// The clock is kept, so a later Play carries on from the same time, where Stop rewinds to 0.
	if (const SInstance* p = GetInstance(index))
		const_cast<SInstance*>(p)->m_eState = PAUSED;
}

void CSGAnimation::Stop(I32 index) {
	if (const SInstance* p = GetInstance(index)) {
		SInstance* pInstance = const_cast<SInstance*>(p);
		pInstance->m_eState = STOPPED;
		pInstance->m_fTime = 0;
	}
}

void CSGAnimation::ResetAll() {
	for (UI32 i = 0; i < m_aInstances.GetCount(); ++i)
		Stop(I32(i));
}

void CSGAnimation::AddEvent(I32 index, const String& name, Real keyframe) {
	if (const SInstance* p = GetInstance(index)) {
		CAnimationEvent event;
		event.m_strName = name;
		event.m_fKeyframe = keyframe;
		const_cast<SInstance*>(p)->m_aEvents.Add(event);
	}
}

// One callback serves the whole node: a call for a second index replaces the first.
void CSGAnimation::SetInstanceCallback(I32 index, CRefObject* pObject, IAnimationCallbackInterface* pCallback) {
	(void)index;
	m_CallbackObject = pObject;
	m_pCallback = pCallback;
}

void CSGAnimation::Update(Real dt) {
	// Poses come with the animation players; the clock runs for events.
	for (UI32 i = 0; i < m_aInstances.GetCount(); ++i)
		if (m_aInstances[i].m_eState == PLAYING)
			m_aInstances[i].m_fTime += dt;
}

} // namespace vorn
