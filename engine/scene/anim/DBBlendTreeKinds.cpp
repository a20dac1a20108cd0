/*
 * Implements four kinds of blend tree node that pass a weight down the tree until it lands in
 * animation slots held by the root. Bind turns names into slot, channel and parameter links, and
 * Distribute later uses those links to share m_Input among the children through Apply. A play node
 * adds its weight to a slot, a select node prunes its children in PreBind, a blend node divides
 * the weight by a parameter or by impulse layers, and an impulse node first multiplies its share
 * by a channel weight.
 */
#include "engine/db/DBUrl.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "engine/scene/anim/SGAnimation.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_DBNODE(CDBBlendTreePlay, CDBBlendTreeNode, dbkind::BlendTreePlay);
VORN_DEFINE_DBNODE(CDBBlendTreeSelect, CDBBlendTreePlay, dbkind::BlendTreeSelect);
VORN_DEFINE_DBNODE(CDBBlendTreeBlend, CDBBlendTreeNode, dbkind::BlendTreeBlend);
VORN_DEFINE_DBNODE(CDBBlendTreeImpulse, CDBBlendTreePlay, dbkind::BlendTreeImpulse);

namespace {

const SBlendInput kSilent;

SBlendInput WithWeight(const SBlendInput& input, float weight) {
	SBlendInput out = input;
	out.m_fWeight = weight;
	return out;
}

} // namespace

// ---- Play ---------------------------------------------------------------------------------

CDBBlendTreePlay::CDBBlendTreePlay() {
	SetString("anim", "", &m_strAnim);
	SetString("animloop", "", &m_strAnimLoop);
	SetBool("dominant", false, &m_bDominant);
}

// The comparison ignores case, and text that matches none of the three names, including empty
// text, gives the looping mode.
UI32 CDBBlendTreePlay::PlayModeOf(const String& text) {
	if (text.Equals(String("stop"), true))
		return CAnimationInstance::MODE_ONCE;
	if (text.Equals(String("ping_pong"), true))
		return CAnimationInstance::MODE_PING_PONG;
	if (text.Equals(String("pause"), true))
		return CAnimationInstance::MODE_HOLD;
	return CAnimationInstance::MODE_LOOP;
}

void CDBBlendTreePlay::Bind(const DBRef& inputs, CDBBlendTreeNode* pRoot) {
	(void)inputs;
	(void)pRoot;
	if (m_strAnim.IsEmpty())
		return;
	// The string may list alternatives, as in "run|walk". They are tried from left to right and
	// the first one that yields a slot is kept; if none does, m_iSlot ends as -1.
	const TArray<String> pieces = m_strAnim.SplitAtChar('|');
	m_iSlot = -1;
	for (const String& piece : pieces) {
		m_iSlot = AddAnimSlot(piece.GetText() ? piece.GetText() : "");
		if (m_iSlot != -1)
			break;
	}
	if (m_strAnimLoop.IsEmpty())
		return;
	CDBBlendTreeNode* pTop = GetRoot();
	CSGAnimation* pOwner = GetOwner();
	// The play mode belongs to the owner's animation instance, not to the slot, so leaves that
	// name the same animation share it and the last one bound decides.
	if (const SBlendAnimSlot* pSlot = pTop->GetSlot(m_iSlot); pOwner && pSlot)
		pOwner->SetPlayMode(I32(pSlot->m_uiAnimation), PlayModeOf(m_strAnimLoop));
}

void CDBBlendTreePlay::Distribute() {
	if (SBlendAnimSlot* pSlot = GetRoot()->GetSlot(m_iSlot); pSlot && m_Input.m_fWeight > 0) {
		// The weight is added because several leaves may feed the same slot in one pass. Time
		// scale and sync position are overwritten instead, so the last leaf with a positive weight
		// sets them.
		pSlot->m_fWeight += m_Input.m_fWeight;
		pSlot->m_fTimeScale = m_Input.m_fTimeScale;
		if (m_Input.m_uiSync) {
			pSlot->m_fSyncPosition = m_Input.m_fSyncPosition;
			pSlot->m_uiSync = 1;
		}
	}
	for (UI32 i = 0; i < GetNumChildren(); ++i)
		if (CDBBlendTreeNode* pChild = AsBlendNode(GetChildAt(i)))
			pChild->Apply(m_Input);
}

bool CDBBlendTreePlay::GetSyncPosition(float& fPosition) {
	// Written as a negated comparison so that a NaN weight also counts as no weight.
	if (m_bIgnoreTime || !(m_Input.m_fWeight > 0))
		return false;
	if (m_iSlot != -1) {
		const SBlendAnimSlot* pSlot = GetRoot()->GetSlot(m_iSlot);
		CSGAnimation* pOwner = GetOwner();
		fPosition = pSlot && pOwner ? pOwner->GetPosition(I32(pSlot->m_uiAnimation)) : 0;
		return true;
	}
	return CDBBlendTreeNode::GetSyncPosition(fPosition);
}

bool CDBBlendTreePlay::IsPlaying() {
	if (m_iSlot != -1 && m_Input.m_fWeight > 0.0001f) {
		const SBlendAnimSlot* pSlot = GetRoot()->GetSlot(m_iSlot);
		CSGAnimation* pOwner = GetOwner();
		if (pOwner && pSlot && I32(pSlot->m_uiAnimation) >= 0) {
			if (pOwner->IsPlaying(I32(pSlot->m_uiAnimation)))
				return true;
			// A dominant node answers for its whole subtree: once its own clip has stopped,
			// children that still play no longer matter.
			if (m_bDominant)
				return false;
		}
	}
	return CDBBlendTreeNode::IsPlaying();
}

bool CDBBlendTreePlay::IsEmpty() {
	if (GetNumChildren() == 0)
		return m_iSlot == -1;
	// A dominant node without a slot counts as empty even when it has children, whereas an
	// ordinary one leaves the answer to the base class.
	if (m_bDominant && m_iSlot == -1)
		return true;
	return CDBBlendTreeNode::IsEmpty();
}

// ---- Select -------------------------------------------------------------------------------

CDBBlendTreeSelect::CDBBlendTreeSelect() { SetString("select", "", &m_strSelect); }

void CDBBlendTreeSelect::PreBind(const DBRef& inputs, CDBBlendTreeNode* pRoot) {
	(void)pRoot;
	if (m_strSelect.IsEmpty())
		return;
	DBUrl path(m_strSelect);
	const I32 index = inputs.GetI32(path, 0);
	// The reference must be taken before the loop below, which removes every child; it keeps the
	// chosen node alive until it is added again. A negative index keeps nothing, and a missing
	// input reads as 0, the first child.
	CDBNodePtr spKept = index >= 0 ? CDBNodePtr(GetChildAt(UI32(index))) : CDBNodePtr();
	while (GetNumChildren() > 0)
		RemoveChildAt(0);
	if (spKept)
		AddChild(spKept);
}

// ---- Blend --------------------------------------------------------------------------------

CDBBlendTreeBlend::CDBBlendTreeBlend() {
	SetString("param", "", &m_strParam);
	SetBool("snap", false, &m_bSnap);
	SetBool("feedback_max", false, &m_bFeedbackMax);
}

void CDBBlendTreeBlend::Bind(const DBRef& inputs, CDBBlendTreeNode* pRoot) {
	(void)pRoot;
	CMetaData* pInputs = inputs.Get();
	if (m_strParam.IsEmpty() || !pInputs)
		return;
	const String wrap = m_strParam + String("_wrap");
	const String minimum = m_strParam + String("_min");
	const String maximum = m_strParam + String("_max");
	m_bWrap = pInputs->GetBool(wrap.GetText(), false);
	// The node links to the variant itself, so Distribute sees later changes of the value without
	// binding again. A variant of another type clears the link, which sends Distribute to the
	// layered path.
	CVariant* pParam = pInputs->GetVariant(m_strParam.GetText());
	if (pParam && TVariant<Real32>::HoldsValueType(*pParam))
		m_ParamLink = pParam;
	else
		m_ParamLink.Reset();
	m_fMinimum = pInputs->GetReal(minimum.GetText(), 0);
	m_fMaximum = pInputs->GetReal(maximum.GetText(), 1);
	m_fScale = 0;
	m_fOffset = -m_fMinimum;
	if (m_bFeedbackMax) {
		// Children are pruned before they are counted, so that the maximum matches the indices
		// that remain. With 5 children and a minimum of 0 the maximum becomes 4, and a parameter
		// of 2 then lands exactly on child 2. The result is written back to the inputs for others
		// to read.
		Prune();
		const float fromChildren = float(GetNumChildren()) - 1;
		m_fMaximum = m_fMinimum + 0.001f > fromChildren ? m_fMinimum + 0.001f : fromChildren;
		if (m_fMaximum > 9000)
			m_fMaximum = 9000;
		pInputs->SetReal(maximum.GetText(), m_fMaximum);
	}
	// A range this narrow leaves the scale at 0, which avoids the division and makes each
	// parameter value select the first child.
	if (m_fMaximum - m_fMinimum > 0.0001f)
		m_fScale = 1 / (m_fMaximum - m_fMinimum);
}

bool CDBBlendTreeBlend::GetSyncPosition(float& fPosition) {
	CDBBlendTreeNode* pChild = m_iDominant >= 0 ? AsBlendNode(GetChildAt(UI32(m_iDominant))) : nullptr;
	return pChild && pChild->GetSyncPosition(fPosition);
}

void CDBBlendTreeBlend::Distribute() {
	const float w = m_Input.m_fWeight;
	const UI32 n = GetNumChildren();
	// The children still have to be told, or they would keep the input of the previous pass.
	if (!(w > 0.0001f)) {
		for (UI32 i = 0; i < n; ++i)
			if (CDBBlendTreeNode* pChild = AsBlendNode(GetChildAt(i)))
				pChild->Apply(kSilent);
		return;
	}
	CVariant* pParam = m_ParamLink.Get();
	if (!pParam) {
		DistributeLayered();
		return;
	}
	if (n == 0)
		return;
	float v = static_cast<TVariant<Real32>*>(pParam)->GetValue();
	// An input that is not a finite number reads as the minimum.
	if (!std::isfinite(v))
		v = -m_fOffset;
	float t = (v + m_fOffset) * m_fScale;
	if (m_bWrap) {
		// Whole periods are taken off, so a far input cannot grow x past
		// what a child index holds.
		if (t > 1 || t < 0)
			t -= std::floor(t);
		if (!(t >= 0 && t <= 1))
			t = 0;
	} else {
		t = Clamp01(t);
	}
	// Wrapping has n intervals, the last one leading back to child 0; otherwise there are n - 1.
	// With 4 children, t = 0.5 without wrap gives x = 1.5, half each to children 1 and 2. With
	// wrap, t = 0.9 gives x = 3.6, so child 3 gets 0.4 and child 0 gets 0.6.
	const float x = m_bWrap ? t * float(n) : t * float(n - 1);
	const UI32 g = UI32(x);
	const float f = Clamp01(x - float(g));
	const float m = 1 - f;
	UI32 first, second;
	if (!m_bWrap) {
		first = g;
		second = g + 1 < n ? g + 1 : g;
	} else {
		// Here t may be exactly 1, which makes g equal to n; that is the same point as t = 0, so
		// child 0 takes the full share.
		first = g < n ? g : 0;
		second = g < n ? g + 1 : 1;
		if (second >= n)
			second = 0;
	}
	float firstShare = m, secondShare = f;
	I32 firstChild = I32(first), secondChild = I32(second);
	if (m_bSnap) {
		// Snapping gives the whole weight to the nearer neighbour, the lower one on a tie. The
		// index of the other becomes -1, so the loop below sends it the silent input.
		if (m >= f) {
			firstShare = 1;
			secondChild = -1;
		} else {
			secondShare = 1;
			firstChild = -1;
		}
	}
	m_iDominant = -1;
	for (UI32 i = 0; i < n; ++i) {
		CDBBlendTreeNode* pChild = AsBlendNode(GetChildAt(i));
		if (!pChild)
			continue;
		float given = 0;
		if (I32(i) == firstChild) {
			given = firstShare * w;
			pChild->Apply(WithWeight(m_Input, given));
		} else if (I32(i) == secondChild) {
			given = secondShare * w;
			pChild->Apply(WithWeight(m_Input, given));
		} else {
			pChild->Apply(kSilent);
		}
		// Only a child that received real weight and takes part in timing can later answer
		// GetSyncPosition for this node.
		if (given > 0.0001f && !pChild->IgnoresTime())
			m_iDominant = I32(i);
	}
}

void CDBBlendTreeBlend::DistributeLayered() {
	const float w = m_Input.m_fWeight;
	CDBBlendTreeNode* pRoot = GetRoot();
	float sum = 0;
	for (UI32 i = 0; i < GetNumChildren(); ++i)
		if (IsKindOf(GetChildAt(i), &CDBBlendTreeImpulse::s_ClassDesc)) {
			const CDBBlendTreeImpulse* pImpulse = static_cast<CDBBlendTreeImpulse*>(GetChildAt(i));
			if (const SBlendAnimChannel* pChannel = pRoot->GetChannel(pImpulse->GetChannelIndex()))
				if (pChannel->m_fWeight >= 0.0001f)
					sum += pChannel->m_fWeight;
		}
	// Impulses lie over the other children, which keep what the impulses leave. Channel weights
	// 0.5 and 0.25 sum to 0.75, so the impulse share is 1 and the base share 0.25. Weights 1 and 1
	// sum to 2, giving 0.5 and 0. Each impulse multiplies in its own channel weight later, in its
	// Distribute.
	const float impulseShare = sum > 1 ? 1 / sum : 1;
	const float baseShare = 1 - Clamp01(sum);
	for (UI32 i = 0; i < GetNumChildren(); ++i) {
		CDBBlendTreeNode* pChild = AsBlendNode(GetChildAt(i));
		if (!pChild)
			continue;
		const bool bImpulse = IsKindOf(pChild, &CDBBlendTreeImpulse::s_ClassDesc);
		const float given = (bImpulse ? impulseShare : baseShare) * w;
		pChild->Apply(WithWeight(m_Input, given));
		if (!pChild->IgnoresTime() && given > 0.0001f)
			m_iDominant = I32(i);
	}
}

// ---- Impulse ------------------------------------------------------------------------------

// Time sync off and ignore time on come with every distribution; the
// parameters keep their defaults until then.
CDBBlendTreeImpulse::CDBBlendTreeImpulse() { SetBool("sticky", false, &m_bSticky); }

void CDBBlendTreeImpulse::Bind(const DBRef& inputs, CDBBlendTreeNode* pRoot) {
	CDBBlendTreePlay::Bind(inputs, pRoot);
	const SBlendAnimChannel* pChannel = AddAnimChannel(GetName().GetText() ? GetName().GetText() : "");
	m_iChannel = pChannel ? pChannel->m_iIndex : -1;
}

void CDBBlendTreeImpulse::Distribute() {
	m_bTimeSync = false;
	m_bIgnoreTime = true;
	SBlendAnimChannel* pChannel = GetRoot()->GetChannel(m_iChannel);
	if (!pChannel)
		return;
	// The product replaces the stored input, so the inherited Distribute, IsPlaying and
	// GetSyncPosition all work with the channel-scaled weight. Tiny values become 0 to keep them
	// out of the slot.
	m_Input.m_fWeight = pChannel->m_fWeight * m_Input.m_fWeight;
	if (m_Input.m_fWeight < 0.0001f)
		m_Input.m_fWeight = 0;
	CDBBlendTreePlay::Distribute();
	if (!(m_Input.m_fWeight > 0.0001f)) {
		m_bActive = false;
		return;
	}
	// The first weighted pass refreshes the channel without asking whether the clip runs. Later
	// passes refresh it only while something still plays, unless the node is sticky; losing the
	// weight clears m_bActive and starts this over.
	if (!m_bActive)
		m_bActive = true;
	else if (!m_bSticky && !IsPlaying())
		return;
	++pChannel->m_uiRefresh;
}

} // namespace vorn
