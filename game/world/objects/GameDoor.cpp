/*
 * Runs a door as a request that Tick carries out. Open and Close check the lock and the opener and
 * then set m_bRequestedOpen; a mission link or a signal channel can overwrite that request each
 * tick. Once no sequence is playing and the request differs from m_bOpen, Tick plays the sequence
 * and the effect, switches the collision state and triggers the door's flow block. SetFromLocator
 * has to come before this, since it finds the sequences, reads the instance's settings and puts
 * the door in its starting state without effects.
 */
#include "game/world/objects/GameDoor.h"

#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/GameWorld.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameObjectLink.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CGameDoor, CGameObject, FourCC("gmDO"), 0, 0, "game_objdoor");

namespace {

bool DoorVerb(const String& word, const char* text) { return word.Equals(String(text), true); }

// The object command's integer argument: decimal with an optional sign.
I32 DoorWordToInt(const String& word) {
	// Reading stops at the first character that is no digit, so "12x" gives 12 and a word without
	// a number gives 0, which HandleCommand takes as no override.
	const char* p = word.GetText();
	while (*p == ' ' || *p == '\t')
		++p;
	bool bNegative = false;
	if (*p == '-' || *p == '+')
		bNegative = *p++ == '-';
	I32 value = 0;
	for (; *p >= '0' && *p <= '9'; ++p)
		value = value * 10 + (*p - '0');
	return bNegative ? -value : value;
}

// A leaf's box in its own frame: its own when it has one, else the union of
// its children's in its frame; false when there is none.
bool DoorLeafBox(CSGObject* pLeaf, Vec3f& outMin, Vec3f& outMax) {
	const CSpatial* pSpatial = pLeaf ? pLeaf->GetSpatial() : nullptr;
	if (!pSpatial)
		return false;
	const SBox& box = pSpatial->m_Box;
	if (box.m_vExtent.x > 0.0f || box.m_vExtent.y > 0.0f || box.m_vExtent.z > 0.0f) {
		outMin = box.m_vCentre - box.m_vExtent;
		outMax = box.m_vCentre + box.m_vExtent;
		return true;
	}
	bool bAny = false;
	const CSGGroup* pGroup = IsKindOf(pLeaf, &CSGGroup::s_ClassDesc) ? static_cast<const CSGGroup*>(pLeaf) : nullptr;
	for (UI32 i = 0; pGroup && i < pGroup->GetChildCount(); ++i) {
		CSGObject* pChild = pGroup->GetChild(i);
		const CSpatial* pChildSpatial = pChild ? pChild->GetSpatial() : nullptr;
		if (!pChildSpatial)
			continue;
		const SBox& cb = pChildSpatial->m_Box;
		const Matrix43& m = pChildSpatial->GetTransform();
		// The bits of corner choose the sign per axis: 5 is +x, -y, +z. All eight are needed
		// because a turned child can have any of them outermost.
		for (int corner = 0; corner < 8; ++corner) {
			const Vec3f local(cb.m_vCentre.x + ((corner & 1) ? cb.m_vExtent.x : -cb.m_vExtent.x),
				cb.m_vCentre.y + ((corner & 2) ? cb.m_vExtent.y : -cb.m_vExtent.y),
				cb.m_vCentre.z + ((corner & 4) ? cb.m_vExtent.z : -cb.m_vExtent.z));
			const Vec3f p = m.Row(0) * local.x + m.Row(1) * local.y + m.Row(2) * local.z + m.Row(3);
			if (!bAny) {
				outMin = outMax = p;
				bAny = true;
				continue;
			}
			outMin = Vec3f(std::min(outMin.x, p.x), std::min(outMin.y, p.y), std::min(outMin.z, p.z));
			outMax = Vec3f(std::max(outMax.x, p.x), std::max(outMax.y, p.y), std::max(outMax.z, p.z));
		}
	}
	return bAny;
}

// The leaf's box, each half size at least 0.5, placed by its world
// transform and laid on the ground as an axis-aligned rectangle.
Rect DoorLeafRect(CSGObject* pLeaf) {
	Vec3f lo, hi;
	// A leaf with no box still gets a rectangle: the minimum half size makes it a 1 by 1 square
	// around its origin when it is not turned.
	if (!DoorLeafBox(pLeaf, lo, hi))
		lo = hi = Vec3f(0, 0, 0);
	const Vec3f centre = (lo + hi) * 0.5f;
	const Vec3f half(std::max((hi.x - lo.x) * 0.5f, 0.5f), std::max((hi.y - lo.y) * 0.5f, 0.5f),
		std::max((hi.z - lo.z) * 0.5f, 0.5f));
	const Matrix43& m = pLeaf->GetSpatial()->GetWorldMatrix();
	const Vec3f c = m.Row(0) * centre.x + m.Row(1) * centre.y + m.Row(2) * centre.z + m.Row(3);
	// Each axis adds its absolute share, giving the smallest upright rectangle around the turned
	// box. Half sizes (2, 1, 0.5) after a quarter turn about y give hx 0.5 and hz 2, so a 1 by 4
	// rectangle.
	const Real hx = std::fabs(m.Row(0).x) * half.x + std::fabs(m.Row(1).x) * half.y + std::fabs(m.Row(2).x) * half.z;
	const Real hz = std::fabs(m.Row(0).z) * half.x + std::fabs(m.Row(1).z) * half.y + std::fabs(m.Row(2).z) * half.z;
	return Rect(c.x - hx, c.z - hz, hx * 2.0f, hz * 2.0f);
}

} // namespace

CGameDoor::CGameDoor() {}

CGameDoor::~CGameDoor() {
	m_Opener = nullptr;
	m_LeftLeaf = nullptr;
	m_RightLeaf = nullptr;
	m_OnOpen = DBRef();
	m_OnClose = DBRef();
	m_OpenFX = DBRef();
	m_CloseFX = DBRef();
}

bool CGameDoor::Setup() {
	if (!CGameObject::Setup())
		return false;
	m_OpenFX = m_def.FollowLink("open_fx", DBRef());
	m_CloseFX = m_def.FollowLink("close_fx", DBRef());
	m_fTimed = m_def.GetReal("timed", 0.0f);
	m_LeftLeaf = SG::Find(m_spModel, "door_l");
	m_RightLeaf = SG::Find(m_spModel, "door_r");
	return true;
}

IGameObjectLink* CGameDoor::GetMissionDoor() const {
	IGameObjectLink* pLink = GetLink();
	return pLink && pLink->IsMissionDoor() ? pLink : nullptr;
}

void CGameDoor::SetFromLocator(const CWorldLocator* pLocator) {
	if (!pLocator)
		return;
	CGameObject::SetFromLocator(pLocator);
	if (m_spModel)
		m_spModel->UpdateFromRoot(nullptr, 0);
	if (CSGAnimation* pAnimation = GetAnimationNode()) {
		m_iOpenSequence = pAnimation->FindAnimation("open");
		m_iCloseSequence = pAnimation->FindAnimation("close");
	}
	const DBRef instance = pLocator->m_def;
	m_bCanAIOpen = instance.GetBool("can_ai_open", true);
	m_bLocked = instance.GetBool("locked", false);
	m_bLockOnClose = instance.GetBool("lock_on_close", false);
	m_bLockOnOpen = instance.GetBool("lock_on_open", false);
	m_bRemoteControl = instance.GetBool("remote_control", false);
	m_bVerticalIcon = m_def.GetBool("vertical_icon", false);
	// Request and state are set together, here and for a mission door below, so that the next Tick
	// does not take the placement for a change and play the effect.
	m_bRequestedOpen = m_bOpen = instance.GetBool("start_open", false);
	m_iChannel = instance.GetI32("channel", -1);
	m_fValueOpen = instance.GetReal("value_open", 0.0f);
	m_fValueClose = instance.GetReal("value_close", 0.0f);
	if (IGameObjectLink* pDoor = GetMissionDoor())
		m_bRequestedOpen = m_bOpen = !pDoor->IsBlocking();

	if (m_bOpen) {
		PlaySequence(m_iOpenSequence, true);
		SetCollisionState(1);
	} else {
		PlaySequence(m_iCloseSequence, true);
	}
	// The instance's effects, else the definition's.
	m_OpenFX = instance.FollowLink("open_fx", DBRef());
	if (m_OpenFX.IsNull())
		m_OpenFX = m_def.FollowLink("open_fx", DBRef());
	m_CloseFX = instance.FollowLink("close_fx", DBRef());
	if (m_CloseFX.IsNull())
		m_CloseFX = m_def.FollowLink("close_fx", DBRef());
	m_OnOpen = DBRef();
	m_OnClose = DBRef();
	if (CGameWorld* pWorld = GetGameWorld()) {
		// A door named "gate" gets the blocks "OnOpen_gate" and "OnClose_gate".
		String open("OnOpen_");
		open.Append(GetName());
		String close("OnClose_");
		close.Append(GetName());
		m_OnOpen = pWorld->GetFlowMachine().GetBlock(open);
		m_OnClose = pWorld->GetFlowMachine().GetBlock(close);
	}
	UpdateLeafRects();
}

void CGameDoor::PlaySequence(I32 index, bool bAtEnd) {
	CSGAnimation* pAnimation = GetAnimationNode();
	if (!pAnimation)
		return;
	// Comes before the index test, so a missing sequence still resets whatever was playing.
	pAnimation->ResetAll();
	if (index < 0)
		return;
	if (!bAtEnd)
		pAnimation->SetFrame(index, 0.0f);
	pAnimation->Play(index);
	if (bAtEnd)
		pAnimation->SetFrame(index, 1.0e6f);
}

bool CGameDoor::IsAnimating() const {
	CSGAnimation* pAnimation = GetAnimationNode();
	if (!pAnimation)
		return false;
	for (I32 index : {m_iOpenSequence, m_iCloseSequence})
		if (index >= 0 && pAnimation->IsPlaying(index))
			return true;
	return false;
}

void CGameDoor::PlayDoorFX(const DBRef& fx) {
	CGameWorld* pWorld = GetGameWorld();
	if (!pWorld || fx.IsNull())
		return;
	const Vec3f at(m_vFootprintCentre.x, GetPosition().y, m_vFootprintCentre.z);
	CWorldObject* pOpener = m_Opener.Get();
	pWorld->GetEffects().PlayFX(fx, at, GetWorldTransform().Row(2),
		pOpener ? static_cast<CSGObject*>(pOpener) : static_cast<CSGObject*>(this), nullptr, nullptr);
}

void CGameDoor::Tick(Real dt) {
	CGameObject::Tick(dt);
	// The link decides anew each tick, so a request made through Open or Close lasts only until
	// here.
	if (IGameObjectLink* pDoor = GetMissionDoor()) {
		m_bRequestedOpen = !pDoor->IsBlocking();
		UpdateLeafRects();
	}
	// Runs before the animation check so that the way can open while the leaves still move. With
	// "timed" 0.5 and ticks of 0.2 the state changes on the third tick after the opening one.
	if (m_fOpenCountdown > 0.0f) {
		m_fOpenCountdown -= dt;
		if (m_fOpenCountdown <= 0.0f)
			SetCollisionState(1);
	}
	// Tick does not cut a running sequence short: a changed request waits, and if it changes back
	// in the meantime nothing happens.
	if (IsAnimating())
		return;
	bool bDesired = m_bRequestedOpen;
	if (m_iChannel >= 1) {
		CGameWorld* pWorld = GetGameWorld();
		const Real v = pWorld ? pWorld->GetSignal(m_iChannel) : 0.0f;
		// The nearer value wins and a tie closes: with "value_open" 1 and "value_close" 0, a
		// signal of 0.7 opens and 0.5 closes.
		bDesired = std::fabs(v - m_fValueOpen) < std::fabs(v - m_fValueClose);
		m_bRequestedOpen = bDesired;
	}
	if (bDesired == m_bOpen)
		return;
	CGameWorld* pWorld = GetGameWorld();
	if (bDesired) {
		PlaySequence(m_iOpenSequence, false);
		PlayDoorFX(m_OpenFX);
		if (m_fTimed > 0.0f)
			m_fOpenCountdown = m_fTimed;
		else
			SetCollisionState(1);
		if (pWorld && m_OnOpen.IsValid())
			pWorld->GetFlowMachine().TriggerBlock(m_OnOpen);
	} else {
		PlaySequence(m_iCloseSequence, false);
		PlayDoorFX(m_CloseFX);
		SetCollisionState(0);
		// Otherwise a pending countdown would switch a closed door to the open collision state.
		m_fOpenCountdown = 0.0f;
		if (pWorld && m_OnClose.IsValid())
			pWorld->GetFlowMachine().TriggerBlock(m_OnClose);
	}
	// Changes as the sequence starts, not when it ends, and after the flow block was triggered.
	m_bOpen = bDesired;
}

// Asking has a side effect: a refused character is told of a locked door through its flow machine.
// Call it once per attempt.
bool CGameDoor::IsRefused(CWorldObject* pOpener) {
	if (m_iChannel >= 1) {
		// Only its signal moves such a door; a locked one still tells.
	} else {
		CGameWorld* pWorld = GetGameWorld();
		// No opener, as from a command, counts as allowed; openers other than the local actor need
		// "can_ai_open".
		const bool bAllowed = !pOpener || (pWorld && pWorld->GetLocalActor() == pOpener) || m_bCanAIOpen;
		if (bAllowed && !m_bLocked)
			return false;
	}
	if (pOpener && m_bLocked && IsKindOf(pOpener, &CGameCharacter::s_ClassDesc)) {
		CFlowMachine* pFlow = static_cast<CGameCharacter*>(pOpener)->GetFlowMachine();
		if (pFlow) {
			String block("OnDoorLocked_");
			block.Append(GetName());
			// The block for this door comes first; the general one is triggered only when that is
			// missing.
			if (pFlow->Trigger(block) == CFlowMachine::TRIGGER_MISSING)
				pFlow->Trigger(String("OnDoorLocked"));
		}
	}
	return true;
}

bool CGameDoor::Open(CWorldObject* pOpener) {
	if (!m_def.GetDatabase() || IsRefused(pOpener))
		return false;
	// The lock is set after the request was accepted, so a later Close is refused until the door
	// is unlocked.
	if (m_bLockOnOpen)
		m_bLocked = true;
	m_Opener = pOpener;
	m_bRequestedOpen = true;
	return true;
}

bool CGameDoor::Close(CWorldObject* pOpener) {
	if (!m_def.GetDatabase() || IsRefused(pOpener))
		return false;
	if (m_bLockOnClose)
		m_bLocked = true;
	m_Opener = pOpener;
	m_bRequestedOpen = false;
	return true;
}

void CGameDoor::TurnOn(CWorldObject* pInstigator, bool bInstant) {
	(void)bInstant;
	Open(pInstigator);
}

void CGameDoor::TurnOff(bool bInstant) {
	(void)bInstant;
	// Passes the last opener, so a locked door can tell that character; null, when there is none,
	// is treated as no opener.
	Close(m_Opener.Get());
}

void CGameDoor::SetCollisionState(I32 state, bool bFlag) {
	if (state == m_iCollisionState)
		return;
	CGameObject::SetCollisionState(state, bFlag);
	CGameWorld* pWorld = GetGameWorld();
	const CSpatial* pSpatial = m_spModel ? static_cast<const CSGObject*>(m_spModel.Get())->GetSpatial() : nullptr;
	if (!pWorld || !m_pObjectDef || !pSpatial)
		return;
	const SCollisionPlacement place =
		SCollisionPlacement::FromTransform(pSpatial->GetTransform(), m_pObjectDef->GetOffset());
	m_pObjectDef->MarkCollisionCells(1, place, pWorld->GetTileMap(), this, CELL_DOOR, WALL_D_DOOR, WALL_E_DOOR);
}

void CGameDoor::UpdateLeafRects() {
	IGameObjectLink* pDoor = GetMissionDoor();
	if (!pDoor)
		return;
	I32 index = 0;
	// Leaves fill the rectangles from 0 up, so a lone right leaf takes 0; the rest are emptied so
	// that no earlier rectangle stays behind.
	for (CSGObject* pLeaf : {m_LeftLeaf.Get(), m_RightLeaf.Get()})
		if (pLeaf && pLeaf->GetSpatial())
			pDoor->SetBlockRect(index++, DoorLeafRect(pLeaf));
	for (; index < 2; ++index)
		pDoor->SetBlockRect(index, Rect());
}

bool CGameDoor::HandleCommand(const TArray<String>& words) {
	if (words.GetCount() < 3)
		return false;
	const String& verb = words[2];
	if (DoorVerb(verb, "lock")) {
		m_bLocked = true;
	} else if (DoorVerb(verb, "unlock")) {
		m_bLocked = false;
	} else if (DoorVerb(verb, "open") || DoorVerb(verb, "close")) {
		// A nonzero fourth word lifts the lock for this one call. The old value is put back
		// afterwards, even where Open or Close has just set the lock itself.
		const bool bWasLocked = m_bLocked;
		if (words.GetCount() > 3 && DoorWordToInt(words[3]) != 0)
			m_bLocked = false;
		if (DoorVerb(verb, "open"))
			Open(nullptr);
		else
			Close(nullptr);
		m_bLocked = bWasLocked;
	} else if (DoorVerb(verb, "hide")) {
		if (CSGAnimation* pAnimation = GetAnimationNode())
			pAnimation->SetHidden(true);
	} else if (DoorVerb(verb, "show")) {
		if (CSGAnimation* pAnimation = GetAnimationNode())
			pAnimation->SetHidden(false);
	}
	// Door verbs go on to the base class like any other word, and its answer is the one returned.
	return CGameObject::HandleCommand(words);
}

I32 CGameDoor::QueryValue(const TArray<String>& words) {
	if (words.GetCount() >= 2) {
		const String& query = words[1];
		if (DoorVerb(query, "IsOpen"))
			return m_bOpen ? 1 : 0;
		if (DoorVerb(query, "IsLocked"))
			return m_bLocked ? 1 : 0;
		if (DoorVerb(query, "IsBroken"))
			return IsBreakable() && !m_bOpen ? 1 : 0;
	}
	return CGameObject::QueryValue(words);
}

} // namespace vorn
