/*
 * Registers the class with its base and hands the base the bar's style.
 */
#include "game/ui/basecamp/UITopBar.h"

#include "game/ui/style/UIStyles.h"

namespace vorn {

VORN_DEFINE_CLASS(UITopBar, IUIView);

UITopBar::UITopBar() : IUIView(GetUIStyle("top_bar")) {}

UITopBar::~UITopBar() {}

} // namespace vorn
