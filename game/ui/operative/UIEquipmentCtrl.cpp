#include "game/ui/operative/UIEquipmentCtrl.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UIEquipmentCtrl, UIListView);
VORN_DEFINE_CLASS(UIEquipmentWeightsCtrl, IUICtrl);

namespace {

// The entry runs its course in a third of a second.
constexpr float kEntryRate = 3.0f;

} // namespace

UIEquipmentCtrl::UIEquipmentCtrl(IUICtrlDelegate* pOwner, const DBRef& style) : UIListView(pOwner, style) {}

UIEquipmentCtrl::~UIEquipmentCtrl() {}

void UIEquipmentCtrl::OnUpdate(SUIUpdateContext& ctx) {
	UIListView::OnUpdate(ctx);
	m_fEntry = std::min(m_fEntry + kEntryRate * ctx.m_fDt, 1.0f);
}

UIEquipmentWeightsCtrl::UIEquipmentWeightsCtrl(const DBRef& style) : IUICtrl(nullptr) { SetStyleNode(style); }

UIEquipmentWeightsCtrl::~UIEquipmentWeightsCtrl() {}

} // namespace vorn
