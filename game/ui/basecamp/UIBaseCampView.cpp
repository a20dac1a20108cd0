/*
 * Draws the station markers over the camp and turns events from its controls into console lines.
 * The interface supplies the stations and the cover, and OnDraw passes both on to each marker.
 */
#include "game/ui/basecamp/UIBaseCampView.h"

#include "engine/platform/EngineGameApp.h"
#include "game/ui/basecamp/BaseCampStation.h"
#include "game/ui/controls/UICtrl.h"

namespace vorn {

VORN_DEFINE_CLASS(UIBaseCampView, IUIView);

UIBaseCampView::~UIBaseCampView() {}

void UIBaseCampView::Place(const Rect& frame, const String& placement) {
	(void)placement;
	SetRect(Rect(0.0f, 0.0f, frame.w, frame.h));
}

void UIBaseCampView::OnParentResize(const Rect& parentFrame) { SetRect(Rect(0.0f, 0.0f, parentFrame.w, parentFrame.h)); }

void UIBaseCampView::OnDraw(SUIRenderContext& ctx) {
	// A cover of 0.25 leaves the markers at 0.75; SetCover's clamp keeps this within 0 to 1.
	const float shown = 1.0f - m_fCover;
	for (const TSmartPtr<CBaseCampStation>& spStation : m_aStations)
		spStation->DrawHud(ctx.m_pCamera, shown);
}

void UIBaseCampView::SetCover(float fCover) { m_fCover = fCover > 0.0f ? (fCover < 1.0f ? fCover : 1.0f) : 0.0f; }

I32 UIBaseCampView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	const String& name = pSender ? static_cast<IUIItem*>(pSender)->GetName() : EmptyString();
	if (name.IsEmpty())
		return 0;
	if (name.Equals(String("back")))
		return 1;
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(name.GetText());
	return 1;
}

void UIBaseCampView::SetStations(const TArray<TSmartPtr<CBaseCampStation>>& stations) {
	// The old list is emptied first, so the argument must not be this view's own array.
	m_aStations.RemoveAll();
	for (const TSmartPtr<CBaseCampStation>& spStation : stations)
		m_aStations.Add(spStation);
}

} // namespace vorn
