/*
 * Plays one clip on behalf of a scene animation node: it keeps the position, fires the events
 * passed on the way and adds weighted samples to the node's tracks. Bind comes first, as it
 * resolves the clip's targets to tracks and collects events from marker nodes. Update then moves
 * the frame and fraction that FireEvents, Apply and SampleVec3 read. ApplyWeights has to precede
 * Apply, which uses the weight left in each binding. Read, Write and CopyFrom carry the same state
 * between streams and instances.
 */
#include "engine/scene/anim/AnimationInstance.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/anim/SGAnimation.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(CAnimationInstance, IObject);

// Built on the first call, so it can be used whatever order the program's static objects start in.
TEventHandler<CAnimationEvent>& GetAnimationEventHandler() {
	static TEventHandler<CAnimationEvent> s_Handler;
	return s_Handler;
}

// Samples are added on top of what a track holds, so it has to be cleared before a new round of
// blending. Zeroed values also keep the first quaternion of a round from being flipped in
// AddSample.
void STrackTarget::Clear() {
	m_afApplied[0] = m_afApplied[1] = 0;
	m_afRequested[0] = m_afRequested[1] = 0;
	for (int layer = 0; layer < 2; ++layer)
		for (int i = 0; i < 4; ++i)
			m_aafValue[layer][i] = 0;
}

CAnimationInstance::CAnimationInstance(const char* name) {
	if (name)
		m_strName = String(name);
}

CAnimationInstance::~CAnimationInstance() { ClearEvents(); }

// The array holds plain pointers that this instance owns, so they are deleted before the list is
// emptied.
void CAnimationInstance::ClearEvents() {
	for (CAnimationEvent* pEvent : m_aEvents)
		delete pEvent;
	m_aEvents.RemoveAll();
}

// With the seam flag the last frame stands for the first one again. Only a loop wants it; in the
// other modes a clip of 31 frames counts as 30.
I32 CAnimationInstance::GetFrameCount() const {
	if (!m_spData)
		return 0;
	const I32 count = I32(m_spData->m_uiFrameCount);
	return (m_uiFlags & FLAG_LOOP_SEAM) && m_uiPlayMode != MODE_LOOP ? count - 1 : count;
}

void CAnimationInstance::End() {
	if (IAnimationCallbackInterface* pCallback = m_Callback.Get())
		pCallback->OnAnimationEnd(this);
}

void CAnimationInstance::LoopWrapped() {
	if (CSGAnimation* pOwner = m_Owner.Get())
		pOwner->OnLoopWrapped(this);
}

void CAnimationInstance::Update(Real dt) {
	// Without a clip there is no length to play, so the cycle counts as over at once and the mode
	// decides what follows.
	if (!m_spData) {
		if (m_uiPlayMode == MODE_HOLD) {
			m_uiState = STATE_HELD;
			End();
		} else if (m_uiPlayMode == MODE_PING_PONG) {
			m_uiFlags ^= FLAG_BACKWARDS;
		} else if (m_uiPlayMode == MODE_LOOP) {
			LoopWrapped();
		} else {
			m_fFraction = 0;
			m_uiNextEvent = 0;
			m_uiState = STATE_ENDED;
			End();
		}
		return;
	}
	const UI32 count = m_spData->m_uiFrameCount;
	// Two frames with a seam are one pose shown twice, so there is nothing to move between.
	if (m_spData->m_fRate == 0 || m_uiState != STATE_PLAYING || count <= 1 ||
		(count == 2 && (m_uiFlags & FLAG_LOOP_SEAM)))
		return;
	m_fFraction += m_spData->m_fRate * (dt * (m_fSpeed * m_fTimeScale));
	// A speed or time scale from a stream may be anything: a position that
	// is not a number starts the frame over.
	if (!std::isfinite(m_fFraction))
		m_fFraction = 0;
	// At 30 frames per second and normal speed, a step of 0.05 s adds 1.5: one whole frame to walk
	// and 0.5 left as the fraction.
	const Real whole = std::trunc(m_fFraction);
	if (whole < 1)
		return;
	m_fFraction -= whole;
	const I32 n = GetFrameCount();
	const I32 last = n - 1;
	if (last < 1)
		return;
	// Whole cycles of a loop or a ping-pong end where they began: fold them
	// away so that a huge step takes at most one cycle.
	double steps = whole;
	// For 11 frames, last is 10, so a loop repeats after 10 steps and a ping-pong after 20. The
	// other modes have no period.
	const double period = m_uiPlayMode == MODE_LOOP ? last : (m_uiPlayMode == MODE_PING_PONG ? 2.0 * last : 0);
	// Taking one off before the remainder and adding it after keeps the result between 1 and the
	// period: 25 loop steps become 5, and 20 become 10 rather than 0, so the wrap still happens.
	// Without a period, n + 1 steps are enough to reach the end from any frame of the clip.
	if (period > 0 && steps > period)
		steps = std::fmod(steps - 1, period) + 1;
	else if (period == 0 && steps > double(n) + 1)
		steps = double(n) + 1;
	for (I64 k = I64(steps); k > 0; --k) {
		if (!(m_uiFlags & FLAG_BACKWARDS)) {
			// Forwards the frame stays below last, because sampling also needs the frame after it.
			if (++m_iFrame < last)
				continue;
			if (m_uiPlayMode == MODE_LOOP) {
				// The last frame equals frame 0 in a loop, so arriving at it is already the start
				// of the next cycle.
				m_iFrame -= last;
				m_uiNextEvent = 0;
				LoopWrapped();
			} else if (m_uiPlayMode == MODE_PING_PONG) {
				m_iFrame = 2 * last - m_iFrame;
				m_uiFlags |= FLAG_BACKWARDS;
				// The event cursor counts from the end where play starts, so each turn or wrap
				// sets it back to 0.
				m_uiNextEvent = 0;
			} else if (m_uiPlayMode == MODE_HOLD) {
				// The held pose is reached through the last pair of frames: with 11 frames, frame
				// 9 and fraction 0.999 lie just short of frame 10.
				m_iFrame = n - 2 > 0 ? n - 2 : 0;
				m_fFraction = 0.999f;
				m_uiState = STATE_HELD;
				End();
				return;
			} else {
				// An instance that has ended goes back to its starting position, ready to be
				// played again.
				m_iFrame = 0;
				m_fFraction = 0;
				m_uiNextEvent = 0;
				m_uiState = STATE_ENDED;
				End();
				return;
			}
		} else {
			// Backwards the neighbour is the frame before, so frame 0 is the turning point.
			if (--m_iFrame > 0)
				continue;
			if (m_uiPlayMode == MODE_LOOP) {
				m_iFrame += last;
				m_uiNextEvent = 0;
				LoopWrapped();
			} else if (m_uiPlayMode == MODE_PING_PONG) {
				m_iFrame = -m_iFrame;
				m_uiFlags &= ~FLAG_BACKWARDS;
				m_uiNextEvent = 0;
			} else if (m_uiPlayMode == MODE_HOLD) {
				// The fraction runs towards frame 0 here, so frame 1 with 0.999 is position 0.001.
				m_iFrame = 1;
				m_fFraction = 0.999f;
				m_uiState = STATE_HELD;
				End();
				return;
			} else {
				m_iFrame = last;
				m_fFraction = 0;
				m_uiNextEvent = 0;
				m_uiState = STATE_ENDED;
				End();
				return;
			}
		}
	}
}

// The instance's own callback hears of the event before the global handler. The count rises last,
// so both see how often the event fired earlier.
void CAnimationInstance::Fire(CAnimationEvent& event) {
	event.m_pAnimation = m_Owner.Get();
	if (IAnimationCallbackInterface* pCallback = m_Callback.Get())
		pCallback->OnAnimationEvent(event);
	GetAnimationEventHandler().Raise(event);
	++event.m_uiFired;
}

void CAnimationInstance::FireEvents(Real dt) {
	const UI32 count = m_aEvents.GetCount();
	if (count == 0 || !m_spData)
		return;
	// The look-ahead leaves the time scale out.
	const Real p = m_fFraction + (m_fSpeed * dt) * m_spData->m_fRate;
	if (!(m_uiFlags & FLAG_BACKWARDS)) {
		// From frame 4 and fraction 0.5, a look-ahead of 3 frames gives 7.5: waiting events at 5
		// and 7 fire, one at exactly 7.5 does not yet.
		const Real position = Real(m_iFrame) + p;
		while (m_uiNextEvent < m_aEvents.GetCount()) {
			CAnimationEvent* pEvent = m_aEvents[m_uiNextEvent];
			if (!(pEvent->m_fFrame < position))
				break;
			// The cursor moves on before the call, so a nested FireEvents does not meet the same
			// event again.
			++m_uiNextEvent;
			Fire(*pEvent);
		}
	} else {
		// The fraction counts downwards here: frame 4 with p = 3.5 looks ahead to 0.5.
		const Real position = Real(m_iFrame) - p;
		while (m_uiNextEvent < m_aEvents.GetCount()) {
			// The list is sorted by rising frame, so backwards the cursor counts from its end; 0
			// is the last event.
			CAnimationEvent* pEvent = m_aEvents[m_aEvents.GetCount() - m_uiNextEvent - 1];
			if (!(pEvent->m_fFrame > position))
				break;
			++m_uiNextEvent;
			Fire(*pEvent);
		}
	}
}

// Gives each binding its weight for Apply and adds the same amount to the track's request for this
// layer. The index is passed on to the weight set to pick out this instance's bindings.
void CAnimationInstance::ApplyWeights(UI32 index) {
	if (!IsApplied() || !m_Owner.Get())
		return;
	const int layer = (m_uiFlags & FLAG_SECOND_LAYER) ? 1 : 0;
	IAnimationWeightSet* pSet = m_WeightSet.Get();
	if (!pSet) {
		for (TArray<SAnimBinding>& list : m_aBindings)
			for (SAnimBinding& binding : list)
				if (binding.m_pTarget) {
					binding.m_fWeight = m_fWeight;
					binding.m_pTarget->m_afRequested[layer] += m_fWeight;
				}
		return;
	}
	// Bindings that the set does not list must end up without influence, so all start from zero.
	for (TArray<SAnimBinding>& list : m_aBindings)
		for (SAnimBinding& binding : list)
			binding.m_fWeight = 0;
	for (UI32 e = 0; e < pSet->GetEntryCount(); ++e) {
		// An entry factor of 0.5 on an instance of weight 0.8 gives its bindings 0.4.
		const float factor = pSet->GetEntryFactor(e) * m_fWeight;
		for (UI32 b = 0; b < pSet->GetBindingCount(e, index); ++b)
			if (SAnimBinding* pBinding = pSet->GetBinding(e, index, b)) {
				pBinding->m_fWeight = factor;
				if (pBinding->m_pTarget)
					pBinding->m_pTarget->m_afRequested[layer] += factor;
			}
	}
}

namespace {

// Adds a weighted sample and records the weight; the sum is not divided here. Values 2 at weight
// 0.25 and 6 at 0.75 leave 5 with an applied weight of 1.
void AddSample(STrackTarget& target, int layer, UI32 floats, const float* s, float w) {
	float* v = target.m_aafValue[layer];
	if (target.m_uiType == CAnimationData::TYPE_QUAT && floats == 4) {
		// A quaternion and its negative are the same rotation. Turning the sum to the sample's
		// side keeps the two from cancelling out.
		if (v[0] * s[0] + v[1] * s[1] + v[2] * s[2] + v[3] * s[3] < 0)
			for (int i = 0; i < 4; ++i)
				v[i] = -v[i];
	}
	for (UI32 i = 0; i < floats; ++i)
		v[i] += w * s[i];
	target.m_afApplied[layer] += w;
}

} // namespace

void CAnimationInstance::Apply() {
	if (!m_spData || m_spData->m_fRate == 0 || !IsApplied() || m_spData->m_uiFrameCount == 0)
		return;
	const CAnimationData& data = *m_spData;
	const int layer = (m_uiFlags & FLAG_SECOND_LAYER) ? 1 : 0;
	const bool bSingle = data.m_uiFrameCount <= 1 || (data.m_uiFrameCount == 2 && (m_uiFlags & FLAG_LOOP_SEAM));
	// The fraction is measured in the direction of play, so the second key lies on that side too.
	const I32 d = (m_uiFlags & FLAG_BACKWARDS) ? -1 : 1;
	// Bind can stop early when storage runs out, which leaves fewer binding lists than channels.
	const UI32 channels = data.m_aChannels.GetCount() < m_aBindings.GetCount() ? data.m_aChannels.GetCount()
																			  : m_aBindings.GetCount();
	for (UI32 c = 0; c < channels; ++c) {
		const CAnimationData::SChannel& channel = data.m_aChannels[c];
		const UI32 type = channel.m_uiType;
		if (type < CAnimationData::TYPE_FLOAT || type > CAnimationData::TYPE_VEC4)
			continue;
		// Between two frames a quaternion needs the spherical flag and any other type the linear
		// one; a channel without the matching flag is left out. A single pose is not interpolated,
		// so its flags do not matter.
		if (!bSingle) {
			if (channel.m_uiFlags & CAnimationData::CHANNEL_SPHERICAL) {
				if (type != CAnimationData::TYPE_QUAT)
					continue;
			} else if (!(channel.m_uiFlags & CAnimationData::CHANNEL_LINEAR) || type == CAnimationData::TYPE_QUAT) {
				continue;
			}
		}
		TArray<SAnimBinding>& list = m_aBindings[c];
		for (UI32 t = 0; t < list.GetCount(); ++t) {
			SAnimBinding& binding = list[t];
			if (!binding.m_pTarget || binding.m_fWeight < 0.0001f)
				continue;
			float sample[4] = {0, 0, 0, 0};
			data.Sample(channel, t, m_iFrame, d, m_fFraction, bSingle, sample);
			// Only the floats that both sides have are added: a four-float channel on a
			// three-float track gives three.
			const UI32 floats = CAnimationData::ElementFloats(type);
			const UI32 targetFloats = CAnimationData::ElementFloats(binding.m_pTarget->m_uiType);
			AddSample(*binding.m_pTarget, layer, floats < targetFloats ? floats : targetFloats, sample,
				binding.m_fWeight);
		}
	}
}

// Builds one list per channel and one entry per target, in the clip's order. Apply looks bindings
// up by those same indices, so nothing may be left out or reordered.
bool CAnimationInstance::Bind(CSGAnimation* pNode) {
	m_aBindings.RemoveAll();
	if (!m_spData || !pNode)
		return false;
	const CAnimationData& data = *m_spData;
	for (const CAnimationData::SChannel& channel : data.m_aChannels) {
		TArray<SAnimBinding>* pList = m_aBindings.Emplace();
		if (!pList)
			return false;
		for (const CAnimationData::STarget& target : channel.m_aTargets) {
			// The entry is added even if no track was found; the null target keeps the later ones
			// at their index.
			SAnimBinding binding;
			binding.m_pTarget = pNode->BindTrack(channel, target);
			pList->Add(binding);
		}
	}
	// Events placed by marker nodes of the scene, depth first.
	struct SCollect {
		static void Visit(CSGObject* pObject, CAnimationInstance& instance, const CAnimationData& data) {
			if (pObject->FindConst("animevent_frame")) {
				const UI32 frame = pObject->GetUInt("animevent_frame", 0);
				const String* pName = pObject->GetString("animevent_name", nullptr);
				// Marker nodes give absolute frames. With first frame 100 and 31 frames, 100 to
				// 131 are accepted and 131 is stored as 31. The 64-bit sum cannot wrap for a large
				// first frame.
				if (frame >= data.m_uiFirstFrame && UI64(frame) <= UI64(data.m_uiFirstFrame) + data.m_uiFrameCount)
					instance.AddEvent(pName ? *pName : String(), Real(frame - data.m_uiFirstFrame), pObject);
			}
			for (UI32 i = 0; i < pObject->GetChildCount(); ++i)
				if (CMetaData* pChild = pObject->GetChild(i))
					Visit(static_cast<CSGObject*>(pChild), instance, data);
		}
	};
	SCollect::Visit(pNode, *this, data);
	return true;
}

// Keeps the list sorted by frame, as both directions of FireEvents need. A new event goes behind
// others of the same frame, so those fire forwards in the order they were added. The source is
// non-null only for marker nodes, and Write goes by that.
void CAnimationInstance::AddEvent(const String& name, Real frame, CMetaData* pSource) {
	CAnimationEvent* pEvent = new CAnimationEvent;
	pEvent->m_fFrame = frame;
	pEvent->m_strName = name;
	pEvent->m_pSource = pSource;
	UI32 at = 0;
	while (at < m_aEvents.GetCount() && !(frame < m_aEvents[at]->m_fFrame))
		++at;
	if (!m_aEvents.Insert(at, pEvent))
		delete pEvent;
}

// Only an ended instance changes state, to stopped; a playing one goes on from its starting end.
void CAnimationInstance::Rewind() {
	if (m_spData)
		m_iFrame = (m_uiFlags & FLAG_BACKWARDS) ? GetFrameCount() - 1 : 0;
	m_fFraction = 0;
	m_uiNextEvent = 0;
	if (m_uiState == STATE_ENDED)
		m_uiState = STATE_STOPPED;
}

Real CAnimationInstance::SetFrame(Real position) {
	if (!m_spData)
		return position;
	const I32 n = GetFrameCount();
	// For 11 frames the limit is 9.9999, so a request for 50 lands on frame 9 with fraction
	// 0.9999.
	const Real top = Real(n - 1) - 0.0001f;
	// Not-a-number would slip through both comparisons below and cannot be converted to an
	// integer.
	Real clamped = std::isnan(position) ? 0 : position;
	clamped = clamped < 0 ? 0 : (clamped > top ? top : clamped);
	// A clip of one frame or none makes the limit negative; the position then stays as it was and
	// the limit is returned.
	if (clamped >= 0 && I32(clamped) < n - 1) {
		m_iFrame = I32(clamped);
		m_fFraction = clamped - Real(m_iFrame);
		return m_fFraction;
	}
	return clamped;
}

// Reads the clip directly, without bindings, weights or interpolation flags. Of a four-float
// element only the first three are blended, in a straight line.
Vec3f CAnimationInstance::SampleVec3(UI32 target, UI32 channel) const {
	if (!m_spData || channel >= m_spData->m_aChannels.GetCount())
		return Vec3f();
	const CAnimationData::SChannel& c = m_spData->m_aChannels[channel];
	if (CAnimationData::ElementFloats(c.m_uiType) < 3)
		return Vec3f();
	const I32 d = (m_uiFlags & FLAG_BACKWARDS) ? -1 : 1;
	const float* k0 = c.Element(m_spData->m_uiFrameCount, m_iFrame, target);
	const float* k1 = c.Element(m_spData->m_uiFrameCount, m_iFrame + d, target);
	if (!k0 || !k1)
		return Vec3f();
	const Vec3f a(k0[0], k0[1], k0[2]), b(k1[0], k1[1], k1[2]);
	return a + (b - a) * m_fFraction;
}

// The clip is shared, while tracks are looked up afresh under the new node. The callback and the
// weight set are not taken over.
void CAnimationInstance::CopyFrom(const CAnimationInstance& source, CSGAnimation* pNode) {
	m_Owner = pNode;
	m_strName = source.m_strName;
	m_spData = source.m_spData;
	m_uiState = source.m_uiState;
	m_uiPlayMode = source.m_uiPlayMode;
	m_uiFlags = source.m_uiFlags;
	m_iFrame = source.m_iFrame;
	m_fFraction = source.m_fFraction;
	m_fWeight = source.m_fWeight;
	m_fSpeed = source.m_fSpeed;
	m_fTimeScale = source.m_fTimeScale;
	Bind(pNode);
	// Bind has already collected the new node's marker events, so only those still absent are
	// added. They get no source and are therefore stored by Write.
	for (const CAnimationEvent* pEvent : source.m_aEvents) {
		// Same name and frame only: a clip may place one name at several
		// frames (two footsteps of a walk).
		bool bPresent = false;
		for (const CAnimationEvent* pOwn : m_aEvents)
			if (pOwn->m_strName.Equals(pEvent->m_strName) && pOwn->m_fFrame == pEvent->m_fFrame)
				bPresent = true;
		if (!bPresent)
			AddEvent(pEvent->m_strName, pEvent->m_fFrame, nullptr);
	}
}

// ---- the stream record ------------------------------------------------------------------

namespace {

// The factory's context is checked by class before the cast; any other context, or none, gives
// null, and Read and Write then fail.
CResourceManager* ManagerOf(CObjectFactory* pFactory) {
	IObject* pContext = pFactory ? pFactory->GetContext() : nullptr;
	return IsKindOf(pContext, &CResourceManager::s_ClassDesc) ? static_cast<CResourceManager*>(pContext) : nullptr;
}

// A name string of 2 bytes and a frame word at least.
constexpr UI32 MIN_EVENT_BYTES = 6;

} // namespace

bool CAnimationInstance::Read(CStreamReader& reader, CSGAnimation* pNode) {
	CResourceManager* pManager = ManagerOf(reader.GetContext());
	if (!pManager || !reader.ReadString(m_strName))
		return false;
	// A clip chunk whose record fails fails the instance; any other class
	// in the slot is dropped.
	UI32 classId = 0;
	// Looks at the class id and steps back over it, so that ReadObject still finds the whole
	// chunk. The id later tells a broken clip from an empty or foreign slot.
	if (reader.BytesLeft() >= 4 && reader.Read(&classId, 4))
		reader.GetStream()->Seek(-4, SEEK_ORIGIN_CURRENT);
	TSmartPtr<CSerializable> spClip(pManager->ReadObject(reader));
	if (reader.HasError() || (!spClip && classId == CAnimationData::s_Creator.GetClassId()))
		return false;
	m_spData = IsKindOf(spClip, &CAnimationData::s_ClassDesc) ? static_cast<CAnimationData*>(spClip.Get()) : nullptr;
	UI32 frame = 0;
	if (!reader.Read(&m_uiState, 4) || !reader.Read(&m_uiPlayMode, 4) || !reader.Read(&m_uiFlags, 4) ||
		!reader.Read(&frame, 4) || !reader.ReadReal(m_fFraction) || !reader.ReadReal(m_fWeight) ||
		!reader.ReadReal(m_fSpeed))
		return false;
	m_iFrame = I32(frame);
	// The stored seam bit is overruled: it follows from the mode at load time and outlasts a later
	// change of mode.
	if (m_uiPlayMode == MODE_LOOP)
		m_uiFlags |= FLAG_LOOP_SEAM;
	else
		m_uiFlags &= ~FLAG_LOOP_SEAM;
	// Set aside until the clip's frame range has been settled. They are read even without a clip,
	// so that the stream ends up behind the record.
	TArray<UI32> eventFrames;
	TArray<String> eventNames;
	if (reader.GetVersion() >= VERSION_EVENTS) {
		UI32 count = 0;
		// Checked against the bytes left before looping: 60 bytes can hold at most 10 events.
		if (!reader.Read(&count, 4) || count > MAX_EVENTS || count > reader.BytesLeft() / MIN_EVENT_BYTES)
			return false;
		for (UI32 i = 0; i < count; ++i) {
			UI32 eventFrame = 0;
			String name;
			if (!reader.Read(&eventFrame, 4) || !reader.ReadString(name))
				return false;
			eventFrames.Add(eventFrame);
			eventNames.Add(name);
		}
	}
	if (m_spData) {
		Bind(pNode);
		const I32 count = I32(m_spData->m_uiFrameCount);
		const bool bBackwards = (m_uiFlags & FLAG_BACKWARDS) != 0;
		// A position saved at the end of play starts over from the other end.
		if (!bBackwards && m_iFrame == count - 1)
			m_iFrame = 0;
		else if (bBackwards && m_iFrame == 0)
			m_iFrame = count - 1;
		// A stored position outside the clip would sample past its data:
		// forwards a frame needs the next one, backwards the one before.
		const I32 n = GetFrameCount();
		// With 11 frames the highest start is 9 forwards and 10 backwards.
		const I32 top = bBackwards ? (n - 1 > 0 ? n - 1 : 0) : (n - 2 > 0 ? n - 2 : 0);
		if (m_iFrame < 0 || m_iFrame > top)
			m_iFrame = m_iFrame < 0 ? 0 : top;
		// Played backwards, a frame clamped to 0 starts from the end as a
		// stored 0 does, so the record reads back the same once written.
		if (bBackwards && m_iFrame == 0 && count > 0)
			m_iFrame = count - 1;
		if (!std::isfinite(m_fFraction) || m_fFraction < 0)
			m_fFraction = 0;
		else if (m_fFraction >= 1)
			m_fFraction = 0.9999f;
	}
	// Autoplay wins over whatever state was stored.
	if (m_uiFlags & FLAG_AUTOPLAY)
		m_uiState = STATE_PLAYING;
	if (m_spData)
		for (UI32 i = 0; i < eventFrames.GetCount(); ++i) {
			const UI32 first = m_spData->m_uiFirstFrame;
			if (eventFrames[i] >= first && UI64(eventFrames[i]) <= UI64(first) + m_spData->m_uiFrameCount)
				AddEvent(eventNames[i], Real(eventFrames[i] - first), nullptr);
		}
	m_Owner = pNode;
	return true;
}

// The fields follow the order in which Read takes them, so the two must be changed together.
bool CAnimationInstance::Write(CStreamWriter& writer) const {
	CResourceManager* pManager = ManagerOf(writer.GetContext());
	if (!pManager || !writer.WriteString(m_strName) || !pManager->WriteObject(m_spData, writer))
		return false;
	const UI32 frame = UI32(m_iFrame);
	if (!writer.Write(&m_uiState, 4) || !writer.Write(&m_uiPlayMode, 4) || !writer.Write(&m_uiFlags, 4) ||
		!writer.Write(&frame, 4) || !writer.WriteReal(m_fFraction) || !writer.WriteReal(m_fWeight) ||
		!writer.WriteReal(m_fSpeed))
		return false;
	// Events placed by marker nodes are collected again from the scene when
	// the record is read back; written too, they would double every save.
	UI32 count = 0;
	for (const CAnimationEvent* pEvent : m_aEvents)
		count += pEvent->m_pSource ? 0 : 1;
	if (!writer.Write(&count, 4))
		return false;
	// Events are kept relative to the clip but stored as absolute frames: event 12 of a clip that
	// starts at 100 is written as 112.
	const UI32 first = m_spData ? m_spData->m_uiFirstFrame : 0;
	for (const CAnimationEvent* pEvent : m_aEvents) {
		if (pEvent->m_pSource)
			continue;
		// A frame placed by a script may be anything.
		const Real frame = pEvent->m_fFrame;
		// Converting a negative, huge or not-a-number float to UI32 is undefined, so such frames
		// become the clip's first. A fraction is dropped: 12.5 is stored as 12.
		const UI32 eventFrame = (frame >= 0 && frame < 4294967296.0f ? UI32(frame) : 0) + first;
		if (!writer.Write(&eventFrame, 4) || !writer.WriteString(pEvent->m_strName))
			return false;
	}
	return true;
}

} // namespace vorn
