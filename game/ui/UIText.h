/*
 * UIText.h: the text layer that scripts write on top of a gameplay screen
 * through "hud_text" (mission messages, subtitles, captions, speech
 * bubbles). Each gameplay interface makes one with CUIText::Create, holds
 * the only reference, updates it after its views and draws it after them.
 * For now the layer takes its commands and answers them with an empty
 * text without keeping anything, and draws nothing. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"

namespace vorn {

class CGameWorld;
class CSGCamera;
struct SUIRenderContext;
struct SUIUpdateContext;

// The number of argument texts a text command takes: the command name,
// the slot keyword and four further arguments.
inline constexpr UI32 kUITextCommandArgs = 6;

class IUIText : public CRefObject {
public:
	~IUIText() override {}
	// pArgs holds kUITextCommandArgs texts (a missing argument is empty);
	// the world and the camera may be null. Answers the command's result.
	virtual String Command(CGameWorld* pWorld, CSGCamera* pCamera, const String* pArgs) = 0;
	virtual void Update(SUIUpdateContext& ctx) = 0;
	virtual void Render(SUIRenderContext& ctx) = 0;
};

class CUIText : public IUIText {
public:
	static TSmartPtr<CUIText> Create();

	String Command(CGameWorld* pWorld, CSGCamera* pCamera, const String* pArgs) override;
	void Update(SUIUpdateContext& ctx) override;
	void Render(SUIRenderContext& ctx) override;

protected:
	CUIText() {}
};

} // namespace vorn
