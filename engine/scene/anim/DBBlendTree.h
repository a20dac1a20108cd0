/*
 * DBBlendTree.h: animation blend trees, authored as database nodes ("bt_node",
 * "bt_play", "bt_select", "bt_blend", "bt_impulse"). A user clones the
 * authored tree, binds the clone once to its CSGAnimation and an inputs node
 * (Init), prunes it, and updates it every frame: the tree then decides
 * which instances of the node play, how strongly, how fast and at which
 * frame. The game triggers one-shots by name through animation channels
 * (PlayAnim) and reads named weight reports (signals). The root holds the
 * slots, channels and signals; the other nodes reach it through a weak
 * root link, and every link to the owner, the inputs and input values is
 * weak, so a tree whose owner died does nothing. RegisterSceneNodeKinds
 * hands the kinds to the database's kind table. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/core/reflection/Variant.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CSGAnimation;

// What a node passes to its children.
struct SBlendInput {
	float m_fWeight = 0;
	float m_fTimeScale = 0;
	UI8 m_uiSync = 0;
	// A frame position imposed on the animations when m_uiSync is set.
	float m_fSyncPosition = 0;
};

// One animation instance that some Play node uses; weights add up over an
// update.
struct SBlendAnimSlot {
	UI32 m_uiAnimation = 0;
	float m_fWeight = 0;
	float m_fTimeScale = 0;
	UI8 m_uiSync = 0;
	float m_fSyncPosition = 0;
};

// A named one-shot the game triggers; alive while an Impulse node refreshes
// it.
struct SBlendAnimChannel {
	String m_strName;
	I32 m_iIndex = 0;
	float m_fWeight = 0;
	// 0 to 1.
	float m_fTarget = 0;
	// Weight units per second.
	float m_fFadeIn = 0;
	float m_fFadeOut = 0;
	UI32 m_uiRefresh = 0;
	// Seconds since started; -1 for a new channel.
	float m_fElapsed = -1;
	// Not above 0: unlimited.
	float m_fDuration = 0;
};

// A named weight report, gathered over one update.
struct SBlendSignal {
	float m_fMaximum = 0;
	float m_fSum = 0;
	String m_strName;
	I32 m_iIndex = 0;
};

class CDBBlendTreeNode : public CDBNode {
	VORN_DECLARE_DBNODE(CDBBlendTreeNode)
public:
	CDBBlendTreeNode();

	// True when this subtree supplied a sync position.
	virtual bool GetSyncPosition(float& fPosition);
	// Removes empty descendants.
	virtual void Prune();
	// This subtree drives nothing.
	virtual bool IsEmpty();
	// The rows the subtree's labels take from the first row on; the labels
	// themselves are not drawn by this library.
	virtual I32 DebugDraw(const Vec2f& position, I32 row);
	// Kind-specific binding, after the children are bound.
	virtual void Bind(const DBRef& inputs, CDBBlendTreeNode* pRoot);
	// Kind-specific binding before the children are bound.
	virtual void PreBind(const DBRef& inputs, CDBBlendTreeNode* pRoot);
	// Passes this node's input to its children; a plain node never does.
	virtual void Distribute() {}
	// An animation of this subtree is still playing.
	virtual bool IsPlaying();

	// Makes this node the root over an owner and an inputs node and binds
	// the tree; nothing for a null owner or inputs.
	void Init(const DBRef& inputs, CSGAnimation* pOwner);
	void BindTree(const DBRef& inputs, CDBBlendTreeNode* pRoot);
	// The per-frame update; runs on the root.
	void Update(Real dt);
	void Apply(const SBlendInput& input);

	// The channel and signal operations run on the root; indices out of
	// range are ignored (results -1, 0, false or null). Names compare with
	// ASCII case ignored.
	I32 FindAnim(const char* name);
	SBlendAnimChannel* FindAnimChannel(const char* name);
	SBlendAnimChannel* AddAnimChannel(const char* name);
	// Weight clamped to 0..1; a duration not above 0 is unlimited.
	void PlayAnim(I32 index, float weight, float duration, float fadeIn, float fadeOut);
	void StopAnim(I32 index, bool bCut);
	bool IsAnimPlaying(I32 index);
	float GetAnimWeight(I32 index);
	I32 FindSignal(const char* name);
	SBlendSignal* FindSignalRecord(const char* name);
	SBlendSignal* AddSignal(const char* name);
	const SBlendSignal* GetSignal(I32 index);
	// The slot of the owner's instance of that name, shared by every Play
	// node naming it; -1 when none.
	I32 AddAnimSlot(const char* name);

	// Following root links while they live.
	CDBBlendTreeNode* GetRoot();
	CSGAnimation* GetOwner();
	const SBlendInput& GetInput() const { return m_Input; }
	bool IgnoresTime() const { return m_bIgnoreTime; }
	UI32 GetSlotCount() const { return m_aSlots.GetCount(); }
	const SBlendAnimSlot* GetSlot(I32 index) const {
		return index >= 0 && UI32(index) < m_aSlots.GetCount() ? &m_aSlots[UI32(index)] : nullptr;
	}
	SBlendAnimSlot* GetSlot(I32 index) {
		return index >= 0 && UI32(index) < m_aSlots.GetCount() ? &m_aSlots[UI32(index)] : nullptr;
	}
	UI32 GetChannelCount() const { return m_aChannels.GetCount(); }
	SBlendAnimChannel* GetChannel(I32 index) {
		return index >= 0 && UI32(index) < m_aChannels.GetCount() ? &m_aChannels[UI32(index)] : nullptr;
	}

protected:
	// The children that are blend-tree nodes, or null.
	static CDBBlendTreeNode* AsBlendNode(CDBNode* pNode);
	CMetaData* GetInputs() const { return m_InputsLink.Get(); }

	String m_strTimeScale;
	Real m_fTimeScaleConst = 1;
	bool m_bTimeSync = false;
	bool m_bIgnoreTime = false;
	String m_strSignal;
	String m_strAnim;
	String m_strAnimLoop;
	String m_strParam;

	TWeakRef<CVariant> m_TimeScaleLink;
	TWeakRef<CDBBlendTreeNode> m_RootLink;
	TWeakRef<CMetaData> m_InputsLink;
	TWeakRef<CSGAnimation> m_OwnerLink;
	TArray<SBlendAnimSlot> m_aSlots;
	TArray<SBlendAnimChannel> m_aChannels;
	TArray<SBlendSignal> m_aSignals;
	I32 m_iSignal = -1;
	SBlendInput m_Input;
};

// Plays one instance of the owner with the weight and time scale it gets.
class CDBBlendTreePlay : public CDBBlendTreeNode {
	VORN_DECLARE_DBNODE(CDBBlendTreePlay)
public:
	CDBBlendTreePlay();

	bool GetSyncPosition(float& fPosition) override;
	bool IsEmpty() override;
	void Bind(const DBRef& inputs, CDBBlendTreeNode* pRoot) override;
	void Distribute() override;
	bool IsPlaying() override;

	I32 GetSlotIndex() const { return m_iSlot; }
	// The play mode of an "animloop" text: "loop", "stop", "ping_pong",
	// "pause"; anything else loops.
	static UI32 PlayModeOf(const String& text);

protected:
	bool m_bDominant = false;
	I32 m_iSlot = -1;
};

// A Play node that keeps only one child, chosen by an integer input when
// the tree is bound.
class CDBBlendTreeSelect : public CDBBlendTreePlay {
	VORN_DECLARE_DBNODE(CDBBlendTreeSelect)
public:
	CDBBlendTreeSelect();
	void PreBind(const DBRef& inputs, CDBBlendTreeNode* pRoot) override;

protected:
	String m_strSelect;
};

// Mixes its children by a float input across them, or as a base layer under
// Impulse children.
class CDBBlendTreeBlend : public CDBBlendTreeNode {
	VORN_DECLARE_DBNODE(CDBBlendTreeBlend)
public:
	CDBBlendTreeBlend();

	bool GetSyncPosition(float& fPosition) override;
	void Bind(const DBRef& inputs, CDBBlendTreeNode* pRoot) override;
	void Distribute() override;
	void DistributeLayered();

	float GetMinimum() const { return m_fMinimum; }
	float GetMaximum() const { return m_fMaximum; }

protected:
	bool m_bSnap = false;
	bool m_bFeedbackMax = false;
	TWeakRef<CVariant> m_ParamLink;
	float m_fMinimum = 0;
	float m_fMaximum = 0;
	float m_fScale = 0;
	float m_fOffset = 0;
	bool m_bWrap = false;
	I32 m_iDominant = -1;
};

// A Play node the game triggers by name through its animation channel.
class CDBBlendTreeImpulse : public CDBBlendTreePlay {
	VORN_DECLARE_DBNODE(CDBBlendTreeImpulse)
public:
	CDBBlendTreeImpulse();

	void Bind(const DBRef& inputs, CDBBlendTreeNode* pRoot) override;
	void Distribute() override;

	I32 GetChannelIndex() const { return m_iChannel; }

protected:
	bool m_bSticky = false;
	I32 m_iChannel = -1;
	bool m_bActive = false;
};

// Hands this library's rows of the database's kind table to the table.
void RegisterSceneNodeKinds(CDBKindTable& table);

} // namespace vorn
