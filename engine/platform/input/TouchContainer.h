/*
 * TouchContainer.h: CTouchContainer, one record per finger on the screen.
 * The views report raw finger events through the platform; the container
 * keeps each finger's start, last motion, drag, primary flag, age and user
 * pointer, raises one Event_Touch per report through the platform, and
 * answers what is down now. Each platform embeds one; main thread only.
 * A raw report word holds the phase code in its low two bits (1 down,
 * 2 moved, 0 up or cancelled) and the view's touch id from bit 16 up.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/Types.h"

namespace vorn {

class CPlatform;
class ILog;

struct STouch {
	I32 m_iId; // the raw word's upper 16 bits, signed
	I32 m_iX;
	I32 m_iY;
	I32 m_iPhase; // 0 began, 1 moved, 3 ended
	I32 m_iStartX;
	I32 m_iStartY;
	bool m_bDrag;    // moved past a threshold once; never cleared
	bool m_bPressed; // of the last report
	bool m_bPrimary; // given at creation only
	I32 m_iDx;
	I32 m_iDy;
	I32 m_iKind;
	I32 m_iRawWord;
	Real m_fAge; // seconds since the down report
	void* m_pUserData;
	double m_dTime; // of the last report on the platform's clock; 0: none given
};

// The copy of a touch that CopyTouches gives out.
struct STouchPoint {
	Real m_fX;
	Real m_fY;
	Real m_fStartX;
	Real m_fStartY;
	I32 m_iId;
	I32 m_iPhase;
	Real m_fAge;
};

// A touch as a platform view records it, and the summary made of it.
struct SPlatformTouch {
	I32 m_iX;
	I32 m_iY;
	I32 m_iCode; // 1 began, 2 moved, 3 ended
	I32 m_iId;
};
struct STouchSummary {
	I32 m_iId;
	bool m_bBegan;
	bool m_bMoved;
	bool m_bEnded;
	Real m_fX;
	Real m_fY;
};

enum ETouchCode { TOUCH_CODE_UP = 0, TOUCH_CODE_DOWN = 1, TOUCH_CODE_MOVED = 2 };
enum ETouchPhase { TOUCH_BEGAN = 0, TOUCH_MOVED = 1, TOUCH_ENDED = 3 };

class CTouchContainer {
public:
	CTouchContainer();
	virtual ~CTouchContainer();
	CTouchContainer(const CTouchContainer&) = delete;
	CTouchContainer& operator=(const CTouchContainer&) = delete;

	// Beyond these distances from its start a touch is a drag (0 or less:
	// that axis never counts); with zeroDeltaOnEnd an up report has no delta.
	void Setup(I32 thresholdX, I32 thresholdY, bool zeroDeltaOnEnd);
	// The debug lines "<TC%d> ..." go there; null: none.
	void SetLog(ILog* pLog) { m_pLog = pLog; }
	ILog* GetLog() const { return m_pLog; }

	// A down or up report; events go to the target (none when null). The
	// time is when the finger did it, passed on in the event (0: unknown).
	void BeginEndTouch(I32 x, I32 y, I32 kind, I32 rawWord, CPlatform* pTarget, bool pressed, double time = 0);
	void MoveTouch(I32 x, I32 y, I32 rawWord, CPlatform* pTarget, bool pressed, double time = 0);
	void AdvanceAges(Real dt);
	void BeginFrame() {}
	void EndFrame() {}
	// The platform's reset hook; it keeps the records.
	void Reset() {}

	I32 GetTouchCount() const { return I32(m_aTouches.GetCount()); }
	// False, writing nothing, for an index outside the records.
	bool GetTouch(I32 index, Real pos[2], Real start[2], Real delta[2], I32* pId) const;
	const STouch* GetTouchRecord(I32 index) const;
	void SetTouchStart(I32 index, const Real start[2]);
	void RemoveTouch(I32 id);
	void SetTouchUserData(I32 id, void* pData);
	// Rect is x, y, w, h with every edge inside; state 2 pressed, 1 not.
	bool FindTouchInRect(const I32 rect[4], I32* pState, STouch** ppFound);
	// Replaces out's entries with one per record; whether any came.
	bool CopyTouches(TArray<STouchPoint>* pOut) const;

	static I32 IdOf(I32 rawWord) { return rawWord >> 16; }

private:
	struct SImpl : public CRefObject {};

	STouch* Find(I32 id);
	void Dispatch(STouch& touch, CPlatform* pTarget);

	I32 m_iThresholdX = 30;
	I32 m_iThresholdY = 30;
	bool m_bZeroDeltaOnEnd = false;
	ILog* m_pLog = nullptr;
	TArray<STouch> m_aTouches;
	TSmartPtr<SImpl> m_pImpl;
};

} // namespace vorn
