/*
 * SGAnimation.h: CSGAnimation, a scene node holding named animation
 * instances that scripts play, pause, stop and mark with events. The
 * instances' keyframes and poses come with the scene's animation players;
 * here a node keeps each instance's state and events so levels and
 * cutscenes can drive and ask them. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/scene/SGObject.h"

namespace vorn {

class CSGAnimation;

// An event placed on an instance's timeline.
struct CAnimationEvent {
	String m_strName;
	Real m_fKeyframe = 0;
};

// Told when an instance ends or passes one of its events.
class IAnimationCallbackInterface {
public:
	virtual ~IAnimationCallbackInterface() {}
	virtual void OnAnimationEnd(CSGAnimation* pNode, I32 instance) = 0;
	virtual void OnAnimationEvent(CSGAnimation* pNode, I32 instance, const CAnimationEvent& event) = 0;
};

class CSGAnimation : public CSGObject {
	VORN_DECLARE_CLASS()
public:
	enum EState { STOPPED = 0, PLAYING = 1, PAUSED = 2 };
	struct SInstance {
		String m_strName;
		EState m_eState = STOPPED;
		Real m_fTime = 0;
		TArray<CAnimationEvent> m_aEvents;
	};

	CSGAnimation() {}
	explicit CSGAnimation(const char* name) : CSGObject(name) {}

	I32 AddInstance(const char* name);
	// The instance's index (ASCII case ignored), -1 when there is none.
	I32 FindAnimation(const String& name) const;
	UI32 GetInstanceCount() const { return m_aInstances.GetCount(); }
	const SInstance* GetInstance(I32 index) const;

	void Play(I32 index);
	void Pause(I32 index);
	// Stopped and rewound.
	void Stop(I32 index);
	void ResetAll();
	void AddEvent(I32 index, const String& name, Real keyframe);
	// The callback is held weakly: a callback that died is not called.
	void SetInstanceCallback(I32 index, CRefObject* pObject, IAnimationCallbackInterface* pCallback);
	void Update(Real dt) override;

private:
	TArray<SInstance> m_aInstances;
	TWeakRef<CRefObject> m_CallbackObject;
	IAnimationCallbackInterface* m_pCallback = nullptr;
};

} // namespace vorn
