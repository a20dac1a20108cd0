/*
 * UIText.h: the text layer that scripts write on top of a gameplay screen
 * through "hud_text" (mission messages, subtitles, captions, speech
 * bubbles). Each gameplay interface makes one with CUIText::Create, holds
 * the only reference, updates it after its views and draws it after them.
 *
 * The layer is twelve anchored slots; slot 0 ("all") takes the commands
 * sent to every slot and is never drawn. A slot keeps language keys (its
 * lines) and looks them up every frame, so a change of language shows at
 * once. Typed styles reveal the typing line character by character; a
 * slot's two points (where the text goes, where a bubble's tail points)
 * follow a scene node, a fixed snapshot of one, or the slot's anchor on
 * the screen. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/draw/locale/LocString.h"

namespace vorn {

class CDrawBase;
class CGameWorld;
class CSGCamera;
class CSGObject;
struct SUIRenderContext;
struct SUIUpdateContext;

// The number of argument texts a text command takes: the command name,
// the slot keyword and four further arguments.
inline constexpr UI32 kUITextCommandArgs = 6;
inline constexpr I32 kUITextSlots = 12;
// Font index 13 of the sample set ("tiny_bold").
inline constexpr I32 kUITextDefaultFont = 13;
// What "style" gives for a speed of 0, none, a negative one or no number.
inline constexpr float kUITextDefaultSpeed = 50.0f;

enum EUITextStyle : I32 {
	UI_TEXT_NORMAL = 0,
	UI_TEXT_TYPEWRITER = 1,
	UI_TEXT_NORMAL_NO_BKG = 2,
	UI_TEXT_TYPEWRITER_NO_BKG = 3,
	UI_TEXT_SPEECH_BUBBLE = 4,
};

struct SUITextLine {
	String m_Key;
	Color4 m_Color;
	I32 m_iFont = kUITextDefaultFont;
	// The key's translation, kept current by each read.
	SLocString m_Loc;
};

struct SUITextSlot {
	TArray<SUITextLine> m_aLines;
	I32 m_iAnchor = 0;
	I32 m_iStyle = UI_TEXT_NORMAL;
	float m_fAlphaFrom = 1.0f;
	float m_fAlphaTo = 1.0f;
	float m_fFadeRate = 0.0f; // per second
	float m_fFadeRemaining = 0.0f;
	I32 m_iTypingLine = 0;
	float m_fTypedCount = 0.0f;
	float m_fTypingSpeed = kUITextDefaultSpeed; // characters per second
	Color4 m_PrintColor;
	I32 m_iPrintFont = kUITextDefaultFont;
	TWeakRef<CSGObject> m_aAttach[2];
	Vec2f m_aSnapshot[2] = {Vec2f(0.0f, 0.0f), Vec2f(0.0f, 0.0f)};
	bool m_abSnapshotValid[2] = {false, false};

	float GetDisplayedAlpha() const { return m_fAlphaTo + (m_fAlphaFrom - m_fAlphaTo) * m_fFadeRemaining; }
	bool IsTypedStyle() const {
		return m_iStyle == UI_TEXT_TYPEWRITER || m_iStyle == UI_TEXT_TYPEWRITER_NO_BKG || m_iStyle == UI_TEXT_SPEECH_BUBBLE;
	}
	bool IsTyping() const { return IsTypedStyle() && m_iTypingLine < I32(m_aLines.GetCount()); }
	// Style 0 shows every line; the others the lines up to the typing line.
	UI32 GetShownCount() const;
};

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

	// The slot of the keyword (ASCII case ignored); -1 for none.
	static I32 FindSlot(const String& keyword);
	const SUITextSlot& GetSlot(I32 index) const { return m_aSlots[index]; }
	// Where point k (0 or 1) of the slot lies this frame, on the draw
	// object's viewport.
	Vec2f GetPoint(I32 slot, I32 k, CGameWorld* pWorld, CSGCamera* pCamera, CDrawBase* pDraw);
	// The text a line shows; bNone: the level's not-yet-localised text is
	// missing, so the line and the rest of its slot show nothing.
	static StringW GetLineText(CGameWorld* pWorld, SUITextLine& line, bool& bNone);

protected:
	CUIText();

private:
	void RunOnSlot(SUITextSlot& slot, const String& command, const String* pArgs, CGameWorld* pWorld,
				   CSGCamera* pCamera);
	// The sum of the line heights of the slot's shown lines.
	float GetShownHeight(SUITextSlot& slot, CDrawBase* pDraw);
	Vec2f GetPoint(SUITextSlot& slot, I32 k, float fHeight, CSGCamera* pCamera, CDrawBase* pDraw);
	void RenderSlot(SUITextSlot& slot, SUIRenderContext& ctx);

	SUITextSlot m_aSlots[kUITextSlots];
};

} // namespace vorn
