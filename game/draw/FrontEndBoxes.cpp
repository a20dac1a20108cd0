#include "game/draw/FrontEndBoxes.h"

namespace vorn {

namespace {

const char* const kUIBoxNames[UIBOX_COUNT] = {"LOGO_QUARRELHOUNDS", "LIGHTBLOB", "LIGHTBLOB_ADD", "LIGHTBLOB2_ADD"};

TSmartPtr<SGenbox>& UIBoxHandle(UI32 index) {
	static TSmartPtr<SGenbox> s_aHandles[UIBOX_COUNT];
	return s_aHandles[index];
}

} // namespace

bool BindUIAtlasBoxes(CGenboxCollection* pBoxes) {
	for (UI32 i = 0; i < UIBOX_COUNT; ++i)
		UIBoxHandle(i) = pBoxes ? pBoxes->Find(kUIBoxNames[i]) : TSmartPtr<SGenbox>();
	return true;
}

bool BindFXAtlasBoxes(CGenboxCollection* pBoxes) {
	(void)pBoxes;
	return true;
}

SGenbox* GetUIBox(EUIBox box) { return box < UIBOX_COUNT ? UIBoxHandle(box).Get() : nullptr; }

} // namespace vorn
