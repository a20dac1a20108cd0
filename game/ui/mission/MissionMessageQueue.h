/*
 * MissionMessageQueue.h: two building blocks of the mission HUD.
 *
 * SMissionMessageQueue is the list of cards at the right edge of the
 * screen: an icon, a coloured title and a description. New cards wait in a
 * pending list and enter one at a time, sliding in from the right with a
 * slight overshoot while the older cards are pushed down a row; a card
 * stays its seconds, then slides out. Past the visible limit the oldest
 * cards leave at once. Adding a good card plays the success sample, a bad
 * one the warning sample, as soon as it is added.
 *
 * SHUDHitArea is the touch area of a HUD button: a rectangle grown by a
 * touch margin that tracks hover, a click on release inside, and a short
 * flash that keeps the hover fade rising after the finger is gone.
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "engine/draw/locale/LocString.h"

namespace vorn {

class CDrawBase;
class CGameTouchInput;
struct SGenbox;

enum EMissionMessageKind : I32 { MISSION_MSG_GOOD = 0, MISSION_MSG_BAD = 1, MISSION_MSG_INFO = 2 };

struct SMissionMessage {
	I32 m_iKind = MISSION_MSG_BAD;
	String m_TitleKey;
	String m_DescKey;
	const SGenbox* m_pIcon = nullptr;
	// How long the card stays once it has entered.
	float m_fSeconds = 0.0f;
	// The keys' texts, looked up again only when the language changes.
	SLocString m_Title;
	SLocString m_Desc;
	// 1 when added, down to 0 while sliding in.
	float m_fEnter = 1.0f;
	// 0 while staying; 1 when leaving starts, down to 0, then removed.
	float m_fLeave = 0.0f;
};

struct SMissionMessageQueue {
	SMissionMessageQueue();

	// The visible limit becomes the rows that fit, once the row height is
	// above 0.0001.
	void SetArea(float x, float y, float w, float h, float rowHeight);
	void Add(I32 kind, const String& titleKey, const String& descKey, const SGenbox* pIcon, float seconds);
	void Update(float dt);
	void Draw(CDrawBase* pDraw);

	// The list's ease: rises to 1.1 at 0.5 and settles at 1 at 1.
	static float Ease(float t);

	float m_fX = 0.0f;
	float m_fY = 0.0f;
	float m_fW = 0.0f;
	float m_fH = 0.0f;
	float m_fRowHeight = 0.0f;
	float m_fSpeed = 2.0f;
	// The push-down of the older cards after a card entered, 0..1.
	float m_fSlide = 0.0f;
	I32 m_iVisibleLimit = 5;
	TArray<SMissionMessage> m_aVisible;
	TArray<SMissionMessage> m_aPending;
	DBRef m_WarningSample;
	DBRef m_SuccessSample;
};

struct SHUDHitArea {
	// Whether the touch concerns the area (it started inside the grown
	// rectangle); a drag is taken but never clicks.
	bool HitTest(const CGameTouchInput& touch);
	void Update(float dt);

	String m_Name;
	float m_fX = 0.0f;
	float m_fY = 0.0f;
	float m_fW = 0.0f;
	float m_fH = 0.0f;
	float m_fMargin = 0.0f;
	// Only for the frame in which a tap ended inside.
	bool m_bClicked = false;
	bool m_bHover = false;
	float m_fHoverFade = 0.0f;
	bool m_bFlash = false;
	bool m_bEnabled = true;
	String m_SecondText;
};

} // namespace vorn
