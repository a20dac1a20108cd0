/*
 * UIDragControls.h: the rig's controls for drags: a source that starts a
 * drag of itself once its touch has moved far enough (home: its content's
 * origin; grab: its half width and full height, as the game's controls
 * pass them), and a target whose answers to the drop query and the drop
 * the test sets. Both write down the calls they receive, one text each.
 */
#pragma once

#include "game/ui/controls/UICtrl.h"
#include "game/ui/controls/UIDragContainer.h"

#include <cmath>
#include <string>
#include <vector>

namespace vorn::test {

class CDragSourceCtrl : public IUICtrl {
public:
	bool OnDragStart(CGameTouchInput& touch) override {
		TSmartPtr<IUIDragContainer> spDrag = new IUIDragContainer;
		const Vec2f grab(std::round(m_Frame.w * 0.5f), std::round(m_Frame.h));
		const bool bStarted = IUIDragContainer::BeginDrag(this, Vec2f(0, 0), &touch, grab, spDrag);
		m_Calls.push_back(bStarted ? "start" : "start refused");
		if (bStarted)
			m_Drag = spDrag.Get();
		return bStarted;
	}
	void OnDragMove(IUIItem* pDragged) override {
		(void)pDragged;
		m_Calls.push_back("move");
	}
	void OnDragEnd(IUIItem* pDragged, IUICtrl* pTarget, bool bDropped) override {
		m_vEndPos = static_cast<IUIDragContainer*>(pDragged)->GetPosition();
		m_Calls.push_back(std::string("end ") + (pTarget ? pTarget->GetName().GetText() : "none") +
			(bDropped ? " dropped" : " back"));
	}
	// The container of the last drag started, while it lives.
	IUIDragContainer* GetDrag() const { return m_Drag.Get(); }

	std::vector<std::string> m_Calls;
	TWeakRef<IUIDragContainer> m_Drag;
	// The container's position when the drag ended.
	Vec2f m_vEndPos;
};

class CDropTargetCtrl : public IUICtrl {
public:
	CDropTargetCtrl(bool bAccepts, bool bTakes) : m_bAccepts(bAccepts), m_bTakes(bTakes) {}
	bool OnDrop(IUIItem* pDragged, bool bCommit) override {
		(void)pDragged;
		m_Calls.push_back(bCommit ? "drop" : "query");
		return bCommit ? m_bTakes : m_bAccepts;
	}
	void SetHighlight(bool bOn) override {
		IUICtrl::SetHighlight(bOn);
		m_Calls.push_back(bOn ? "highlight on" : "highlight off");
	}
	bool OnTouch(SUIInputContext& ctx) override {
		++m_iTouches;
		return IUICtrl::OnTouch(ctx);
	}
	// The calls other than the queries, which come every frame.
	std::vector<std::string> Events() const {
		std::vector<std::string> events;
		for (const std::string& call : m_Calls)
			if (call != "query")
				events.push_back(call);
		return events;
	}

	bool m_bAccepts;
	bool m_bTakes;
	int m_iTouches = 0;
	std::vector<std::string> m_Calls;
};

} // namespace vorn::test
