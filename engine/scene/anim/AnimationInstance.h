/*
 * AnimationInstance.h: one clip (CAnimationData) playing inside an animated
 * node (CSGAnimation): play state and mode, direction, frame position,
 * weight, speed and time scale, the bindings from the clip's channels to
 * the node's track targets, and the events placed on its timeline. Every
 * frame the node has each instance fire its events, advance, set the
 * weights of its bindings and add its weighted samples into the targets.
 * Events reach the instance's callback and every listener of the one
 * animation-event handler (GetAnimationEventHandler; the world turns them
 * into world events). The node owns its instances; an instance's links to
 * its callback, weight set and owner are weak. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "engine/scene/anim/AnimationData.h"

namespace vorn {

class CMetaData;
class CSGAnimation;
class CAnimationInstance;
struct SAnimNodeBinding;

// An event on an instance's timeline.
struct CAnimationEvent {
	// Relative to the clip's first frame.
	Real m_fFrame = 0;
	String m_strName;
	// The scene node whose parameters placed the event, or null.
	CMetaData* m_pSource = nullptr;
	UI32 m_uiFired = 0;
	// The animated node whose instance fires the event, set as it fires
	// (null for an event raised by other means): worlds tell by it whether
	// the animation is theirs.
	CSGAnimation* m_pAnimation = nullptr;
	// The world recognises its own event objects here.
	TSmartPtr<CRefObject> m_spUserObject;
};

// Every fired event is raised here, after the instance's own callback.
TEventHandler<CAnimationEvent>& GetAnimationEventHandler();

// Told when an instance ends or passes one of its events; held weakly.
class IAnimationCallbackInterface : public CRefObject {
public:
	virtual void OnAnimationEnd(CAnimationInstance* pInstance) = 0;
	virtual void OnAnimationEvent(CAnimationEvent& event) = 0;
};

// What one bound node and property receives from the instances in one
// update (layer 0 and the second layer), and what the node makes of it.
struct STrackTarget {
	float m_afApplied[2] = {0, 0};
	float m_afRequested[2] = {0, 0};
	SAnimNodeBinding* m_pNodeBinding = nullptr;
	// The track's element type (CAnimationData::TYPE_...).
	UI32 m_uiType = 0;
	float m_aafValue[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
	float m_afResult[4] = {0, 0, 0, 0};
	float m_afRest[4] = {0, 0, 0, 0};

	void Clear();
};

// One clip channel target bound to a track target (null when nothing of
// that name could be bound).
struct SAnimBinding {
	STrackTarget* m_pTarget = nullptr;
	float m_fWeight = 0;
};

// Per-bone weighting of instances: entries with a factor, each naming, per
// instance index, the bindings of that instance it weights.
class IAnimationWeightSet : public CRefObject {
public:
	virtual UI32 GetEntryCount() const = 0;
	virtual float GetEntryFactor(UI32 entry) const = 0;
	virtual UI32 GetBindingCount(UI32 entry, UI32 instanceIndex) const = 0;
	virtual SAnimBinding* GetBinding(UI32 entry, UI32 instanceIndex, UI32 index) const = 0;
};

class CAnimationInstance : public IObject {
	VORN_DECLARE_CLASS()
public:
	// 0 stopped, 1 playing, 2 held (paused or at the end of a hold), 3 ended,
	// 4 applied without advancing.
	enum : UI32 { STATE_STOPPED = 0, STATE_PLAYING, STATE_HELD, STATE_ENDED, STATE_APPLIED };
	// Any other mode behaves as MODE_ONCE.
	enum : UI32 { MODE_LOOP = 0, MODE_ONCE, MODE_PING_PONG, MODE_HOLD };
	enum : UI32 {
		FLAG_AUTOPLAY = 0x01,
		FLAG_BACKWARDS = 0x02,
		// Plays only while the node is in view.
		FLAG_IN_VIEW = 0x04,
		FLAG_SECOND_LAYER = 0x08,
		// The clip's last frame repeats its first; kept in step with the mode
		// on reading.
		FLAG_LOOP_SEAM = 0x10,
	};
	static constexpr UI32 MAX_EVENTS = 1000;
	static constexpr UI32 VERSION_EVENTS = 0x10042;

	explicit CAnimationInstance(const char* name = nullptr);
	~CAnimationInstance() override;
	CAnimationInstance(const CAnimationInstance&) = delete;
	CAnimationInstance& operator=(const CAnimationInstance&) = delete;

	virtual void Update(Real dt);
	virtual void Apply();
	virtual void ApplyWeights(UI32 index);
	// After the node wrote its transforms.
	virtual void PostUpdate(Real dt) { (void)dt; }
	// Rebuilds the bindings and collects the events of the node's scene;
	// false without a clip.
	virtual bool Bind(CSGAnimation* pNode);
	virtual bool HasData() const { return m_spData != nullptr; }
	virtual void SetState(UI32 state) { m_uiState = state; }

	// The record inside the node's; reading binds to the node.
	bool Read(CStreamReader& reader, CSGAnimation* pNode);
	bool Write(CStreamWriter& writer) const;
	// Copies and rebinds to the node; an event of the same name and frame as
	// one already present is not added twice.
	void CopyFrom(const CAnimationInstance& source, CSGAnimation* pNode);
	void Rewind();
	// Clamped to the clip; the fraction set, or the clamped position when
	// nothing changed.
	Real SetFrame(Real position);
	Real GetPosition() const { return Real(m_iFrame) + m_fFraction; }
	void FireEvents(Real dt);
	// After every event of lower or equal frame.
	void AddEvent(const String& name, Real frame, CMetaData* pSource);
	void SetCallback(IAnimationCallbackInterface* pCallback) { m_Callback = pCallback; }
	void SetClip(CAnimationData* pData) { m_spData = pData; }
	// A 3-float channel at the current position, for motion trackers.
	Vec3f SampleVec3(UI32 target, UI32 channel) const;

	// The clip's frames less the repeated seam when not looping; 0 without
	// a clip.
	I32 GetFrameCount() const;
	bool IsBackwards() const { return (m_uiFlags & FLAG_BACKWARDS) != 0; }
	UI32 GetEventCount() const { return m_aEvents.GetCount(); }
	CAnimationEvent* GetEvent(UI32 index) const { return index < m_aEvents.GetCount() ? m_aEvents[index] : nullptr; }
	// The list for each clip channel, one binding per channel target.
	TArray<TArray<SAnimBinding>>& GetBindings() { return m_aBindings; }

	TWeakRef<IAnimationCallbackInterface> m_Callback;
	String m_strName;
	TSmartPtr<CAnimationData> m_spData;
	UI32 m_uiState = STATE_STOPPED;
	UI32 m_uiPlayMode = MODE_LOOP;
	UI32 m_uiFlags = 0;
	I32 m_iFrame = 0;
	Real m_fFraction = 0;
	Real m_fWeight = 1;
	// The direction comes from FLAG_BACKWARDS, not the sign.
	Real m_fSpeed = 1;
	// Set by blend trees; not stored.
	Real m_fTimeScale = 1;
	UI32 m_uiNextEvent = 0;
	TWeakRef<IAnimationWeightSet> m_WeightSet;
	TWeakRef<CSGAnimation> m_Owner;

protected:
	void End();
	void LoopWrapped();
	void Fire(CAnimationEvent& event);
	void ClearEvents();
	bool IsApplied() const {
		return m_uiState == STATE_PLAYING || m_uiState == STATE_HELD || m_uiState == STATE_APPLIED;
	}

	TArray<TArray<SAnimBinding>> m_aBindings;
	TArray<CAnimationEvent*> m_aEvents;
};

} // namespace vorn
