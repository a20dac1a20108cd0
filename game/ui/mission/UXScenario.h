/*
 * UXScenario.h: the mission's touch interaction. The mission screen owns
 * one UXScenario, hands it every gesture its own widgets did not take and
 * updates it once a frame. Five features share the gestures, each keeping
 * at most one through the gesture's claim slot: pinch zoom, camera pan
 * (the ground stays under the finger; focus, framing and following the
 * squad ease the camera by themselves), the squad's rally marker (tap the
 * ground, then tap or drag the marker to send the squad there in
 * formation), dragging an operative to a point or onto a target (mission
 * time stands still meanwhile), and tapping an entity (select an
 * operative, send the right operative to a pickup, object or point, or the
 * squad against an enemy). IScenarioHUD is what the operative panel reads
 * of it. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/input/GameTouch.h"
#include "game/ui/mission/ScenarioOpSheet.h"
#include "game/ui/style/UISound.h"

namespace vorn {

class CGameWorldScenario;
class CSGCamera;
class CScenarioCapturePoint;
class CScenarioEntity;
class CScenarioObject;
class CScenarioOperative;
class CScenarioRunState;
class CScenarioUnit;
class UXScenario;

// What the interaction needs of its screen: the mission world and the
// camera the player looks through.
class IScenarioTouchHost {
public:
	virtual CGameWorldScenario* GetTouchWorld() const = 0;
	virtual CSGCamera* GetTouchCamera() = 0;
	// An entity was chosen: the screen opens its operative panel on it.
	virtual void OnEntitySelected(CScenarioEntity* pEntity) { (void)pEntity; }

protected:
	~IScenarioTouchHost() {}
};

class IScenarioHUD {
public:
	// 0.5 + 0.5 x the pulse value: 0.5 to 1.
	virtual float GetPulseAlpha() const = 0;
	virtual float GetPulseScale() const = 0;
	// A saw-tooth from 0 to 1 every 2 seconds.
	virtual float GetSweep() const = 0;
	virtual CGameWorldScenario* GetScenarioWorld() const = 0;
	// Eases the camera to the point; stops following and framing.
	virtual void FocusCamera(const Vec3f& point) = 0;
	// As FocusCamera, then frames the sphere until it is wholly in view.
	virtual void FocusCameraOnArea(const Vec3f& point, float radius) = 0;
	virtual ~IScenarioHUD() {}
};

// A ray of a gesture, and where it meets the ground.
struct SScenarioTouchRay {
	Vec3f vOrigin;
	Vec3f vDirection;
};

struct SScenarioTouchContext {
	UXScenario* pUX;
	CGameTouchInput* pGesture;
	// The ground point of the gesture's start ray.
	Vec3f vGround;
};

struct SScenarioUpdateContext {
	UXScenario* pUX;
	float dt;
};

class UXScenarioFeature {
public:
	virtual ~UXScenarioFeature();
	virtual bool OnTouchEarly(const SScenarioTouchContext& ctx) { return (void)ctx, false; }
	virtual bool OnTouchLate(const SScenarioTouchContext& ctx) { return (void)ctx, false; }
	virtual void Update(const SScenarioUpdateContext& ctx) { (void)ctx; }
	virtual void Draw(const SScenarioUpdateContext& ctx) { (void)ctx; }

	CGameTouchInput* GetGesture() const { return m_spGesture; }
	// Kept and still owned by its touch manager.
	bool IsGestureLive() const { return m_spGesture && m_spGesture->m_pManager; }
	// Takes the gesture: its claim slot empty or already ours, and no other
	// live gesture kept. An ended kept gesture is dropped first.
	bool Claim(CGameTouchInput& gesture);
	// Drops the kept gesture, clearing its claim when it names us.
	void Release();

protected:
	TSmartPtr<CGameTouchInput> m_spGesture;
};

class UXSF_CameraPinchZoom : public UXScenarioFeature {
public:
	bool OnTouchLate(const SScenarioTouchContext& ctx) override;
};

class UXSF_CameraPan : public UXScenarioFeature {
public:
	bool OnTouchLate(const SScenarioTouchContext& ctx) override;
	void Update(const SScenarioUpdateContext& ctx) override;

	bool m_bActive = false;
	bool m_bFollowSquad = false;
	Vec3f m_vTarget = Vec3f(0, 0, 0);
	Vec3f m_vSquadCentre = Vec3f(0, 0, 0);
	float m_fTime = 0.0f;
	bool m_bFraming = false;
	float m_fFramingRadius = 0.0f;
	Vec3f m_vFramingCentre = Vec3f(0, 0, 0);
};

class UXSF_SquadRally : public UXScenarioFeature {
public:
	// Taps within this of the marker send the squad; farther ones move it.
	static constexpr float MARKER_REACH = 2.0f;
	static constexpr float MARKER_SECONDS = 2.0f;

	bool OnTouchEarly(const SScenarioTouchContext& ctx) override;
	bool OnTouchLate(const SScenarioTouchContext& ctx) override;
	void Update(const SScenarioUpdateContext& ctx) override;
	void Draw(const SScenarioUpdateContext& ctx) override;

	bool m_bShown = false;
	Vec3f m_vMarker = Vec3f(0, 0, 0);
	float m_fTimer = 0.0f;
};

class UXSF_OperativeDrag : public UXScenarioFeature {
public:
	bool OnTouchEarly(const SScenarioTouchContext& ctx) override;
	void Update(const SScenarioUpdateContext& ctx) override;
	virtual bool BeginDrag(const SScenarioTouchContext& ctx);
	virtual void DragTo(const SScenarioTouchContext& ctx);
	virtual void EndDrag(const SScenarioTouchContext& ctx);
	virtual bool ActOnTarget(UXScenario* pUX, CScenarioEntity* pTarget);
	virtual void Cancel();

	CScenarioOperative* GetOperative() const;
	CScenarioEntity* GetHovered() const;

	bool m_bDragging = false;
	Vec3f m_vDropPoint = Vec3f(0, 0, 0);
	Vec3f m_vOperativePos = Vec3f(0, 0, 0);
	TWeakRef<CScenarioEntity> m_Operative;
	TWeakRef<CScenarioEntity> m_Hovered;
	int m_iHoveredPart = -1;

private:
	// The hovered entity under the current ray, kept when the operative
	// can act on it; the previous one for the change of haptics.
	CScenarioEntity* PickHovered(const SScenarioTouchContext& ctx);
};

class UXSF_EntityTap : public UXScenarioFeature {
public:
	bool OnTouchEarly(const SScenarioTouchContext& ctx) override;
	virtual bool IsSelectable(CScenarioEntity* pEntity) const;
	virtual bool OnEntityTapped(UXScenario* pUX, CScenarioEntity* pEntity);
};

class UXScenario : public IScenarioHUD {
public:
	// Query flags of the pickers.
	static constexpr UI32 PICK_DRAG = 0x1F00;
	static constexpr UI32 PICK_TAP = 0x10000000;
	static constexpr float SQUAD_REACH = 25.0f;

	explicit UXScenario(IScenarioTouchHost* pHost);
	~UXScenario() override;

	// ---- what the screen calls
	// True when the gesture was taken or is to go no further.
	bool HandleTouch(CGameTouchInput& gesture);
	// Once a frame, after the screen cleared pause bit 2.
	void Update(float dt);
	// Nothing while the panel is open, an operative is dragged or the
	// marker is shown.
	void FocusCameraIfIdle(const Vec3f& point);
	bool SelectEntity(CScenarioEntity* pEntity);
	float PulseAlpha() const { return 0.5f + 0.5f * m_fAbsPulse; }
	void DrawRally();
	bool CanOperativeActOn(CScenarioOperative* pOperative, CScenarioEntity* pEntity) const;
	// The drag as the screen draws it: the operative held and the entity
	// it would act on if let go now.
	bool IsDragging() const { return m_Drag.m_bDragging && m_Drag.GetOperative(); }
	CScenarioEntity* GetDraggedEntity() const;
	CScenarioEntity* GetDragTarget() const { return IsDragging() ? m_Drag.GetHovered() : nullptr; }
	void ZoomIn();
	void ZoomOut();

	// ---- IScenarioHUD
	float GetPulseAlpha() const override { return 0.5f + 0.5f * m_fPulse; }
	float GetPulseScale() const override { return 0.5f + 0.5f * m_fPulse; }
	float GetSweep() const override;
	CGameWorldScenario* GetScenarioWorld() const override;
	void FocusCamera(const Vec3f& point) override;
	void FocusCameraOnArea(const Vec3f& point, float radius) override;

	// ---- squad commands
	CScenarioOperative* PickOperative(const SScenarioTouchRay& ray, UI32 uiFlags) const;
	CScenarioEntity* PickEntity(const SScenarioTouchRay& ray, UI32 uiFlags, int* pPart) const;
	void CollectEntitiesNear(const Vec3f& point, float radius, TArray<CScenarioEntity*>& out) const;
	bool OrderOperativeToEntity(CScenarioOperative* pOperative, CScenarioEntity* pEntity);
	// One position per squad member in list order; false (none) when no
	// free operative is within reach.
	bool ComputeFormation(const Vec3f& point, TArray<Vec3f>& out);
	// Free operatives within reach go to their formation places; their
	// count and the mean of their positions.
	UI32 SendSquadTo(const Vec3f& point, Vec3f* pMean);
	bool SendNearestOperative(CScenarioEntity* pPickup);
	bool SendOperativeToOccupy(CScenarioObject* pObject);
	bool SendOperativeToCapture(CScenarioCapturePoint* pPoint);
	bool SendSquadToAttack(CScenarioUnit* pUnit);
	// Alive, in no object, with no interaction and no occupy or capture order.
	static bool IsFree(const CScenarioOperative* pOperative);
	static bool IsPickup(const CScenarioEntity* pEntity);
	static bool IsDoor(const CScenarioEntity* pEntity);

	// ---- the world as the features see it
	// Where the ray meets the tile map's ground plane; false when it runs
	// away from the ground or anything about it is not finite.
	bool GroundPoint(const SScenarioTouchRay& ray, Vec3f& out) const;
	static SScenarioTouchRay StartRay(const CGameTouchInput& g) { return {g.m_Start.m_vOrigin, g.m_Start.m_vDirection}; }
	static SScenarioTouchRay CurrentRay(const CGameTouchInput& g) {
		return {g.m_Current.m_vOrigin, g.m_Current.m_vDirection};
	}
	static SScenarioTouchRay PreviousRay(const CGameTouchInput& g) {
		return {g.m_Previous.m_vOrigin, g.m_Previous.m_vDirection};
	}
	CScenarioRunState* GetRunState() const;
	// The squad's operatives, in list order (dead ones included).
	void GetSquad(TArray<CScenarioOperative*>& out) const;
	CSGCamera* GetViewCamera() const { return m_pHost ? m_pHost->GetTouchCamera() : nullptr; }
	void PlayValueSample() { m_ValueSound.Play(1.0f); }

	UXSF_CameraPinchZoom m_Pinch;
	UXSF_CameraPan m_Pan;
	UXSF_SquadRally m_Rally;
	UXSF_OperativeDrag m_Drag;
	UXSF_EntityTap m_Tap;
	SScenarioOpSheet m_OpSheet;
	SLocString m_RallyText;
	SLocString m_TapText;
	TWeakRef<CScenarioEntity> m_Selected;
	float m_fPhase = 0.0f;
	float m_fPulse = 0.5f;
	float m_fAbsPulse = 0.0f;
	float m_fSweep = 0.0f;
	Vec3f m_vLastDirection = Vec3f(1, 0, 0);
	// Set when the player sent operatives to the rally marker, or gave a
	// dragged operative an order; only the lessons clear them.
	bool m_bSquadRallyIssued = false;
	bool m_bOperativeDragIssued = false;

private:
	IScenarioTouchHost* m_pHost;
	SUISound m_ValueSound;
};

} // namespace vorn
