/*
 * Creates the top bar's view with the "top_bar" style.
 */
#include "game/ui/UITopBar.h"

#include "game/ui/UIStyles.h"

namespace vorn {

VORN_DEFINE_CLASS(UITopBar, IUIView);

UITopBar::UITopBar() : IUIView(GetUIStyle("top_bar")) {}

UITopBar::~UITopBar() {}

} // namespace vorn
