/*
 * Turns the down, move and up reports of each finger into one record and, per accepted report, one
 * event for the target. A down creates the record, moves update it and an up marks it ended; each
 * path finishes in Dispatch, which logs, copies the record into the event, raises it and then
 * removes an ended touch. The id in the report word ties a finger's reports together, and a move
 * or up with an unknown id is dropped. The queries read the same array, so the pointers they hand
 * out hold only until touches are added or removed.
 */
#include "engine/platform/input/TouchContainer.h"

#include "engine/core/io/Log.h"
#include "engine/platform/Platform.h"

#include <climits>

namespace vorn {

namespace {

// Positions come from outside: differences are taken in 64 bits and kept
// within the 32-bit range.
I32 SaturatedDifference(I32 a, I32 b) {
	const I64 d = I64(a) - I64(b);
	return d > INT_MAX ? INT_MAX : (d < INT_MIN ? INT_MIN : I32(d));
}

I64 Distance(I32 a, I32 b) {
	// The result stays 64-bit: from -2147483648 to 2147483647 is 4294967295, too large for an I32.
	const I64 d = I64(a) - I64(b);
	return d < 0 ? -d : d;
}

} // namespace

CTouchContainer::CTouchContainer() : m_pImpl(new SImpl) {}

CTouchContainer::~CTouchContainer() {}

void CTouchContainer::Setup(I32 thresholdX, I32 thresholdY, bool zeroDeltaOnEnd) {
	m_iThresholdX = thresholdX;
	m_iThresholdY = thresholdY;
	m_bZeroDeltaOnEnd = zeroDeltaOnEnd;
}

STouch* CTouchContainer::Find(I32 id) {
	for (STouch& touch : m_aTouches)
		if (touch.m_iId == id)
			return &touch;
	return nullptr;
}

void CTouchContainer::BeginEndTouch(
	I32 x, I32 y, I32 kind, I32 rawWord, CPlatform* pTarget, bool pressed, double time) {
	// Word 0x00050001 is id 5 going down and 0x00050000 is the same finger going up. Only bit 0
	// decides, so every even word counts as up here.
	const I32 id = IdOf(rawWord);
	STouch* pTouch = Find(id);
	const bool down = (rawWord & 1) != 0;
	if (!pTouch) {
		if (!down)
			return;
		// A new touch becomes primary only while no listed touch is. If the primary finger lifts
		// and another stays down, that one is not promoted; the next new finger gets the flag.
		bool anyPrimary = false;
		for (const STouch& other : m_aTouches)
			anyPrimary = anyPrimary || other.m_bPrimary;
		STouch fresh = {};
		fresh.m_iId = id;
		fresh.m_iX = fresh.m_iStartX = x;
		fresh.m_iY = fresh.m_iStartY = y;
		fresh.m_iPhase = TOUCH_BEGAN;
		fresh.m_bPressed = true;
		fresh.m_bPrimary = !anyPrimary;
		fresh.m_iKind = kind;
		pTouch = m_aTouches.Add(fresh);
		if (!pTouch) {
			if (m_pLog)
				m_pLog->Printf("<TC%d> no room for the touch; report dropped", id);
			return;
		}
	} else if (!down) {
		pTouch->m_iPhase = TOUCH_ENDED;
		pTouch->m_iKind = kind;
		// Without this the up event repeats the delta of the last move; the step from there to the
		// up position is never put in the delta.
		if (m_bZeroDeltaOnEnd)
			pTouch->m_iDx = pTouch->m_iDy = 0;
	}
	pTouch->m_iX = x;
	pTouch->m_iY = y;
	pTouch->m_bPressed = pressed;
	pTouch->m_iRawWord = rawWord;
	pTouch->m_dTime = time;
	Dispatch(*pTouch, pTarget);
}

void CTouchContainer::MoveTouch(I32 x, I32 y, I32 rawWord, CPlatform* pTarget, bool pressed, double time) {
	STouch* pTouch = Find(IdOf(rawWord));
	if (!pTouch)
		return;
	pTouch->m_iRawWord = rawWord;
	pTouch->m_bPressed = pressed;
	// Each axis is tested alone against the start, and the limit itself is no drag: with 30 and
	// 30, a move of (30, 30) is still a tap, while (31, 0) drags. Once set, the flag stays when
	// the finger returns.
	if (!pTouch->m_bDrag) {
		if (m_iThresholdY > 0 && Distance(y, pTouch->m_iStartY) > m_iThresholdY)
			pTouch->m_bDrag = true;
		else if (m_iThresholdX > 0 && Distance(x, pTouch->m_iStartX) > m_iThresholdX)
			pTouch->m_bDrag = true;
	}
	// Deltas come before the new position is stored, since they are measured from the last report:
	// x going from 100 to 108 gives 8.
	pTouch->m_iDx = SaturatedDifference(x, pTouch->m_iX);
	pTouch->m_iDy = SaturatedDifference(y, pTouch->m_iY);
	pTouch->m_iX = x;
	pTouch->m_iY = y;
	pTouch->m_iPhase = TOUCH_MOVED;
	pTouch->m_dTime = time;
	Dispatch(*pTouch, pTarget);
}

void CTouchContainer::Dispatch(STouch& touch, CPlatform* pTarget) {
	if (m_pLog) {
		const char* prio = touch.m_bPrimary ? "(prio)" : "";
		const char* drag = touch.m_bDrag ? "yes" : "no";
		if (touch.m_iPhase == TOUCH_BEGAN)
			m_pLog->Printf("<TC%d> %s BEGIN - %d,%d", touch.m_iId, prio, touch.m_iX, touch.m_iY);
		else if (touch.m_iPhase == TOUCH_MOVED)
			m_pLog->Printf("<TC%d> %s MOVED - %d,%d - s: %d,%d - d: %d,%d - drag = %s", touch.m_iId, prio,
				touch.m_iX, touch.m_iY, touch.m_iStartX, touch.m_iStartY, touch.m_iDx, touch.m_iDy, drag);
		else if (touch.m_iPhase == TOUCH_ENDED)
			m_pLog->Printf("<TC%d> %s END - %d,%d - s: %d,%d - d: %d,%d - drag = %s", touch.m_iId, prio,
				touch.m_iX, touch.m_iY, touch.m_iStartX, touch.m_iStartY, touch.m_iDx, touch.m_iDy, drag);
	}
	Event_Touch record;
	record.m_iX = touch.m_iX;
	record.m_iY = touch.m_iY;
	record.m_iPhase = touch.m_iPhase;
	record.m_iId = touch.m_iId;
	record.m_iDx = touch.m_iDx;
	record.m_iDy = touch.m_iDy;
	record.m_iStartX = touch.m_iStartX;
	record.m_iStartY = touch.m_iStartY;
	record.m_iFlags = (touch.m_bDrag ? TOUCH_FLAG_DRAG : 0) | (touch.m_bPressed ? 0 : TOUCH_FLAG_NOT_PRESSED) |
					  (touch.m_bPrimary ? TOUCH_FLAG_PRIMARY : 0);
	record.m_fAge = touch.m_fAge;
	record.m_iKind = touch.m_iKind;
	record.m_iRawWord = touch.m_iRawWord;
	record.m_pUserData = touch.m_pUserData;
	record.m_dTime = touch.m_dTime;
	// Phase and id are saved before the call because the reference may no longer be valid after
	// it. Removal goes by id as indices may shift, and during the event the ended touch can still
	// be found by queries.
	const bool ended = touch.m_iPhase == TOUCH_ENDED;
	const I32 id = touch.m_iId;
	// The target may add or remove touches, so the record is not used after.
	if (pTarget)
		pTarget->RaiseTouch(record);
	if (ended)
		RemoveTouch(id);
}

void CTouchContainer::AdvanceAges(Real dt) {
	for (STouch& touch : m_aTouches)
		if (touch.m_iPhase != TOUCH_ENDED)
			touch.m_fAge += dt;
}

const STouch* CTouchContainer::GetTouchRecord(I32 index) const {
	if (index < 0 || index >= GetTouchCount())
		return nullptr;
	return &m_aTouches[UI32(index)];
}

bool CTouchContainer::GetTouch(I32 index, Real pos[2], Real start[2], Real delta[2], I32* pId) const {
	const STouch* pTouch = GetTouchRecord(index);
	if (!pTouch)
		return false;
	if (pos) {
		pos[0] = Real(pTouch->m_iX);
		pos[1] = Real(pTouch->m_iY);
	}
	if (start) {
		start[0] = Real(pTouch->m_iStartX);
		start[1] = Real(pTouch->m_iStartY);
	}
	if (delta) {
		delta[0] = Real(pTouch->m_iDx);
		delta[1] = Real(pTouch->m_iDy);
	}
	if (pId)
		*pId = pTouch->m_iId;
	return true;
}

void CTouchContainer::SetTouchStart(I32 index, const Real start[2]) {
	if (index < 0 || index >= GetTouchCount() || !start)
		return;
	// Kept within the 32-bit range; NaN reads 0.
	const auto toInt = [](Real v) -> I32 {
		if (!(v == v))
			return 0;
		// 2147483520 is the largest float below 2147483648; converting a float beyond the I32
		// range is undefined, so both ends are caught first.
		if (v >= 2147483520.0f)
			return INT_MAX;
		if (v <= -2147483648.0f)
			return INT_MIN;
		return I32(v);
	};
	// Later drag tests measure from this new start, but a drag already noted stays.
	m_aTouches[UI32(index)].m_iStartX = toInt(start[0]);
	m_aTouches[UI32(index)].m_iStartY = toInt(start[1]);
}

void CTouchContainer::RemoveTouch(I32 id) {
	for (UI32 i = 0; i < m_aTouches.GetCount(); ++i)
		if (m_aTouches[i].m_iId == id) {
			m_aTouches.RemoveAt(i);
			// One match is enough, as a record is added only when its id is not listed.
			return;
		}
}

void CTouchContainer::SetTouchUserData(I32 id, void* pData) {
	if (STouch* pTouch = Find(id))
		pTouch->m_pUserData = pData;
}

bool CTouchContainer::FindTouchInRect(const I32 rect[4], I32* pState, STouch** ppFound) {
	for (STouch& touch : m_aTouches) {
		// The 64-bit corner keeps x + w from overflowing. With x 10 and w 20, touches from 10 to
		// 30 match; the first record in the array wins, and without a match the outputs stay
		// untouched.
		const I64 x = rect[0], y = rect[1];
		if (x <= touch.m_iX && touch.m_iX <= x + rect[2] && y <= touch.m_iY && touch.m_iY <= y + rect[3]) {
			if (pState)
				*pState = touch.m_bPressed ? 2 : 1;
			if (ppFound)
				*ppFound = &touch;
			return true;
		}
	}
	return false;
}

bool CTouchContainer::CopyTouches(TArray<STouchPoint>* pOut) const {
	if (!pOut)
		return false;
	pOut->RemoveAll();
	for (const STouch& touch : m_aTouches) {
		const STouchPoint point = {Real(touch.m_iX), Real(touch.m_iY), Real(touch.m_iStartX), Real(touch.m_iStartY),
			touch.m_iId, touch.m_iPhase, touch.m_fAge};
		if (!pOut->Add(point))
			break;
	}
	// When an entry cannot be added the copy stops early, and a partial list still answers true.
	return !pOut->IsEmpty();
}

} // namespace vorn
