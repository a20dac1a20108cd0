/*
 * Drives a set of animation instances and turns their weighted samples into node transforms.
 * Binding an instance leads through BindTrack, which gives each pair of node and property a single
 * shared target with a rest value. Update then works in fixed stages: events and view-dependent
 * states, clearing, accumulation, resolving, posing, motion trackers and post-update. Each stage
 * relies on the one before, since a target can be resolved only when every instance has added its
 * share. CopyFrom and the stream methods rebuild or save the instances, while tracks and targets
 * themselves are not written.
 */
#include "engine/scene/anim/SGAnimation.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/text/Runtime.h"
#include "engine/scene/SGCamera.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CSGAnimation, CSGNode, FourCC("SGAN"), 0, 0, "CSGAnimation");

// Inside a destructor a virtual call resolves to this class, so an override of ClearAnimations in
// a derived class does not run here.
CSGAnimation::~CSGAnimation() { ClearAnimations(); }

void CSGAnimation::ClearAnimations() {
	// Bindings only point at targets; the tracks own them. Deleting the targets from both sides
	// would free them twice.
	for (SAnimNodeBinding* pBinding : m_aNodeBindings)
		delete pBinding;
	m_aNodeBindings.RemoveAll();
	for (SAnimTrack* pTrack : m_aTracks) {
		for (STrackTarget* pTarget : pTrack->m_aTargets)
			delete pTarget;
		delete pTrack;
	}
	m_aTracks.RemoveAll();
	for (CAnimationInstance* pInstance : m_aInstances)
		delete pInstance;
	m_aInstances.RemoveAll();
	// These are indices into m_aTracks, so they must not outlive its contents.
	m_iPositionTrack = m_iRotationTrack = m_iScaleTrack = -1;
}

const String& CSGAnimation::GetTypeName() const {
	static const String s_strAnimation("animation");
	const String& type = CSGNode::GetTypeName();
	return type.IsEmpty() ? s_strAnimation : type;
}

TSmartPtr<CSGObject> CSGAnimation::CreateNew() const { return MakeRef<CSGAnimation>(); }

// ---- the index operations ----------------------------------------------------------------

I32 CSGAnimation::FindAnimation(const char* name) const {
	for (UI32 i = 0; i < m_aInstances.GetCount(); ++i) {
		const String& own = m_aInstances[i]->m_strName;
		if (name ? (own.GetText() && StrICmp(own.GetText(), name) == 0) : !own.GetText())
			return I32(i);
	}
	return -1;
}

I32 CSGAnimation::FindAnimation(const String& name) const {
	for (UI32 i = 0; i < m_aInstances.GetCount(); ++i)
		if (m_aInstances[i]->m_strName.Equals(name, true))
			return I32(i);
	return -1;
}

void CSGAnimation::Play(I32 index) {
	if (CAnimationInstance* p = GetInstance(index))
		p->SetState(CAnimationInstance::STATE_PLAYING);
}

void CSGAnimation::Pause(I32 index) {
	if (CAnimationInstance* p = GetInstance(index))
		p->SetState(CAnimationInstance::STATE_HELD);
}

void CSGAnimation::Stop(I32 index) {
	if (CAnimationInstance* p = GetInstance(index)) {
		p->SetState(CAnimationInstance::STATE_STOPPED);
		p->Rewind();
	}
}

void CSGAnimation::ResetAll() {
	for (UI32 i = 0; i < m_aInstances.GetCount(); ++i)
		Stop(I32(i));
}

Real CSGAnimation::SetFrame(I32 index, Real position) {
	CAnimationInstance* p = GetInstance(index);
	// A missing instance hands the requested position back unchanged.
	return p ? p->SetFrame(position) : position;
}

Real CSGAnimation::GetPosition(I32 index) const {
	const CAnimationInstance* p = GetInstance(index);
	return p ? p->GetPosition() : 0;
}

bool CSGAnimation::IsPlaying(I32 index) const {
	const CAnimationInstance* p = GetInstance(index);
	return p && p->HasData() && p->m_uiState == CAnimationInstance::STATE_PLAYING;
}

bool CSGAnimation::IsAnyPlaying() const {
	// Unlike IsPlaying, this does not ask for clip data, so an instance that has none yet still
	// counts.
	for (const CAnimationInstance* p : m_aInstances)
		if (p->m_uiState == CAnimationInstance::STATE_PLAYING)
			return true;
	return false;
}

void CSGAnimation::SetWeight(I32 index, Real weight) {
	if (CAnimationInstance* p = GetInstance(index))
		p->m_fWeight = weight;
}

void CSGAnimation::SetTimeScale(I32 index, Real scale) {
	if (CAnimationInstance* p = GetInstance(index))
		p->m_fTimeScale = scale;
}

Real CSGAnimation::GetTimeScale(I32 index) const {
	const CAnimationInstance* p = GetInstance(index);
	return p ? p->m_fTimeScale : 0;
}

void CSGAnimation::SetPlayMode(I32 index, UI32 mode) {
	if (CAnimationInstance* p = GetInstance(index))
		p->m_uiPlayMode = mode;
}

void CSGAnimation::SetCallback(I32 index, IAnimationCallbackInterface* pCallback) {
	if (CAnimationInstance* p = GetInstance(index))
		p->SetCallback(pCallback);
}

bool CSGAnimation::AddEvent(I32 index, const String& name, Real frame) {
	CAnimationInstance* p = GetInstance(index);
	if (!p)
		return false;
	p->AddEvent(name, frame, nullptr);
	return true;
}

bool CSGAnimation::AddAnimation(CAnimationInstance* pInstance) {
	if (!pInstance)
		return false;
	// This test respects case while FindAnimation ignores it. "Walk" and "walk" can therefore both
	// be added, and a search for either finds whichever came first.
	for (const CAnimationInstance* p : m_aInstances)
		if (p->m_strName.Equals(pInstance->m_strName))
			return false;
	// Owner and binding are set only after the list has accepted the instance, so on false the
	// caller still holds one that this method has not touched.
	if (!m_aInstances.Add(pInstance))
		return false;
	pInstance->m_Owner = this;
	pInstance->Bind(this);
	return true;
}

void CSGAnimation::AddAnimationSet(const CSGAnimation* pOther) {
	if (!pOther || pOther == this)
		return;
	for (const CAnimationInstance* pSource : pOther->m_aInstances) {
		CAnimationInstance* pInstance = new CAnimationInstance();
		pInstance->CopyFrom(*pSource, this);
		// A clip whose name is already present here is refused, and the copy then still belongs to
		// this loop, which has to delete it.
		if (!AddAnimation(pInstance))
			delete pInstance;
	}
}

// ---- binding --------------------------------------------------------------------------------

STrackTarget* CSGAnimation::BindTrack(const CAnimationData::SChannel& channel, const CAnimationData::STarget& target) {
	I32 track = -1;
	for (UI32 i = 0; i < m_aTracks.GetCount() && track < 0; ++i)
		if (m_aTracks[i]->m_strName.Equals(channel.m_strName))
			track = I32(i);
	if (track < 0) {
		// The first channel to use a name fixes the flags and type of the track; later channels of
		// that name share them whatever their own say. The track stays in the list even if the
		// node search below fails.
		SAnimTrack* pTrack = new SAnimTrack;
		pTrack->m_strName = channel.m_strName;
		pTrack->m_uiFlags = channel.m_uiFlags;
		pTrack->m_uiType = channel.m_uiType;
		if (!m_aTracks.Add(pTrack)) {
			delete pTrack;
			return nullptr;
		}
		track = I32(m_aTracks.GetCount()) - 1;
		if (channel.m_strName.Equals(String("POSITION")))
			m_iPositionTrack = track;
		else if (channel.m_strName.Equals(String("ROTATION")))
			m_iRotationTrack = track;
		else if (channel.m_strName.Equals(String("SCALE")))
			m_iScaleTrack = track;
	}
	SAnimTrack& rTrack = *m_aTracks[UI32(track)];
	SAnimNodeBinding* pBinding = nullptr;
	for (SAnimNodeBinding* p : m_aNodeBindings) {
		// The node is held weakly, so a binding whose node has gone gives null and is passed over.
		CSGObject* pNode = p->m_Node.Get();
		if (pNode && pNode->GetName().Equals(target.m_strName)) {
			pBinding = p;
			break;
		}
	}
	if (!pBinding) {
		CSGObject* pNode = SG::Find(this, target.m_strName.GetText() ? target.m_strName.GetText() : "");
		if (!pNode)
			return nullptr;
		pBinding = new SAnimNodeBinding;
		pBinding->m_Node = pNode;
		// The rest transform is the local one at the moment of the first bind. PoseNodes starts
		// from it each time, so later changes to the node do not alter it.
		if (const CSpatial* pSpatial = pNode->GetSpatial())
			pBinding->m_mRest = pSpatial->GetTransform();
		if (!m_aNodeBindings.Add(pBinding)) {
			delete pBinding;
			return nullptr;
		}
	}
	// The list is padded with nulls so that a track index can be used directly as a position in
	// it. A node animated only by track 2 holds null, null, target.
	while (pBinding->m_aTargets.GetCount() <= UI32(track))
		if (!pBinding->m_aTargets.Add(nullptr))
			return nullptr;
	// Clips that animate the same property of the same node get the same target, which is how
	// their samples come to be blended.
	if (STrackTarget* pExisting = pBinding->m_aTargets[UI32(track)])
		return pExisting;
	if (rTrack.m_uiType > CAnimationData::TYPE_VEC4)
		return nullptr;
	STrackTarget* pTarget = new STrackTarget;
	pTarget->m_pNodeBinding = pBinding;
	pTarget->m_uiType = rTrack.m_uiType;
	CSGObject* pNode = pBinding->m_Node.Get();
	if (const CSpatial* pSpatial = pNode ? pNode->GetSpatial() : nullptr) {
		// The rest value fills whatever weight the clips leave over. Position is row 3 of the
		// matrix, scale is the length of each of the first three rows, and rotation is the
		// quaternion of those rows. Targets of other tracks keep their default rest value.
		const Matrix43& m = pSpatial->GetTransform();
		if (rTrack.m_uiType == CAnimationData::TYPE_VEC3 && I32(track) == m_iPositionTrack) {
			pTarget->m_afRest[0] = m(3, 0);
			pTarget->m_afRest[1] = m(3, 1);
			pTarget->m_afRest[2] = m(3, 2);
		} else if (rTrack.m_uiType == CAnimationData::TYPE_VEC3 && I32(track) == m_iScaleTrack) {
			for (int i = 0; i < 3; ++i)
				pTarget->m_afRest[i] = m.Row(i).Length();
		} else if (rTrack.m_uiType == CAnimationData::TYPE_QUAT && I32(track) == m_iRotationTrack) {
			Matrix33f r;
			for (int i = 0; i < 3; ++i)
				r.SetRow(i, m.Row(i));
			const Quatf q = QuaternionFromMatrix33(r);
			pTarget->m_afRest[0] = q.x;
			pTarget->m_afRest[1] = q.y;
			pTarget->m_afRest[2] = q.z;
			pTarget->m_afRest[3] = q.w;
		}
	}
	// The track becomes the owner first; the binding gets its pointer only after that has
	// succeeded, so it cannot be left pointing at a deleted target.
	if (!rTrack.m_aTargets.Add(pTarget)) {
		delete pTarget;
		return nullptr;
	}
	pBinding->m_aTargets[UI32(track)] = pTarget;
	return pTarget;
}

// ---- the update -----------------------------------------------------------------------------

namespace {

float Dot4(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

void Normalise4(float* v) {
	const float lengthSq = Dot4(v, v);
	// A zero or non-finite length leaves the value as it is instead of spreading a division by
	// zero.
	if (lengthSq > 0 && std::isfinite(lengthSq)) {
		const float s = 1.0f / std::sqrt(lengthSq);
		for (int i = 0; i < 4; ++i)
			v[i] *= s;
	}
}

// Adds w of the rest value, first turning the value to the rest's side.
void AddRestQuat(float* v, const float* rest, float w) {
	// A quaternion and its negative are the same rotation, but added together they cancel. With v
	// = (0, 0, 0, -0.5), rest = (0, 0, 0, 1) and w = 0.5 the sum would be zero; after the turn it
	// is (0, 0, 0, 1).
	if (Dot4(v, rest) < 0)
		for (int i = 0; i < 4; ++i)
			v[i] = -v[i];
	for (int i = 0; i < 4; ++i)
		v[i] += w * rest[i];
}

void ResolveLinear(STrackTarget& t, UI32 floats) {
	const float w0 = t.m_afRequested[0], a0 = t.m_afApplied[0];
	const float w1 = t.m_afRequested[1], a1 = t.m_afApplied[1];
	float* v0 = t.m_aafValue[0];
	float* v1 = t.m_aafValue[1];
	for (UI32 i = 0; i < floats; ++i) {
		// Weight that was requested but not applied is filled from the rest value, then the total
		// is brought to 1. With 0.6 requested, 0.4 applied, a sample of 10 and a rest of 2, the
		// value goes from 4 to 4.4 and then, with the missing 0.4, to 5.2. A total above 1 is
		// divided out instead.
		if (w0 - a0 > 0.0001f)
			v0[i] += (w0 - a0) * t.m_afRest[i];
		if (w0 < 1)
			v0[i] += (1 - w0) * t.m_afRest[i];
		else
			v0[i] /= w0;
		t.m_afResult[i] = v0[i];
		// The second layer is added on top of the first. It is scaled down when its weight exceeds
		// 1 but not filled up below 1, so a small weight stays a small offset.
		if (w1 > 0.0001f) {
			if (w1 - a1 > 0.0001f)
				v1[i] += (w1 - a1) * t.m_afRest[i];
			if (w1 > 1)
				v1[i] /= w1;
			t.m_afResult[i] = v0[i] + v1[i];
		}
	}
}

void ResolveQuat(STrackTarget& t) {
	const float w0 = t.m_afRequested[0], a0 = t.m_afApplied[0];
	const float w1 = t.m_afRequested[1], a1 = t.m_afApplied[1];
	float* v0 = t.m_aafValue[0];
	float* v1 = t.m_aafValue[1];
	if (w0 - a0 > 0.0001f)
		AddRestQuat(v0, t.m_afRest, w0 - a0);
	if (w0 < 1)
		AddRestQuat(v0, t.m_afRest, 1 - w0);
	// Normalising takes the place of the division by weight in ResolveLinear, because only the
	// direction of the four-part sum matters.
	Normalise4(v0);
	for (int i = 0; i < 4; ++i)
		t.m_afResult[i] = v0[i];
	if (w1 > 0.0001f) {
		if (w1 - a1 > 0.0001f)
			AddRestQuat(v1, t.m_afRest, w1 - a1);
		Normalise4(v1);
		// Rotations combine by multiplication, so the second layer is a product with the first
		// where ResolveLinear uses a sum.
		const Quatf q = QuaternionMultiply(Quatf(v0[0], v0[1], v0[2], v0[3]), Quatf(v1[0], v1[1], v1[2], v1[3]))
							.Normalised();
		t.m_afResult[0] = q.x;
		t.m_afResult[1] = q.y;
		t.m_afResult[2] = q.z;
		t.m_afResult[3] = q.w;
	}
}

} // namespace

void CSGAnimation::Update(Real dt) {
	CSGNode::Update(dt);
	// An auto-hiding node must go on while hidden, or the last step of this method could never
	// show it again.
	if (IsHidden() && !m_bAutoHide)
		return;
	bool bActive = false;
	const bool bInView = IsInView();
	for (CAnimationInstance* p : m_aInstances) {
		// This is the state before any SetState below. An in-view instance started in this pass
		// therefore does not itself make the pass active; it does so from the next update, if it
		// is still playing.
		const UI32 state = p->m_uiState;
		const bool bInViewPlay = (p->m_uiFlags & CAnimationInstance::FLAG_IN_VIEW) != 0;
		if (bInView) {
			if (state == CAnimationInstance::STATE_APPLIED)
				bActive = true;
			if (state == CAnimationInstance::STATE_ENDED || state == CAnimationInstance::STATE_APPLIED)
				continue;
			if (state == CAnimationInstance::STATE_PLAYING)
				bActive = true;
			if (bInViewPlay && state != CAnimationInstance::STATE_PLAYING)
				p->SetState(CAnimationInstance::STATE_PLAYING);
			if (bInViewPlay || p->m_uiState == CAnimationInstance::STATE_PLAYING)
				p->FireEvents(dt);
		} else {
			if (state == CAnimationInstance::STATE_ENDED || state == CAnimationInstance::STATE_APPLIED)
				continue;
			if (bInViewPlay && state != CAnimationInstance::STATE_STOPPED)
				p->SetState(CAnimationInstance::STATE_STOPPED);
			// The old state is tested on purpose of order: an instance that has just been stopped
			// for leaving the view still fires its events and keeps this last pass active.
			if (state == CAnimationInstance::STATE_PLAYING) {
				p->FireEvents(dt);
				bActive = true;
			}
		}
	}
	// One active instance is enough to evaluate all that are not stopped, so held and ended ones
	// go on contributing. With none active the nodes keep their last pose.
	if (bActive) {
		for (SAnimTrack* pTrack : m_aTracks)
			for (STrackTarget* pTarget : pTrack->m_aTargets)
				pTarget->Clear();
		for (UI32 i = 0; i < m_aInstances.GetCount(); ++i) {
			CAnimationInstance* p = m_aInstances[i];
			if (p->m_uiState == CAnimationInstance::STATE_STOPPED)
				continue;
			p->Update(dt);
			p->ApplyWeights(i);
			p->Apply();
		}
		for (SAnimTrack* pTrack : m_aTracks) {
			const UI32 type = pTrack->m_uiType;
			for (STrackTarget* pTarget : pTrack->m_aTargets) {
				// Only a quaternion track can be resolved spherically, and the linear branch
				// leaves quaternions out. A track that fits neither branch gets no new result
				// here.
				if (pTrack->m_uiFlags & CAnimationData::CHANNEL_SPHERICAL) {
					if (type == CAnimationData::TYPE_QUAT)
						ResolveQuat(*pTarget);
				} else if ((pTrack->m_uiFlags & CAnimationData::CHANNEL_LINEAR) && type >= CAnimationData::TYPE_FLOAT &&
					type <= CAnimationData::TYPE_VEC4 && type != CAnimationData::TYPE_QUAT) {
					ResolveLinear(*pTarget, CAnimationData::ElementFloats(type));
				}
			}
		}
		PoseNodes();
		for (CAnimMotionTracker* pTracker : m_aMotionTrackers)
			if (pTracker)
				UpdateMotionTracker(*pTracker);
		for (CAnimationInstance* p : m_aInstances)
			if (p->m_uiState != CAnimationInstance::STATE_STOPPED)
				p->PostUpdate(dt);
	}
	// The two values are equal when the node is hidden though active, or shown though idle; only
	// then is the flag changed.
	if (m_bAutoHide && IsHidden() == bActive)
		SetHidden(!bActive);
}

void CSGAnimation::PoseNodes() {
	for (SAnimNodeBinding* pBinding : m_aNodeBindings) {
		CSGObject* pNode = pBinding->m_Node.Get();
		CSpatial* pSpatial = pNode ? pNode->GetSpatial() : nullptr;
		if (!pSpatial)
			continue;
		// Starting from the rest transform each time keeps the scale multiplication from building
		// up from one update to the next.
		Matrix43 m = pBinding->m_mRest;
		for (UI32 i = 0; i < pBinding->m_aTargets.GetCount(); ++i) {
			const STrackTarget* pTarget = pBinding->m_aTargets[i];
			if (!pTarget)
				continue;
			const float* r = pTarget->m_afResult;
			if (I32(i) == m_iPositionTrack) {
				m.SetRow(3, Vec3f(r[0], r[1], r[2]));
			} else if (I32(i) == m_iRotationTrack) {
				const Matrix33f rotation = QuaternionToMatrix33(Quatf(r[0], r[1], r[2], r[3]));
				const bool bCamera = IsKindOf(pNode, &CSGCamera::s_ClassDesc);
				// For a camera the first and third rows are negated, a half turn about its own
				// second axis; negating two rows keeps the matrix a proper rotation.
				for (int row = 0; row < 3; ++row)
					m.SetRow(row, bCamera && row != 1 ? -rotation.Row(row) : rotation.Row(row));
			} else if (I32(i) == m_iScaleTrack) {
				for (int row = 0; row < 3; ++row)
					m.SetRow(row, m.Row(row) * r[row]);
			}
		}
		pSpatial->SetTransform(m);
	}
}

void CSGAnimation::UpdateMotionTracker(CAnimMotionTracker& tracker) {
	Vec3f motion, sum;
	float distance = 0;
	bool bAbsolute = false, bDelta = false;
	for (CAnimMotionTracker::SEntry& entry : tracker.m_aEntries) {
		CAnimationInstance* p = entry.m_pInstance;
		const bool bApplied = p &&
			(p->m_uiState == CAnimationInstance::STATE_PLAYING || p->m_uiState == CAnimationInstance::STATE_HELD ||
				p->m_uiState == CAnimationInstance::STATE_APPLIED);
		if (!bApplied) {
			// An instance that is not applied forgets its last sample, so the next step of a delta
			// entry is measured from zero.
			entry.m_vPrevious = Vec3f();
			continue;
		}
		float w = p->m_fWeight;
		if (IAnimationWeightSet* pSet = p->m_WeightSet.Get()) {
			// When a weight set is present, an entry without an index in it contributes nothing;
			// an index past its end gets a factor of 0.
			if (entry.m_iWeightSetEntry < 0)
				continue;
			w *= UI32(entry.m_iWeightSetEntry) < pSet->GetEntryCount() ? pSet->GetEntryFactor(UI32(entry.m_iWeightSetEntry))
																	  : 0.0f;
		}
		const Vec3f s = p->SampleVec3(entry.m_uiTarget, entry.m_uiChannel);
		if (entry.m_bDelta) {
			const Vec3f step = (s - entry.m_vPrevious) * w;
			entry.m_vPrevious = s;
			motion += step;
			distance += step.Length();
			bDelta = true;
		} else {
			sum += s * w;
			bAbsolute = true;
		}
	}
	if (bAbsolute) {
		// After an update with only delta entries the previous sum is zero, so the first absolute
		// sum would count as a jump. If it is 5, that step is left out, and a following sum of 5.5
		// gives a motion of 0.5.
		if (!tracker.m_bSkip) {
			motion += sum - tracker.m_vPreviousSum;
			distance += (sum - tracker.m_vPreviousSum).Length();
		}
		tracker.m_bSkip = false;
	} else {
		tracker.m_bSkip = bDelta;
	}
	tracker.m_vPreviousSum = sum;
	if (tracker.m_bDirection) {
		// The factor of 100 lets motions longer than 0.0001 pass the squared test below. The
		// direction is then given the travelled distance as its length: steps (1, 0, 0) and (0, 1,
		// 0) yield a diagonal of length 2, not 1.41.
		motion = motion * 100.0f;
		const float lengthSq = motion.LengthSq();
		motion = lengthSq > 0.0001f ? motion * (1.0f / std::sqrt(lengthSq)) : Vec3f();
		motion = motion * distance;
	}
	tracker.m_vMotion = motion;
}

void CSGAnimation::OnLoopWrapped(CAnimationInstance* pInstance) {
	const bool bBackwards = pInstance && pInstance->IsBackwards();
	for (CAnimMotionTracker* pTracker : m_aMotionTrackers)
		if (pTracker)
			for (CAnimMotionTracker::SEntry& entry : pTracker->m_aEntries)
				if (entry.m_bDelta && entry.m_pInstance == pInstance)
					entry.m_vPrevious = bBackwards ? entry.m_vPrevious - entry.m_vLoopDisplacement
												   : entry.m_vPrevious + entry.m_vLoopDisplacement;
}

void CSGAnimation::UpdateDirtyTransforms() {
	if (m_bDirty)
		UpdateTransformRoot(nullptr, 0);
}

// ---- copies and streams ----------------------------------------------------------------------

void CSGAnimation::CopyFrom(const CSGObject& other, bool bDeep) {
	CSGNode::CopyFrom(other, bDeep);
	// The self check matters because ClearAnimations would otherwise delete the very instances to
	// be copied. A source of another class has had its base part copied by now.
	if (&other == this || !IsKindOf(&other, &CSGAnimation::s_ClassDesc))
		return;
	const CSGAnimation& source = static_cast<const CSGAnimation&>(other);
	ClearAnimations();
	for (const CAnimationInstance* pSource : source.m_aInstances) {
		CAnimationInstance* pInstance = new CAnimationInstance("");
		pInstance->CopyFrom(*pSource, this);
		if (!m_aInstances.Add(pInstance))
			delete pInstance;
	}
	m_iPositionTrack = source.m_iPositionTrack;
	m_iRotationTrack = source.m_iRotationTrack;
	m_iScaleTrack = source.m_iScaleTrack;
	m_bAutoHide = source.m_bAutoHide;
}

namespace {

// A name (2 bytes), a clip slot (8), four words and three reals.
constexpr UI32 MIN_INSTANCE_BYTES = 2 + 8 + 16 + 12;

} // namespace

bool CSGAnimation::Read(CStreamReader& reader) {
	if (!CSGNode::Read(reader))
		return false;
	UI32 count = 0;
	// The count is checked against the bytes left before anything is allocated: at 38 bytes each,
	// 76 remaining bytes allow at most 2 instances.
	if (!reader.Read(&count, 4) || count > MAX_INSTANCES || count > reader.BytesLeft() / MIN_INSTANCE_BYTES)
		return false;
	for (UI32 i = 0; i < count; ++i) {
		CAnimationInstance* pInstance = new CAnimationInstance("");
		if (!pInstance->Read(reader, this) || !m_aInstances.Add(pInstance)) {
			delete pInstance;
			return false;
		}
	}
	// Older streams end before this byte, so the flag then keeps its current value.
	if (reader.GetVersion() >= VERSION_AUTO_HIDE) {
		byte autoHide = 0;
		if (!reader.Read(&autoHide, 1))
			return false;
		m_bAutoHide = autoHide != 0;
	}
	return true;
}

bool CSGAnimation::Write(CStreamWriter& writer) const {
	const UI32 count = m_aInstances.GetCount();
	if (!CSGNode::Write(writer) || !writer.Write(&count, 4))
		return false;
	for (const CAnimationInstance* pInstance : m_aInstances)
		if (!pInstance->Write(writer))
			return false;
	// The flag is written without a condition, after the instances, in the order Read expects.
	const byte autoHide = m_bAutoHide ? 1 : 0;
	return writer.Write(&autoHide, 1);
}

} // namespace vorn
