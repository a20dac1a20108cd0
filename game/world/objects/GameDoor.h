/*
 * GameDoor.h: CGameDoor ("game_objdoor"), the live object of a door
 * definition (CDBGameDoorDef, "game_objdoor_def"). Its collision has two
 * states, 0 closed and 1 open, and its open cells carry the door bits. It
 * opens and closes by request (the object command's "open", "close", "on"
 * and "off", flow scripts, characters), by a world signal channel, or by
 * following the mission door it stands for; it plays its "open" and
 * "close" sequences and effects, starts the flow blocks "OnOpen_<name>" and
 * "OnClose_<name>", can be locked (a refused opener's own flow script hears
 * "OnDoorLocked_<name>", else "OnDoorLocked"), can turn away openers other
 * than the local actor ("can_ai_open"), and can wait "timed" seconds after
 * opening before its open collision is stamped. A change of state waits
 * for a running sequence to end. Owned by its world. Main thread only.
 */
#pragma once

#include "game/world/objects/GameObject.h"

namespace vorn {

class CGameDoor : public CGameObject {
	VORN_DECLARE_SERIALIZABLE(CGameDoor)
public:
	// The bits an open door leaves in its cells and walls.
	static constexpr UI32 CELL_DOOR = 0x1000;
	static constexpr UI32 WALL_D_DOOR = 0x2000;
	static constexpr UI32 WALL_E_DOOR = 0x4000;

	CGameDoor();
	~CGameDoor() override;

	bool Setup() override;
	void ReleaseModel() override { CGameObject::ReleaseModel(); }
	void SetFromLocator(const CWorldLocator* pLocator) override;
	void Tick(Real dt) override;
	// "lock", "unlock", "open [1]", "close [1]" (1 ignores the lock for
	// this request), "hide", "show"; then the object's own verbs.
	bool HandleCommand(const TArray<String>& words) override;
	// "IsOpen", "IsLocked"; a breakable door is broken while closed.
	I32 QueryValue(const TArray<String>& words) override;
	void AssignValue(const TArray<String>& words, I32 value) override { CGameObject::AssignValue(words, value); }
	void TurnOn(CWorldObject* pInstigator, bool bInstant) override;
	void TurnOff(bool bInstant) override;
	bool IsIntact() const override { return m_bOpen; }
	// Every change marks the open cells with the door bits again.
	void SetCollisionState(I32 state, bool bFlag = false) override;

	// Requests: false when refused; the change follows in the next tick.
	bool Open(CWorldObject* pOpener);
	bool Close(CWorldObject* pOpener);
	bool IsRefused(CWorldObject* pOpener);
	// The leaves' ground rectangles into the linked mission door.
	void UpdateLeafRects();

	bool IsOpen() const { return m_bOpen; }
	bool IsRequestedOpen() const { return m_bRequestedOpen; }
	bool IsLocked() const { return m_bLocked; }
	void SetLocked(bool bLocked) { m_bLocked = bLocked; }
	I32 GetChannel() const { return m_iChannel; }
	Real GetOpenCountdown() const { return m_fOpenCountdown; }
	bool CanAIOpen() const { return m_bCanAIOpen; }
	bool HasVerticalIcon() const { return m_bVerticalIcon; }
	bool IsRemoteControl() const { return m_bRemoteControl; }

private:
	// The linked mission door while it lives, else null.
	IGameObjectLink* GetMissionDoor() const;
	// Rewinds every sequence and plays the one given, at its end when asked.
	void PlaySequence(I32 index, bool bAtEnd);
	void PlayDoorFX(const DBRef& fx);
	bool IsAnimating() const;

	bool m_bVerticalIcon = false;
	bool m_bRemoteControl = false;
	bool m_bCanAIOpen = true;
	bool m_bLocked = false;
	bool m_bLockOnOpen = false;
	bool m_bLockOnClose = false;
	bool m_bRequestedOpen = false;
	bool m_bOpen = false;
	I32 m_iOpenSequence = -1;
	I32 m_iCloseSequence = -1;
	Real m_fTimed = 0.0f;
	Real m_fOpenCountdown = 0.0f;
	I32 m_iChannel = -1;
	Real m_fValueOpen = 0.0f;
	Real m_fValueClose = 0.0f;
	DBRef m_OpenFX;
	DBRef m_CloseFX;
	DBRef m_OnOpen;
	DBRef m_OnClose;
	TWeakRef<CWorldObject> m_Opener;
	TWeakRef<CSGObject> m_LeftLeaf;
	TWeakRef<CSGObject> m_RightLeaf;
};

} // namespace vorn
