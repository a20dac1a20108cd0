/*
 * UIScenarioRadialMenu.h: the radial action menu of the selected operative.
 * A ring of round buttons about the operative's screen point: its sheet
 * (portrait, class, name, health) and one button per listed ability (the
 * toggles of usage 512, then the activated ones of usage 256) with icon,
 * cooldown, charges and title. A tap arms or uses an ability; a targeted
 * one is dragged out of the ring onto the ground or a unit and given as an
 * order on release; holding a button shows the card of its skill, mutation
 * or trait; an armed scan ability runs the radar (UIScenarioRadar.h).
 *
 * The menu is a plain record held by value by the mission's touch layer,
 * which answers IRadialMenuHost for it (pulse, blink, camera, world) and
 * per frame calls Update, DrawWorld (world-overlay pass), Draw (2D HUD pass)
 * and, while the menu is open and no HUD button took the touch, OnTouch.
 * Sources: UIScenarioRadialMenu.cpp (life, touches, orders),
 * UIScenarioRadialButtons.cpp (buttons, info box, drag hint),
 * UIScenarioRadialWorld.cpp (the armed ability in the world).
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "engine/draw/locale/LocString.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/ui/controls/UIPictureCache.h"
#include "game/ui/mission/MissionMessageQueue.h"
#include "game/ui/mission/UIScenarioRadar.h"

namespace vorn {

class CDraw3D;
class CDrawBase;
class CGameTouchInput;
class CGameWorldScenario;
class CSGCamera;
class CScenarioEntity;
class CScenarioOperative;
class IUIOpPropertyContainer;
class UIOperative;
struct SGenbox;

// What the menu asks of the touch layer that owns it.
class IRadialMenuHost {
public:
	virtual ~IRadialMenuHost() {}
	virtual CGameWorldScenario* GetScenarioWorld() const = 0;
	// 0.5 + 0.5 (0.5 + 0.5 sin p) of the layer's pulse phase.
	virtual float GetPulseScale() const = 0;
	// frac(5 t) of the layer's slow clock.
	virtual float GetSweep() const = 0;
	// Pans the camera to the point; value 2 follows an aim, 5 returns to an
	// operative after a cancelled drag.
	virtual void FocusCameraOnArea(const Vec3f& point, float value) = 0;
	// Pans the camera to the entity.
	virtual void FocusCamera(CScenarioEntity* pEntity) = 0;
	// Plays a sound node at the volume.
	virtual void PlayMenuSample(const DBRef& sample, float volume) = 0;
};

// One entry of the ring as laid out; also the tail of a button.
struct SRadialMenuEntry {
	// "sheet", "ability", "close", "back" or empty.
	String m_EntryName = String("ability");
	SAbilityRef m_Ability;
	// The aim button: no title beside it, its last charge pip pulses.
	bool m_bHighlight = false;
};

struct SRadialMenuButton : SHUDHitArea, SRadialMenuEntry {};

// The card cache of the info box: the containers of one operative's sheet.
struct SScenarioPropertyPopup {
	SScenarioPropertyPopup();
	~SScenarioPropertyPopup();
	void Release();

	// A weak link: an entity born at a dead one's address cannot inherit
	// its cards.
	TWeakRef<CScenarioEntity> m_Entity;
	TSmartPtr<IUIOpPropertyContainer> m_spSkills;
	TSmartPtr<IUIOpPropertyContainer> m_spMutations;
	TSmartPtr<IUIOpPropertyContainer> m_spTraits;
	// The card the containers were built from.
	TSmartPtr<UIOperative> m_spCard;
};

struct UIScenarioRadialMenu {
	// The box every button has the size of.
	static constexpr const char* BUTTON_BOX = "RADIALMENU_BUTTON";
	static constexpr float INFO_W = 253.0f;
	static constexpr float INFO_H = 362.0f;
	static constexpr float INFO_MARGIN = 20.0f;
	// Pips drawn at most, whatever a definition's "charges" says.
	static constexpr UI32 MAX_PIPS = 64;

	explicit UIScenarioRadialMenu(IRadialMenuHost* pHost);
	~UIScenarioRadialMenu();
	UIScenarioRadialMenu(const UIScenarioRadialMenu&) = delete;
	UIScenarioRadialMenu& operator=(const UIScenarioRadialMenu&) = delete;

	bool IsOpen() const { return m_bOpen; }
	CScenarioEntity* GetSelected() const;
	// Nothing for null; restarts the opening animation when already open.
	void Open(CScenarioEntity* pEntity);
	void Close();
	// The first squad operative of that name (ASCII case ignored) becomes
	// the selection; the menu does not open. False when none matches.
	bool SelectByName(const String& name);
	bool IsRadarArmed() const;
	const SAbilityRef& GetArmed() const { return m_Armed; }
	const TArray<SRadialMenuButton>& GetButtons() const { return m_aButtons; }

	// ---- the frame
	void Update(float dt);
	// The 2D pass; the camera projects the operative.
	void Draw(CDrawBase* pDraw, CSGCamera* pCamera);
	// The world-overlay pass: markers and radar on one batch, ground shapes
	// on the other (both may be the same).
	void DrawWorld(CDraw3D* pMarks, CDraw3D* pGround);
	// pIcon: the armed ability's icon, looked up once for all the marks.
	void DrawAffected(CDraw3D* pDraw, CScenarioEntity* pEntity, SGenbox* pIcon, bool bHovered, float pulse);

	// ---- touches
	// True when the menu took the touch. The touch layer's hook: it offers
	// every touch while the menu is open.
	bool OnTouch(CGameTouchInput& touch);
	bool HitTest(const CGameTouchInput& touch);
	void CheckArmed();
	void Confirm();

	// ---- drawing pieces
	void DrawButton(CDrawBase* pDraw, const SRadialMenuButton& button, bool bDimmable);
	void ShowPropertyInfo(SScenarioPropertyPopup& cache, CScenarioEntity* pEntity, const String& property,
		CDrawBase* pDraw, const Rect& rect, float alpha);
	void DrawHint(CDrawBase* pDraw, const SRadialMenuButton& button);
	// The ring's radius at an open fade: 150 at half, 100 at full.
	static float RingRadius(float fade);

	// ---- the record, in its order
	bool m_bOpen = false;
	SLocString m_CancelLabel;
	SLocString m_CloseLabel;
	Color4 m_HealthFill;
	Color4 m_HealthBack;
	Vec2f m_Centre = Vec2f(0.0f, 0.0f);
	float m_fOpenFade = 0.0f;
	float m_fTimeOpen = 0.0f;
	float m_fMenuAlpha = 1.0f;
	float m_fMenuAlphaTarget = 1.0f;
	Vec2f m_OffsetTarget = Vec2f(0.0f, 0.0f);
	Vec2f m_Offset = Vec2f(0.0f, 0.0f);
	bool m_bAiming = false;
	bool m_bAimInvalid = false;
	Vec3f m_vAimPoint = Vec3f(0, 0, 0);
	Vec3f m_vTouchPoint = Vec3f(0, 0, 0);
	SScenarioPropertyPopup m_Popup;
	SAbilityRef m_Armed;
	SAbilityRef m_Info;
	SAbilityRef m_Hint;
	float m_fHintTime = 0.0f;
	TWeakRef<CScenarioEntity> m_Selected;
	TWeakRef<CScenarioEntity> m_Hovered;
	TArray<SRadialMenuButton> m_aButtons;
	// The entries the menu lays its buttons out from, made again each frame
	// into kept storage.
	TArray<SRadialMenuEntry> m_aEntries;
	// The aim's affected units, gathered again every frame into kept storage.
	TArray<CScenarioEntity*> m_aAffected;
	I32 m_iStart = -1;
	I32 m_iOver = -1;
	SScenarioRadar m_Radar;
	IRadialMenuHost* m_pHost = nullptr;

	// The atlas boxes the menu draws.
	enum EMenuBox : UI32 {
		BOX_BUTTON,
		BOX_BUTTON_SELECTED,
		BOX_X,
		BOX_LIGHTBLOB,
		BOX_DOT,
		BOX_DOT_BG,
		BOX_EVENT_CIRCLE,
		BOX_HAND,
		BOX_DEATHS_DOOR,
		BOX_LIGHTBLOB_ADD,
		BOX_COUNT
	};

private:
	CScenarioOperative* GetOperative() const;
	void Disarm();
	void CancelDrag();
	bool Drag(CGameTouchInput& touch);
	void PlayUISample(const char* pszName);
	void UpdateRadar(float dt);
	void GatherBlips();
	SGenbox* Box(CDrawBase* pDraw, UI32 which);

	// Looked up until found.
	TSmartPtr<SGenbox> m_aspBoxes[BOX_COUNT];
	// The sheet button's operative name.
	SLocString m_SheetName;
	// The sheet button's portrait, loaded once while the menu shows it.
	CUIPictureCache m_Portrait;

};

} // namespace vorn
