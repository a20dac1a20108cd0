/*
 * SGAnimation.h: CSGAnimation ("SGAN"), a node that plays keyframe clips on
 * the nodes below it. It owns its animation instances (AnimationInstance.h),
 * one track per animated property name, one track target per bound node and
 * property, and one node binding per animated node. Every update it fires
 * the instances' events, advances them, lets them add their weighted
 * samples, resolves each target into one value and writes "POSITION",
 * "ROTATION" and "SCALE" into the animated nodes' local transforms. Levels,
 * cutscenes and blend trees drive instances by index; out-of-range indices
 * are ignored. Tracks, targets and bindings only grow while instances bind;
 * ClearAnimations removes them. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/scene/anim/AnimationInstance.h"
#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

// One animated node: its targets by track index and its transform when it
// was bound.
struct SAnimNodeBinding {
	TWeakRef<CSGObject> m_Node;
	TArray<STrackTarget*, 3> m_aTargets;
	Matrix43 m_mRest = Matrix43::Identity();
};

struct SAnimTrack {
	// Compared exactly.
	String m_strName;
	UI32 m_uiFlags = 0;
	UI32 m_uiType = 0;
	TArray<STrackTarget*> m_aTargets;
};

// Root motion measured from clip channels; the node updates it after each
// pose and carries its delta entries across loop wraps.
class CAnimMotionTracker : public CRefObject {
public:
	struct SEntry {
		Vec3f m_vPrevious;
		// Added to the previous sample when the instance wraps.
		Vec3f m_vLoopDisplacement;
		CAnimationInstance* m_pInstance = nullptr;
		// Measures steps between samples rather than an absolute offset.
		bool m_bDelta = false;
		UI32 m_uiChannel = 0;
		UI32 m_uiTarget = 0;
		// The weight-set entry whose factor applies; negative for none.
		I32 m_iWeightSetEntry = -1;
	};
	Vec3f m_vMotion;
	Vec3f m_vPreviousSum;
	// The motion as a direction scaled by the distance travelled.
	bool m_bDirection = false;
	bool m_bSkip = false;
	TArray<SEntry> m_aEntries;
};

class CSGAnimation : public CSGNode {
	VORN_DECLARE_SERIALIZABLE(CSGAnimation)
public:
	static constexpr UI32 MAX_INSTANCES = 10000;
	static constexpr UI32 VERSION_AUTO_HIDE = 0x10034;

	CSGAnimation() {}
	explicit CSGAnimation(const char* name) : CSGNode(name) {}
	~CSGAnimation() override;

	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	// The "type" parameter, or "animation".
	const String& GetTypeName() const override;
	TSmartPtr<CSGObject> CreateNew() const override;
	// Instances are copied and rebound to this node's own children; motion
	// trackers are not copied.
	void CopyFrom(const CSGObject& other, bool bDeep) override;
	void Update(Real dt) override;
	// The node's own world transform from the identity, whatever its parent.
	void UpdateDirtyTransforms() override;
	virtual void ClearAnimations();

	// ASCII case ignored; -1 when none. A null name finds an instance whose
	// name has no text at all.
	I32 FindAnimation(const char* name) const;
	I32 FindAnimation(const String& name) const;
	UI32 GetInstanceCount() const { return m_aInstances.GetCount(); }
	CAnimationInstance* GetInstance(I32 index) const {
		return index >= 0 && UI32(index) < m_aInstances.GetCount() ? m_aInstances[UI32(index)] : nullptr;
	}
	void Play(I32 index);
	void Pause(I32 index);
	// Stopped and rewound.
	void Stop(I32 index);
	void ResetAll();
	Real SetFrame(I32 index, Real position);
	Real GetPosition(I32 index) const;
	bool IsPlaying(I32 index) const;
	bool IsAnyPlaying() const;
	void SetWeight(I32 index, Real weight);
	void SetTimeScale(I32 index, Real scale);
	Real GetTimeScale(I32 index) const;
	void SetPlayMode(I32 index, UI32 mode);
	void SetCallback(I32 index, IAnimationCallbackInterface* pCallback);
	bool AddEvent(I32 index, const String& name, Real frame);
	// Takes the instance (bound here) unless it is null or its name is used
	// exactly; false leaves the list unchanged and the caller owns it.
	bool AddAnimation(CAnimationInstance* pInstance);
	// Each instance of the other node copied into a new one added here.
	void AddAnimationSet(const CSGAnimation* pOther);
	// The target of a clip channel's target, made on first use; null when no
	// node below has the name or the type has no element.
	STrackTarget* BindTrack(const CAnimationData::SChannel& channel, const CAnimationData::STarget& target);
	// The instance wrapped round its loop.
	void OnLoopWrapped(CAnimationInstance* pInstance);
	void UpdateMotionTracker(CAnimMotionTracker& tracker);

	bool GetAutoHide() const { return m_bAutoHide; }
	void SetAutoHide(bool bAutoHide) { m_bAutoHide = bAutoHide; }
	I32 GetPositionTrack() const { return m_iPositionTrack; }
	I32 GetRotationTrack() const { return m_iRotationTrack; }
	I32 GetScaleTrack() const { return m_iScaleTrack; }
	UI32 GetTrackCount() const { return m_aTracks.GetCount(); }
	const SAnimTrack* GetTrack(UI32 index) const { return index < m_aTracks.GetCount() ? m_aTracks[index] : nullptr; }
	UI32 GetNodeBindingCount() const { return m_aNodeBindings.GetCount(); }
	TArray<TSmartPtr<CAnimMotionTracker>>& GetMotionTrackers() { return m_aMotionTrackers; }

private:
	void PoseNodes();

	TArray<CAnimationInstance*> m_aInstances;
	TArray<SAnimTrack*> m_aTracks;
	TArray<SAnimNodeBinding*> m_aNodeBindings;
	I32 m_iPositionTrack = -1;
	I32 m_iRotationTrack = -1;
	I32 m_iScaleTrack = -1;
	bool m_bAutoHide = false;
	TArray<TSmartPtr<CAnimMotionTracker>> m_aMotionTrackers;
};

} // namespace vorn
