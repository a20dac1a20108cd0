#include "game/ui/operative/UIOperativeSheet.h"

namespace vorn {

VORN_DEFINE_CLASS(UIOperativeSheet, IUIView);

UIOperativeSheet::UIOperativeSheet(const DBRef& style) : IUIView(style) {}

UIOperativeSheet::~UIOperativeSheet() {}

void UIOperativeSheet::ShowOperative(const String& name) {
	if (!m_Name.IsEmpty() && m_Name == name) {
		BeginClose(false);
		return;
	}
	m_Name = name;
}

} // namespace vorn
