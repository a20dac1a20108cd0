// The gameplay interface's input from untrusted steps, on the interface test
// rig: touches down, moved and up (NaN and +-1e9 positions, ids never
// reported, ends without beginnings), game keys of any code, flags and
// device raised through the platform and handed to the interface directly,
// the back key, losses and returns of the focus and of the input focus, and
// frames of 0 to five periods run by the rig or by the interface's own
// Update. The root holds a few views that take the taps inside them and an
// item that takes the activate key, each counting its activations; some
// inputs add a scroll view of 50 buttons and an open yes/no dialog. Must
// hold: no crash; no press activates more than once, nor clicks a button
// or a dialog's button more than once; the scroll view's position,
// velocity and target stay finite; the interface's cover, its colour
// overlay and the input-device tracker's fade stay finite and within 0..1. One rig serves every input (it starts in about a second), so
// each input first clears what the one before left.
#include "engine/platform/PlatformIOS.h"
#include "game/app/App.h"
#include "game/ui/InputDeviceTracker.h"
#include "game/ui/UIButtonCtrl.h"
#include "game/ui/UIClaimButtonCtrl.h"
#include "game/ui/UIScrollView.h"
#include "game/ui/UIStyles.h"
#include "game/ui/UIGameplay.h"
#include "game/ui/UIView.h"
#include "tests/ui/rig/UIRig.h"
#include "fuzz/FuzzHelpers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace vorn;
using fuzz::CSteer;
using test::UITestGameplay;

namespace {

int s_iTapActivations = 0;
int s_iKeyActivations = 0;
int s_iClicks = 0;

void Check(bool ok, const char* what) {
	if (!ok) {
		std::fprintf(stderr, "fuzz_ui_input: %s\n", what);
		std::abort();
	}
}

void CountActivation(I32 reason) {
	if (reason == UI_ACTIVATED_BY_KEY)
		++s_iKeyActivations;
	else
		++s_iTapActivations;
}

// Takes a tap that starts and ends inside it.
class CTapView : public IUIView {
public:
	bool OnTap(SUIInputContext&, bool bInside) override {
		if (bInside)
			++s_iTapActivations;
		return bInside;
	}
	void OnActivate(I32 reason) override { CountActivation(reason); }
};

// Takes the activate key, as a focused control would.
class CKeyItem : public IUIItem {
public:
	bool IsEnabled() const override { return true; }
	bool OnKey(const Event_GameKey& key, SUIInputContext& ctx) override {
		const SInputDeviceTracker* pTracker = ctx.m_ppInputTracker ? *ctx.m_ppInputTracker : nullptr;
		if (!pTracker || !pTracker->IsAction(UI_ACTION_ACTIVATE, key))
			return false;
		++s_iKeyActivations;
		return true;
	}
	void OnActivate(I32 reason) override { CountActivation(reason); }
};

// Counts the clicks of the scroll view's buttons.
class CClickCounter : public IUICtrlDelegate {
public:
	I32 OnCtrlEvent(IUICtrl*, I32 code) override {
		if (code == 0)
			++s_iClicks;
		return 0;
	}
	bool AllowDrop(IUICtrl*, IUIItem*) override { return false; }
};
CClickCounter s_ClickCounter;

test::CUIRig& Rig() {
	static test::CUIRig s_Rig;
	if (!s_Rig.IsReady()) {
		std::fprintf(stderr, "fuzz_ui_input: the rig did not start: %s\n", s_Rig.GetError().c_str());
		std::abort();
	}
	return s_Rig;
}

// A stage asked for would leave the rig's state at the next frame: the
// switch is called off.
void StayInRigState(test::CUIRig& rig) {
	TStateMachine<CAppState>& machine = rig.App().GetStateMachine();
	if (machine.GetPending() && machine.GetPending() != machine.GetCurrent())
		machine.SetState("UIRIG", TState<CAppState>::FLAG_FORCE);
}

bool InUnit(float value) { return std::isfinite(value) && value >= 0.0f && value <= 1.0f; }

void CheckLevels(test::CUIRig& rig) {
	const UITestGameplay& ui = rig.Gameplay();
	Check(InUnit(ui.GetCover()), "the cover left 0..1");
	const SUIColorFade& overlay = ui.GetScreenOverlay();
	Check(InUnit(overlay.m_fProgress) && InUnit(overlay.m_Current.a) && InUnit(overlay.m_Current.r) &&
			  InUnit(overlay.m_Current.g) && InUnit(overlay.m_Current.b),
		"the colour overlay left 0..1");
	if (const SInputDeviceTracker* pTracker = ui.GetInputTracker())
		Check(InUnit(pTracker->GetFade()), "the input tracker's fade left 0..1");
}

void CheckScroller(const UIScrollView* pView) {
	if (!pView)
		return;
	const CScroller& scroller = pView->GetScrollState().m_Scroller;
	Check(std::isfinite(scroller.GetPosition()) && std::isfinite(scroller.GetVelocity()) &&
			  std::isfinite(scroller.GetTarget()),
		"the scroll view's position, velocity or target is not finite");
}

// Clicks of buttons and of the dialog's buttons (each runs a mark) against
// the presses and keys that could have made them.
void CheckClicks(test::CUIRig& rig, int presses) {
	Check(s_iClicks <= presses, "more buttons clicked than presses made");
	Check(int(rig.Marks().size()) <= presses, "more dialog buttons pressed than presses made");
}

// Every finger up, every gesture dropped, the focus back, the children and
// overlays of the input before gone.
void Reset(test::CUIRig& rig) {
	rig.Platform().ResetTouches();
	UITestGameplay& ui = rig.Gameplay();
	ui.CancelInput();
	Event_Focus focus {false, false};
	rig.App().OnFocus(focus);
	Event_InputFocus input {true};
	rig.App().OnInputFocus(input);
	rig.Root().RemoveAllChildren();
	rig.Marks().clear();
	for (const char* line : {"resume", "ui_screen 0 0 0 0 0", "ui_vignette 0 0 0 0 1 0"})
		rig.Console(line);
	StayInRigState(rig);
	rig.RunFrame();
	ui.Update(1.0f / 60.0f);
}

// ---- claim controls ----------------------------------------------------------------
// Extras bit 4: a view holding an enabled claim button whose clicks count
// with the buttons'; bit 8: a claim's confirmation popup (the campaign's
// mail or none) whose confirm button runs a mark. Both answer once a press
// at most, as the checks on clicks and marks hold.
constexpr uint8_t kClaimExtras = 4 | 8;

void AddClaimControls(test::CUIRig& rig, uint8_t extras) {
	if (extras & 4) {
		IUIItem* pView = rig.Root().AddChild(TSmartPtr<IUIItem>(new IUIView), String("claims"), Rect(0, 0, 1024, 768));
		UIClaimButtonCtrl* pButton = new UIClaimButtonCtrl(&s_ClickCounter, GetUIStyle("btn_claim"), String("claim_title"));
		pView->AddChild(TSmartPtr<IUIItem>(pButton), String("claim"), Rect(200.0f, 480.0f, 400.0f, 60.0f));
		pButton->SetProgress(1, 3);
	}
	if (extras & 8)
		rig.Console("popup_complete_task mail_story_relay \"rig_mark claimed\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	test::CUIRig& rig = Rig();
	Reset(rig);
	UITestGameplay& ui = rig.Gameplay();
	CSteer steer(data, size);

	// The controls: up to three tap views (they may overlap or lie off the
	// screen) and the key taker.
	const Rect& screen = rig.Root().GetFrame();
	const int views = 1 + steer.Next() % 3;
	for (int i = 0; i < views; ++i) {
		const float x = float(steer.Next()) * 4.0f - 64.0f, y = float(steer.Next()) * 3.0f - 48.0f;
		const float w = float(steer.Next() % 64) * 8.0f, h = float(steer.Next() % 64) * 6.0f;
		rig.Root().AddChild(TSmartPtr<IUIItem>(new CTapView), String("tap"), Rect(x, y, w, h));
	}
	rig.Root().AddChild(TSmartPtr<IUIItem>(new CKeyItem), String("keys"), screen);
	const uint8_t extras = steer.Next();
	UIScrollView* pScroll = nullptr;
	if (extras & 1) {
		pScroll = static_cast<UIScrollView*>(rig.Root().AddChild(
			TSmartPtr<IUIItem>(new UIScrollView(nullptr, GetUIStyle("scroll_view"))), String("scroll"),
			Rect(100.0f, 100.0f, 400.0f, 300.0f)));
		for (int i = 0; i < 50; ++i)
			pScroll->AddChild(TSmartPtr<IUIItem>(new UIButtonCtrl(&s_ClickCounter, GetUIStyle("button"), String("ui_ok"))),
				String("button"), Rect(0.0f, float(i) * 60.0f, 400.0f, 56.0f));
	}
	if (extras & 2)
		rig.Console("popup_yes_no ui_quit_title \"Leave?\" \"rig_mark yes\" \"rig_mark no\"");
	AddClaimControls(rig, extras);
	s_iTapActivations = s_iKeyActivations = s_iClicks = 0;
	int downs = 0, keys = 0;

	const float kNaN = std::numeric_limits<float>::quiet_NaN();
	const float positions[] = {kNaN, 1e9f, -1e9f, 0.0f, -1.0f, 10.0f, 100.0f, 300.0f, 512.0f, 700.0f, 1023.5f, 1024.0f,
		767.9f, screen.w * 0.5f, screen.h * 0.5f, 5000.0f};
	constexpr size_t kPositions = sizeof(positions) / sizeof(positions[0]);
	const I32 ids[] = {0, 1, 2, 3, 7, 9, 255, 0x7fff, -1, -4};
	const UI16 keyCodes[] = {0x10, 0x20, 0x40, 0x80, 1, 2, 4, 8, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0, 0xffff};
	const I32 sources[] = {0, 1, 2, 3, 4, 5, -1, 0x7fffffff};

	for (int steps = 0; steps < 64 && steer.More(); ++steps) {
		const uint8_t op = steer.Next();
		const uint8_t a = steer.Next(), b = steer.Next(), c = steer.Next();
		const float x = positions[a % kPositions], y = positions[b % kPositions];
		const I32 id = ids[c % 10];
		switch (op % 10) {
		case 0:
			rig.TouchDown(x, y, id);
			++downs;
			break;
		case 1:
			rig.TouchMove(x, y, id);
			break;
		case 2:
			rig.TouchUp(x, y, id);
			break;
		case 3:
		case 4: {
			Event_GameKey key {a & 0x80 ? UI16(a | (b << 8)) : keyCodes[a % 16], UI16(b % 4), sources[c % 8]};
			const int before = s_iKeyActivations;
			if (op % 10 == 3)
				rig.Platform().m_evGameKey.Raise(key);
			else
				ui.OnEvent(key);
			++keys;
			Check(s_iKeyActivations - before <= 1, "one key activated twice");
			break;
		}
		case 5:
			switch (a % 5) {
			case 0: {
				Event_Focus focus {(b & 1) != 0, (b & 2) != 0};
				rig.App().OnFocus(focus);
				break;
			}
			case 1: {
				Event_InputFocus focus {(b & 1) != 0};
				rig.App().OnInputFocus(focus);
				break;
			}
			case 2: {
				Event_Focus focus {(b & 1) != 0, (b & 2) != 0};
				ui.OnEvent(focus);
				break;
			}
			case 3:
				ui.CancelInput();
				break;
			default:
				// The back key comes as a controller key with the next frame.
				rig.App().OnBackKey();
				++keys;
				break;
			}
			break;
		case 6:
		case 7:
			// 0 to five periods, and a hair over a period.
			ui.Update(a % 7 == 6 ? 1.0f / 60.0f + 1e-6f : float(a % 7) / 60.0f);
			break;
		default:
			rig.RunFrame();
			break;
		}
		StayInRigState(rig);
		CheckLevels(rig);
		Check(s_iTapActivations <= downs, "more taps taken than fingers went down");
		Check(s_iKeyActivations <= keys, "more keys taken than were pressed");
		CheckScroller(pScroll);
		CheckClicks(rig, downs + keys);
	}
	// Every finger still down goes up; what is left ends within a few frames
	// (a button's click waits 0.2 s, a dialog's line for its wipe-out).
	for (const I32 id : ids)
		rig.TouchUp(0.0f, 0.0f, id);
	rig.RunFrames(extras & (3 | kClaimExtras) ? 40 : 3);
	CheckLevels(rig);
	CheckScroller(pScroll);
	CheckClicks(rig, downs + keys);
	Check(s_iTapActivations <= downs, "more taps taken than fingers went down");
	Check(s_iKeyActivations <= keys, "more keys taken than were pressed");
	return 0;
}
