/*
 * Binds an animation blend tree to its owner and inputs, then turns one weight of 1 at the root
 * into play, stop, weight, speed and frame calls on the owner. Binding comes first, since an
 * unbound tree does nothing. Each update moves the channel weights, lets Apply and Distribute
 * carry the input down the nodes, and flushes the slots that gathered the result. Slots, channels
 * and signals live on the root, so code running on another node goes through GetRoot to reach
 * them.
 */
#include "engine/scene/anim/DBBlendTree.h"

#include "engine/scene/anim/SGAnimation.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_DBNODE(CDBBlendTreeNode, CDBNode, dbkind::BlendTreeNode);

namespace {

// Same length, ASCII letters folded.
bool NameEquals(const String& own, const char* name) {
	// Null on either side matches nothing.
	if (!name || !own.GetText())
		return false;
	const I32 length = I32(__builtin_strlen(name));
	if (own.GetLength() != length)
		return false;
	const char* text = own.GetText();
	for (I32 i = 0; i < length; ++i) {
		char a = text[i], b = name[i];
		// Only A to Z are folded, so "Run" equals "RUN", while any other byte must match exactly.
		a = (a >= 'A' && a <= 'Z') ? char(a + 32) : a;
		b = (b >= 'A' && b <= 'Z') ? char(b + 32) : b;
		if (a != b)
			return false;
	}
	return true;
}

} // namespace

CDBBlendTreeNode::CDBBlendTreeNode() {
	SetString("time_scale", "", &m_strTimeScale);
	SetReal("time_scale_const", 1, &m_fTimeScaleConst);
	SetBool("time_sync", false, &m_bTimeSync);
	SetBool("ignore_time", false, &m_bIgnoreTime);
	SetString("signal", "", &m_strSignal);
}

CDBBlendTreeNode* CDBBlendTreeNode::AsBlendNode(CDBNode* pNode) {
	// The kind check is what makes the cast valid; tree walks skip the null returned for children
	// of other kinds.
	return IsKindOf(pNode, &CDBBlendTreeNode::s_ClassDesc) ? static_cast<CDBBlendTreeNode*>(pNode) : nullptr;
}

CDBBlendTreeNode* CDBBlendTreeNode::GetRoot() {
	CDBBlendTreeNode* pNode = this;
	// A root link never points back down; the walk is bounded anyway.
	for (int depth = 0; depth < 1024; ++depth) {
		// An empty link ends the walk, so an unbound node, or one whose root has died, counts as
		// its own root.
		CDBBlendTreeNode* pNext = pNode->m_RootLink.Get();
		if (!pNext || pNext == pNode)
			break;
		pNode = pNext;
	}
	return pNode;
}

// Asked of the root because BindTree clears the owner link on the other nodes.
CSGAnimation* CDBBlendTreeNode::GetOwner() { return GetRoot()->m_OwnerLink.Get(); }

// ---- binding ----------------------------------------------------------------------------

void CDBBlendTreeNode::Init(const DBRef& inputs, CSGAnimation* pOwner) {
	if (!pOwner || inputs.IsNull())
		return;
	// Cleared before binding, because GetRoot would otherwise lead past this node to an earlier
	// root.
	m_RootLink.Reset();
	m_OwnerLink = pOwner;
	m_InputsLink = inputs.Get();
	BindTree(inputs, this);
}

void CDBBlendTreeNode::BindTree(const DBRef& inputs, CDBBlendTreeNode* pRoot) {
	if (!pRoot || inputs.IsNull())
		return;
	// A node below the root trades its owner link for a root link; Apply runs with either one.
	if (pRoot != this) {
		m_RootLink = pRoot;
		m_OwnerLink.Reset();
	}
	CMetaData* pInputs = inputs.Get();
	m_InputsLink = pInputs;
	if (!pInputs) {
		m_InputsLink.Reset();
		return;
	}
	// Apply casts this variant to Real32 without checking, so an input of another type must not be
	// linked.
	CVariant* pScale = m_strTimeScale.IsEmpty() ? nullptr : pInputs->GetVariant(m_strTimeScale.GetText());
	if (pScale && TVariant<Real32>::HoldsValueType(*pScale))
		m_TimeScaleLink = pScale;
	else
		m_TimeScaleLink.Reset();
	// PreBind may still change the child list, as the loop below reads it afterwards. Bind comes
	// last, when the children and this node's signal are ready.
	PreBind(inputs, pRoot);
	for (UI32 i = 0; i < GetNumChildren(); ++i)
		if (CDBBlendTreeNode* pChild = AsBlendNode(GetChildAt(i)))
			pChild->BindTree(inputs, pRoot);
	if (!m_strSignal.IsEmpty())
		if (SBlendSignal* pSignal = pRoot->AddSignal(m_strSignal.GetText()))
			m_iSignal = pSignal->m_iIndex;
	Bind(inputs, pRoot);
}

void CDBBlendTreeNode::Bind(const DBRef& inputs, CDBBlendTreeNode* pRoot) {
	(void)inputs;
	(void)pRoot;
}

void CDBBlendTreeNode::PreBind(const DBRef& inputs, CDBBlendTreeNode* pRoot) {
	(void)inputs;
	(void)pRoot;
}

I32 CDBBlendTreeNode::AddAnimSlot(const char* name) {
	CDBBlendTreeNode* pRoot = GetRoot();
	CSGAnimation* pOwner = pRoot->m_OwnerLink.Get();
	if (!pOwner)
		return -1;
	const I32 animation = pOwner->FindAnimation(name);
	if (animation < 0)
		return -1;
	// Slots are keyed by animation index, so nodes naming the same instance get the same slot and
	// binding again adds no duplicate.
	for (UI32 i = 0; i < pRoot->m_aSlots.GetCount(); ++i)
		if (pRoot->m_aSlots[i].m_uiAnimation == UI32(animation))
			return I32(i);
	SBlendAnimSlot slot;
	slot.m_uiAnimation = UI32(animation);
	if (!pRoot->m_aSlots.Add(slot))
		return -1;
	return I32(pRoot->m_aSlots.GetCount()) - 1;
}

// ---- evaluation -------------------------------------------------------------------------

void CDBBlendTreeNode::Apply(const SBlendInput& input) {
	if (!m_OwnerLink.Get() && !m_RootLink.Get())
		return;
	if (!m_InputsLink.Get())
		return;
	// A node that was silent stays silent without work.
	if (!(m_Input.m_fWeight > 0) && !(input.m_fWeight > 0))
		return;
	m_Input = input;
	// Drops only what came from above; the node's own factors still apply. With an inherited scale
	// of 2, an input of 0.5 and a constant of 3 the result is 3, or 1.5 when time is ignored.
	if (m_bIgnoreTime) {
		m_Input.m_fTimeScale = 1;
		m_Input.m_uiSync = 0;
		m_Input.m_fSyncPosition = 0;
	}
	if (CVariant* pScale = m_TimeScaleLink.Get())
		m_Input.m_fTimeScale *= static_cast<TVariant<Real32>*>(pScale)->GetValue();
	m_Input.m_fTimeScale *= m_fTimeScaleConst;
	// The first child that offers a position wins. This must precede Distribute: the children
	// answer from the weights of their last Apply.
	if (m_bTimeSync) {
		m_Input.m_uiSync = 1;
		m_Input.m_fSyncPosition = 0;
		for (UI32 i = 0; i < GetNumChildren(); ++i)
			if (CDBBlendTreeNode* pChild = AsBlendNode(GetChildAt(i)))
				if (pChild->GetSyncPosition(m_Input.m_fSyncPosition))
					break;
	}
	Distribute();
	CDBBlendTreeNode* pRoot = GetRoot();
	// Nodes may share a signal: weights 0.3 and 0.5 report a maximum of 0.5 and a sum of 0.8.
	if (m_iSignal >= 0 && UI32(m_iSignal) < pRoot->m_aSignals.GetCount()) {
		SBlendSignal& signal = pRoot->m_aSignals[UI32(m_iSignal)];
		if (m_Input.m_fWeight > signal.m_fMaximum)
			signal.m_fMaximum = m_Input.m_fWeight;
		signal.m_fSum += m_Input.m_fWeight;
	}
}

bool CDBBlendTreeNode::GetSyncPosition(float& fPosition) {
	// A silent or time-ignoring node hides its whole subtree from the search.
	if (m_bIgnoreTime || !(m_Input.m_fWeight > 0))
		return false;
	for (UI32 i = 0; i < GetNumChildren(); ++i)
		if (CDBBlendTreeNode* pChild = AsBlendNode(GetChildAt(i)))
			if (pChild->GetSyncPosition(fPosition))
				return true;
	return false;
}

void CDBBlendTreeNode::Update(Real dt) {
	CDBBlendTreeNode* pRoot = GetRoot();
	// A call on any node updates the whole tree, so call it once per frame for one node only, or
	// the channels age twice.
	if (pRoot != this) {
		pRoot->Update(dt);
		return;
	}
	CSGAnimation* pOwner = m_OwnerLink.Get();
	if (!pOwner || !m_InputsLink.Get())
		return;
	// Reset here and not at the end, so the reports stay readable between updates.
	for (SBlendSignal& signal : m_aSignals)
		signal.m_fMaximum = signal.m_fSum = 0;
	for (SBlendAnimChannel& channel : m_aChannels) {
		// Past its duration a channel's target shrinks by a tenth per update: 1, 0.9, 0.81. With a
		// duration of 1 and steps of 0.25, the fifth update brings the elapsed time to 1.25 and
		// the sixth starts the decay.
		if (channel.m_fDuration > 0) {
			if (channel.m_fElapsed > channel.m_fDuration) {
				// Once per update, whatever the time step.
				channel.m_fTarget += (0 - channel.m_fTarget) * 0.1f;
				channel.m_fTarget = Clamp01(channel.m_fTarget);
			} else {
				channel.m_fElapsed += dt;
			}
		}
		// The weight moves linearly and stops at the target. From 0.9 towards 0.3 at a rate of 4,
		// a step of 0.2 would reach 0.1 and is set to 0.3. A rate of 0 never moves it.
		if (channel.m_fWeight > channel.m_fTarget) {
			channel.m_fWeight -= channel.m_fFadeOut * dt;
			if (!(channel.m_fWeight > channel.m_fTarget))
				channel.m_fWeight = channel.m_fTarget;
		} else if (channel.m_fWeight < channel.m_fTarget) {
			channel.m_fWeight += channel.m_fFadeIn * dt;
			if (!(channel.m_fWeight < channel.m_fTarget))
				channel.m_fWeight = channel.m_fTarget;
		}
	}
	SBlendInput input;
	input.m_fWeight = 1;
	input.m_fTimeScale = 1;
	Apply(input);
	// Must follow Apply, which gathers the weights. An instance that received none is stopped, and
	// clearing the weight makes the next update start its sum from zero.
	for (SBlendAnimSlot& slot : m_aSlots) {
		const I32 index = I32(slot.m_uiAnimation);
		if (slot.m_fWeight > 0) {
			pOwner->SetWeight(index, slot.m_fWeight);
			pOwner->SetTimeScale(index, slot.m_fTimeScale);
			if (slot.m_uiSync)
				pOwner->SetFrame(index, slot.m_fSyncPosition);
			pOwner->Play(index);
		} else {
			pOwner->Stop(index);
		}
		slot.m_fWeight = 0;
	}
	// A channel that nothing refreshed during Apply loses its target and fades out. A zero step
	// skips this, so a paused tree keeps its channels.
	if (dt > 0)
		for (SBlendAnimChannel& channel : m_aChannels) {
			if (channel.m_uiRefresh == 0)
				channel.m_fTarget = 0;
			channel.m_uiRefresh = 0;
		}
}

// ---- tree queries -------------------------------------------------------------------------

void CDBBlendTreeNode::Prune() {
	for (UI32 i = 0; i < GetNumChildren();) {
		CDBBlendTreeNode* pChild = AsBlendNode(GetChildAt(i));
		if (pChild) {
			pChild->Prune();
			if (pChild->IsEmpty()) {
				// The index stays put because the next child moves into the freed place.
				RemoveChildAt(i);
				continue;
			}
		}
		++i;
	}
}

bool CDBBlendTreeNode::IsEmpty() {
	for (UI32 i = 0; i < GetNumChildren(); ++i)
		if (CDBBlendTreeNode* pChild = AsBlendNode(GetChildAt(i)))
			if (!pChild->IsEmpty())
				return false;
	// A node without blend children is empty, so a kind that drives something itself has to
	// override this or Prune removes it.
	return true;
}

bool CDBBlendTreeNode::IsPlaying() {
	for (UI32 i = 0; i < GetNumChildren(); ++i)
		if (CDBBlendTreeNode* pChild = AsBlendNode(GetChildAt(i)))
			if (pChild->IsPlaying())
				return true;
	return false;
}

I32 CDBBlendTreeNode::DebugDraw(const Vec2f& position, I32 row) {
	bool bUnknownLeaves = true;
	UI32 blendChildren = 0;
	for (UI32 i = 0; i < GetNumChildren(); ++i)
		if (CDBBlendTreeNode* pChild = AsBlendNode(GetChildAt(i))) {
			++blendChildren;
			if (pChild->GetNumChildren() != 0 || !pChild->GetName().Equals(String("unknown")))
				bUnknownLeaves = false;
		}
	// Children that are all leaves named "unknown" take no rows of their own. Otherwise rows add
	// up: a node at row 5 with two leaves puts them at 6 and 7 and returns 3.
	if (blendChildren > 0 && bUnknownLeaves)
		return 1;
	I32 rows = 1;
	for (UI32 i = 0; i < GetNumChildren(); ++i)
		if (CDBBlendTreeNode* pChild = AsBlendNode(GetChildAt(i)))
			rows += pChild->DebugDraw(Vec2f(position.x + 12, position.y), row + rows);
	return rows;
}

// ---- channels and signals -------------------------------------------------------------------

I32 CDBBlendTreeNode::FindAnim(const char* name) {
	const SBlendAnimChannel* pChannel = FindAnimChannel(name);
	return pChannel ? pChannel->m_iIndex : -1;
}

SBlendAnimChannel* CDBBlendTreeNode::FindAnimChannel(const char* name) {
	CDBBlendTreeNode* pRoot = GetRoot();
	for (SBlendAnimChannel& channel : pRoot->m_aChannels)
		if (NameEquals(channel.m_strName, name))
			return &channel;
	return nullptr;
}

SBlendAnimChannel* CDBBlendTreeNode::AddAnimChannel(const char* name) {
	if (SBlendAnimChannel* pChannel = FindAnimChannel(name))
		return pChannel;
	CDBBlendTreeNode* pRoot = GetRoot();
	SBlendAnimChannel channel;
	channel.m_strName = String(name ? name : "");
	// The index is the position the channel is about to take, which GetChannel relies on; channels
	// must not be reordered or removed.
	channel.m_iIndex = I32(pRoot->m_aChannels.GetCount());
	return pRoot->m_aChannels.Add(channel);
}

void CDBBlendTreeNode::PlayAnim(I32 index, float weight, float duration, float fadeIn, float fadeOut) {
	SBlendAnimChannel* pChannel = GetRoot()->GetChannel(index);
	if (!pChannel)
		return;
	// The current weight is kept, so a channel triggered again at 0.4 fades on from there instead
	// of restarting at 0.
	pChannel->m_fTarget = Clamp01(weight);
	pChannel->m_fFadeIn = fadeIn;
	pChannel->m_fFadeOut = fadeOut;
	pChannel->m_fElapsed = 0;
	pChannel->m_fDuration = duration;
}

void CDBBlendTreeNode::StopAnim(I32 index, bool bCut) {
	SBlendAnimChannel* pChannel = GetRoot()->GetChannel(index);
	if (!pChannel)
		return;
	// Without a cut the weight falls at the fade-out rate given to the last PlayAnim.
	pChannel->m_fTarget = 0;
	if (bCut)
		pChannel->m_fWeight = 0;
}

bool CDBBlendTreeNode::IsAnimPlaying(I32 index) {
	const SBlendAnimChannel* pChannel = GetRoot()->GetChannel(index);
	if (!pChannel)
		return false;
	// A channel past its duration reports false even while its weight is still fading.
	if (pChannel->m_fDuration > 0 && pChannel->m_fElapsed > pChannel->m_fDuration)
		return false;
	// Testing the target as well makes a channel count as playing right after PlayAnim, before its
	// weight has risen.
	return pChannel->m_fWeight > 0.0001f || pChannel->m_fTarget > 0.0001f;
}

float CDBBlendTreeNode::GetAnimWeight(I32 index) {
	const SBlendAnimChannel* pChannel = GetRoot()->GetChannel(index);
	return pChannel ? pChannel->m_fWeight : 0;
}

I32 CDBBlendTreeNode::FindSignal(const char* name) {
	const SBlendSignal* pSignal = FindSignalRecord(name);
	return pSignal ? pSignal->m_iIndex : -1;
}

SBlendSignal* CDBBlendTreeNode::FindSignalRecord(const char* name) {
	for (SBlendSignal& signal : GetRoot()->m_aSignals)
		if (NameEquals(signal.m_strName, name))
			return &signal;
	return nullptr;
}

SBlendSignal* CDBBlendTreeNode::AddSignal(const char* name) {
	if (SBlendSignal* pSignal = FindSignalRecord(name))
		return pSignal;
	CDBBlendTreeNode* pRoot = GetRoot();
	SBlendSignal signal;
	signal.m_strName = String(name ? name : "");
	// Like channels, signals are found by position, so the index is taken before the record is
	// added.
	signal.m_iIndex = I32(pRoot->m_aSignals.GetCount());
	return pRoot->m_aSignals.Add(signal);
}

const SBlendSignal* CDBBlendTreeNode::GetSignal(I32 index) {
	CDBBlendTreeNode* pRoot = GetRoot();
	// The totals are complete once Update returns and hold until the next one clears them.
	return index >= 0 && UI32(index) < pRoot->m_aSignals.GetCount() ? &pRoot->m_aSignals[UI32(index)] : nullptr;
}

// A new node kind needs its creator added here.
void RegisterSceneNodeKinds(CDBKindTable& table) {
	table.Add(&CDBBlendTreeNode::s_Creator);
	table.Add(&CDBBlendTreePlay::s_Creator);
	table.Add(&CDBBlendTreeSelect::s_Creator);
	table.Add(&CDBBlendTreeBlend::s_Creator);
	table.Add(&CDBBlendTreeImpulse::s_Creator);
}

} // namespace vorn
