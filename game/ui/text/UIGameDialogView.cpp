/*
 * Buttons are first collected as records and become controls when CreateContent runs, so one added
 * after that gets no control. Each control is named by its command. A control's event and the back
 * action both end in CloseWithCommand, the first with the sender's name and the second with the
 * command stored in the record.
 */
#include "game/ui/text/UIGameDialogView.h"

#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/controls/UIScrollView.h"
#include "game/ui/controls/UIStaticCtrls.h"
#include "game/ui/style/UIStyles.h"

namespace vorn {

VORN_DEFINE_CLASS(UIGameDialogView, IUIFramedView);

namespace {

constexpr float kButtonGap = 16.0f;
constexpr float kDialogButtonHeight = 80.0f;
// The message area leaves room for the buttons and a gap above them.
constexpr float kDialogButtonRow = 88.0f;

} // namespace

UIGameDialogView::UIGameDialogView(IUIViewCloseListener* pListener, const DBRef& style, const String& titleKey,
	const StringW& message)
	: IUIFramedView(style, titleKey, pListener), m_Message(message) {}

UIGameDialogView::~UIGameDialogView() {}

// The order of the calls is the order of the buttons from left to right. It also decides which
// cancel button OnBack finds first.
void UIGameDialogView::AddButton(const String& labelKey, const String& command, bool bCancel) {
	SUIDialogButton button;
	button.m_LabelKey = labelKey;
	button.m_Command = command;
	button.m_bCancel = bCancel;
	m_aButtons.Add(button);
}

UIScrollView* UIGameDialogView::GetScrollView() const { return m_ScrollView.Get(); }

bool UIGameDialogView::OnTap(SUIInputContext& ctx, bool bInside) {
	(void)ctx;
	(void)bInside;
	return true;
}

bool UIGameDialogView::OnBack() {
	// The search reads the records and not the controls, so it does not depend on the buttons
	// having been built.
	for (const SUIDialogButton& button : m_aButtons) {
		if (button.m_bCancel) {
			CloseWithCommand(button.m_Command);
			return true;
		}
	}
	return false;
}

I32 UIGameDialogView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	CloseWithCommand(pSender ? static_cast<IUIItem*>(pSender)->GetName() : EmptyString());
	return 1;
}

void UIGameDialogView::CreateContent(const Rect& frame) {
	SetRect(Rect(frame.x + frame.w * 0.5f, frame.y + frame.h * 0.5f, 680.0f, 440.0f));
	// The framed view centres itself right after; the content's size is
	// known now.
	const float w = m_Content.w;
	const float h = m_Content.h;
	const DBRef& style = GetStyleNode();
	TSmartPtr<UIScrollView> spScroll = MakeRef<UIScrollView>(this, style.FindChild("scroll_view"));
	// The message area ends 88 above the bottom and the buttons are 80 tall, which leaves a gap of
	// 8.
	if (IUIItem* pScroll = AddChild(spScroll, String("scroll_view"), Rect(0.0f, 0.0f, w, h - kDialogButtonRow))) {
		m_ScrollView = spScroll.Get();
		// The text starts 8 down and gives up the same 8 in height, so it still ends at the bottom
		// of the area.
		const Rect& area = pScroll->GetContentRect();
		pScroll->AddChild(MakeRef<UIStaticTextCtrl>(this, style.FindChild("message"), m_Message), String("text"),
			Rect(0.0f, 8.0f, area.w, area.h - 8.0f));
	}
	const UI32 n = m_aButtons.GetCount();
	// Leaving here also keeps n - 1 from wrapping round and the division below from dividing by
	// zero.
	if (n == 0)
		return;
	// The buttons share what the gaps leave. With w 640 and three buttons each is (640 - 32) / 3,
	// about 202.7 wide, and the last one ends at 640.
	const float bw = (w - float(n - 1) * kButtonGap) / float(n);
	// A dialog style without its own button look takes the game's buttons.
	const DBRef own = style.FindChild("button");
	const DBRef buttonStyle = own.IsValid() ? own : GetUIStyle("button");
	for (UI32 m = 0; m < n; ++m) {
		const SUIDialogButton& button = m_aButtons[m];
		IUIItem* pButton = AddChild(MakeRef<UIButtonCtrl>(this, buttonStyle, button.m_LabelKey),
			button.m_Command, Rect((bw + kButtonGap) * float(m), h - kDialogButtonHeight, bw, kDialogButtonHeight));
		// Each button takes the focus as it is added, so it stays with the last one accepted.
		if (pButton)
			pButton->TakeFocus();
	}
}

} // namespace vorn
