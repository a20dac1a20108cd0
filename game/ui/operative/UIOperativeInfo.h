/*
 * UIOperativeInfo.h: IUIOperativeInfo, the snapshot of one campaign
 * operative that a card, the info panel and the station slots draw from,
 * with the pictures that go with it (portrait, class icon, status icons).
 * The snapshot is read only when its owner asks (ReadOperative), so drawing
 * never reaches into the campaign. The drawing operations on the snapshot
 * live in UIOperativeDraw.cpp. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/style/UIIcon.h"

namespace vorn {

class CDrawBase;
class ISimOperative;
struct SSimOperativeStats;
struct STraumaChange;

struct SOpWeaponInfo {
	I32 m_iDamage = 0;
	float m_fInterval = 0.0f;
	float m_fRpmFactor = 0.0f;
	Vec2f m_Range {0, 0};
	String m_sTitle;
	SUIImage m_Icon;
};

struct SOpArmorInfo {
	I32 m_iHealthBonus = 0;
	float m_fMoveSpeed = 0.0f;
	float m_fDetectRange = 0.0f;
	I32 m_iWeightCapacity = 0;
	String m_sTitle;
	SUIImage m_Icon;
};

// The weapon and armour blocks of a row of stats, as the snapshot and the
// gear boxes show them.
SOpWeaponInfo ReadOpWeaponInfo(const SSimOperativeStats& stats);
SOpArmorInfo ReadOpArmorInfo(const SSimOperativeStats& stats);

// A skill, trait or mutation of the operative, or a place for one that a
// later level unlocks (empty name).
struct SOpPropertyInfo {
	String m_sName;
	I32 m_iUnlockLevel = 0;
	I32 m_iCharges = 0;
	I32 m_iChargesLeft = 0;
	bool m_bOwned = false;
};

// The operative's status as the snapshot keeps it.
enum EUIOperativeStatus : I32 {
	OPINFO_ACTIVE = 0,
	OPINFO_MIA = 1,
	OPINFO_INCAPACITATED = 2,
	OPINFO_EXPOSURE_SICK = 3,
};

struct SOperativeInfo {
	String m_sName; // the operative's id
	String m_sRole;
	String m_sStation;
	String m_sNameKey; // the display name's text key
	I32 m_iStatus = 0;
	I32 m_iLevel = 0;
	I32 m_iHealth = 0;
	I32 m_iHealthLimit = 0;
	I32 m_iHealthMax = 0;
	I32 m_iMorale = 0;
	I32 m_iMoraleMax = 0;
	I32 m_iTrauma = 0;
	I32 m_iExposure = 0;
	I32 m_iExposureMax = 0;
	I32 m_iHappiness = 0;
	I32 m_iHappinessMax = 0;
	I32 m_iWeaponLevel = 0;
	I32 m_iWeaponLevelMax = 0;
	I32 m_iArmorLevel = 0;
	I32 m_iArmorLevelMax = 0;
	I32 m_iPrice = 0;
	SOpWeaponInfo m_Weapon;
	SOpWeaponInfo m_NextWeapon;
	SOpArmorInfo m_Armor;
	SOpArmorInfo m_NextArmor;
	TArray<SOpPropertyInfo> m_aSkills;
	TArray<SOpPropertyInfo> m_aTraits;
	TArray<SOpPropertyInfo> m_aMutations;
	bool m_bCanPromote = false;
	bool m_bWeaponUpgradable = false;
	bool m_bArmorUpgradable = false;
	bool m_bTourist = false;
};

class IUIOperativeInfo {
public:
	const SOperativeInfo& GetInfo() const { return m_Info; }
	I32 GetAnimState() const { return m_iAnimState; }
	void SetAnimState(I32 state) { m_iAnimState = state; }
	SUIImage GetClassIcon() const { return m_ClassIcon; }
	const SUIImage& GetPortrait() const { return m_Portrait; }
	const TArray<SUIIcon>& GetStatusIcons() const { return m_aStatusIcons; }

	// The snapshot again from the operative; null leaves it as it is.
	void ReadOperative(const ISimOperative* pOperative);

	// The trauma circle and the portrait standing in it, in the rectangle:
	// saturation s for the portrait, st for the trauma red; the change's
	// trauma delta previews quarters (added ones in the quarter colour,
	// taken ones stay red). Nothing without a portrait.
	void DrawPortrait(float s, float st, float alpha, CDrawBase* pDraw, const Rect& rect, I32 level,
		const Color4& tint, bool bMarks, const STraumaChange* pChange, const Color4& quarter) const;
	// The level badge, glowing while a promotion is possible.
	void DrawLevelBadge(float alpha, float scale, float glow, CDrawBase* pDraw, const Vec2f& pos, UI32 align,
		const Color4& glowColor) const;
	void DrawClassIcon(float saturation, float alpha, float scale, CDrawBase* pDraw, const Vec2f& pos,
		UI32 align) const;
	// The labelled meter rows of the info panel; each answers its height.
	// A positive iconHeight caps the row's icon (see DrawMeterRow).
	float DrawHealthRow(
		CDrawBase* pDraw, const Vec2f& pos, float width, float alpha, float glow, float iconHeight = 0.0f) const;
	float DrawMoraleRow(
		CDrawBase* pDraw, const Vec2f& pos, float width, float alpha, float glow, float iconHeight = 0.0f) const;
	float DrawHappinessRow(
		CDrawBase* pDraw, const Vec2f& pos, float width, float alpha, float glow, float iconHeight = 0.0f) const;
	float DrawExposureRow(
		CDrawBase* pDraw, const Vec2f& pos, float width, float alpha, float glow, float iconHeight = 0.0f) const;

protected:
	SOperativeInfo m_Info;
	SUIImage m_Portrait;
	SUIImage m_ClassIcon;
	TArray<SUIIcon> m_aStatusIcons; // at most two, in the order added
	I32 m_iAnimState = 0;

private:
	// The stat blocks and the skill list follow from the class, the level
	// and the gear levels alone: a read that finds those as before keeps
	// them (the lists screens refresh every card on every change).
	bool m_bRowsRead = false;
	String m_sRowsRole;
	I32 m_iRowsLevel = 0;
	I32 m_iRowsWeapon = 0;
	I32 m_iRowsArmor = 0;
	// The trait and mutation lists follow from the rows and the operative's
	// own lists; the name key from the appearance's name card.
	String m_sRowsTraits;
	String m_sRowsMutations;
	String m_sNameId;
	bool m_bNameRead = false;
};

} // namespace vorn
