#include "game/ui/basecamp/UIBaseCampView.h"

namespace vorn {

VORN_DEFINE_CLASS(UIBaseCampView, IUIView);

void UIBaseCampView::Place(const Rect& frame, const String& placement) {
	(void)placement;
	SetRect(Rect(0.0f, 0.0f, frame.w, frame.h));
}

void UIBaseCampView::OnParentResize(const Rect& parentFrame) { SetRect(Rect(0.0f, 0.0f, parentFrame.w, parentFrame.h)); }

} // namespace vorn
