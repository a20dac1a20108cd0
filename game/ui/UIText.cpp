/*
 * Stands in for the text layer: Create makes the object, since its constructor is protected, and
 * the other methods ignore their arguments.
 */
#include "game/ui/UIText.h"

namespace vorn {

TSmartPtr<CUIText> CUIText::Create() { return TSmartPtr<CUIText>(new CUIText); }

String CUIText::Command(CGameWorld* pWorld, CSGCamera* pCamera, const String* pArgs) {
	(void)pWorld;
	(void)pCamera;
	(void)pArgs;
	return String();
}

void CUIText::Update(SUIUpdateContext& ctx) { (void)ctx; }

void CUIText::Render(SUIRenderContext& ctx) { (void)ctx; }

} // namespace vorn
