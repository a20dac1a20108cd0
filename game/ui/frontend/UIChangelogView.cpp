#include "game/ui/frontend/UIChangelogView.h"

#include "game/ui/style/UIStyles.h"

namespace vorn {

VORN_DEFINE_CLASS(UIChangelogView, IUIFramedView);

UIChangelogView::UIChangelogView() : IUIFramedView(GetUIStyle("view_changelog"), String("ui_changelog_title")) {}

UIChangelogView::~UIChangelogView() {}

} // namespace vorn
