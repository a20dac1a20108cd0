/*
 * Lays a fixed set of named buttons down the right edge and turns control events into console
 * commands. Place and a parent's resize both end in OnParentResize, which sizes the view and
 * stacks the buttons it finds. OnCtrlEvent works from the sender's name alone, so one name decides
 * both a button's slot and its command.
 */
#include "game/ui/mission/UIScenarioView.h"

#include "engine/platform/EngineGameApp.h"
#include "game/ui/controls/UIButtonCtrl.h"

namespace vorn {

VORN_DEFINE_CLASS(UIScenarioView, IUIView);

namespace {

// The developer buttons in column order; each name is also the line the
// button runs.
const char* const kScnViewColumn[] = {"ui_scenario_force_victory", "ui_scenario_force_defeat", "ui_scenario_force_retreat",
	"ui_zoom_in", "ui_zoom_out", "ui_pause_toggle"};

} // namespace

UIScenarioView::~UIScenarioView() {}

void UIScenarioView::Place(const Rect& frame, const String& placement) {
	(void)placement;
	SetRect(frame);
	OnParentResize(frame);
}

void UIScenarioView::OnParentResize(const Rect& parentFrame) {
	SetRect(Rect(0.0f, 0.0f, parentFrame.w, parentFrame.h));
	Rect slot(parentFrame.x + parentFrame.w - RIGHT_MARGIN - BUTTON_WIDTH, parentFrame.y + TOP_MARGIN, BUTTON_WIDTH,
		BUTTON_HEIGHT);
	for (const char* name : kScnViewColumn) {
		IUIItem* pChild = FindChild(String(name));
		if (!pChild || !IsKindOf(pChild, &UIButtonCtrl::s_ClassDesc))
			continue;
		pChild->SetRect(slot);
		// Moves on only past a button that was found, so absent ones leave no hole. Each step is
		// 60 + 20 = 80 pixels.
		slot.y += slot.h + BUTTON_GAP;
	}
}

I32 UIScenarioView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	const String& name = pSender ? static_cast<IUIItem*>(pSender)->GetName() : EmptyString();
	if (name.IsEmpty())
		return 0;
	if (name.Equals(String("back"))) {
		IUIView::OnBack();
		return 1;
	}
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(name.GetText());
	return 1;
}

} // namespace vorn
