/*
 * UIStationCharacter.h: the station's character at the side of a station
 * screen, and the speech bubble in which it says the station's hint.
 * UIStationCharacter is the picture ("box_char" at "scale") that slides in
 * with its screen; it reads "tutorial_hint" and "tutorial_hint_sticky" of
 * the station's config node every frame and opens a bubble (800 wide,
 * 200 to 500 high by the text) growing out of its mouth when a hint
 * arrives. A tap in the bubble or anywhere outside it closes the bubble (a
 * touch outside still reaches the controls below); a plain hint is then
 * cleared from the config, a sticky one stays and opens again on a tap on
 * the character, and a sticky hint waits a second before it shows when it
 * follows another sticky hint. A dialog-like popup closes the bubble too.
 * UIStationCharacterBubble ("char_bubble", layer 12 above the screen) draws
 * the bubble of the character that updated it last, so that it lies over
 * every control; it takes no touch. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class UIViewController;

class UIStationCharacter : public IUIItem {
	VORN_DECLARE_CLASS()
public:
	static constexpr float BUBBLE_WIDTH = 800.0f;
	static constexpr float BUBBLE_MIN_HEIGHT = 200.0f;
	static constexpr float BUBBLE_MAX_HEIGHT = 500.0f;
	// A sticky hint after a sticky hint waits this long (seconds).
	static constexpr float STICKY_HOLD = 1.0f;

	// The hint node is the station's config node (may be empty).
	UIStationCharacter(const DBRef& style, const DBRef& hintNode);
	// Clears a plain hint from the node.
	~UIStationCharacter() override;

	bool OnTouch(SUIInputContext& ctx) override;
	// The frame's size is the picture's at the scale; without a picture the
	// frame is not set.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;

	void SetHint(const String& hint, bool bSticky, float dt);
	// Where a bubble that high opens, in the character's own coordinates
	// (as its picture's mouth is given): the screens lay their controls out
	// below it before any hint has come.
	struct SBubblePlacement {
		Rect m_Rect;
		Vec2f m_vTail {0.0f, 0.0f};
		float m_fTailAngle = 0.0f;
	};
	SBubblePlacement PlaceBubble(float height) const;
	// False leaves the picture out (a screen without room for it beside its
	// controls); hints and their bubble go on as before.
	void SetPictureShown(bool bShown) { m_bPictureShown = bShown; }
	bool IsPictureShown() const { return m_bPictureShown; }
	void DrawBubble(SUIRenderContext& ctx);
	// The body of the bubble as it is drawn this frame, in screen
	// coordinates; false while it is closed.
	bool GetDrawnBubble(Rect& rect) const;

	const String& GetHint() const { return m_sHint; }
	bool IsSticky() const { return m_bSticky; }
	bool IsBubbleShown() const { return m_bBubbleShown; }
	float GetBubbleProgress() const { return m_fBubbleProgress; }
	// In the character's own coordinates, which follow it wherever its
	// screen places it.
	const Rect& GetBubbleRect() const { return m_BubbleRect; }
	const Vec2f& GetTailPosition() const { return m_vTail; }
	float GetTailAngle() const { return m_fTailAngle; }
	float GetHoldTimer() const { return m_fHoldTimer; }
	float GetFade() const { return m_fFade; }
	float GetDismiss() const { return m_fDismiss; }

private:
	DBRef m_HintNode;
	float m_fFade = 0.0f;
	float m_fDismiss = 0.0f;
	float m_fBubbleProgress = 0.0f;
	bool m_bBubbleShown = false;
	bool m_bPictureShown = true;
	bool m_bSticky = false;
	String m_sHint;
	Rect m_BubbleRect;
	Vec2f m_vTail {0.0f, 0.0f};
	float m_fTailAngle = 0.0f;
	float m_fHoldTimer = STICKY_HOLD;
	SUIImage m_imgChar;
	Vec2f m_vMouth {0.0f, 0.0f};
	float m_fScale = 1.0f;
	bool m_bBubbleBelow = false;
	bool m_bDismissOnNoDialogue = false;
};

class UIStationCharacterBubble : public IUIView {
	VORN_DECLARE_CLASS()
public:
	UIStationCharacterBubble() {}
	~UIStationCharacterBubble() override;

	bool OnTouch(SUIInputContext& ctx) override {
		(void)ctx;
		return false;
	}
	void Place(const Rect& frame, const String& placement) override {
		(void)placement;
		SetRect(frame);
	}
	void OnDraw(SUIRenderContext& ctx) override;
	I32 GetLayer() const override { return 12; }
	bool GetCoverRect(Rect& rect) const override;

	void SetCharacter(UIStationCharacter* pCharacter) { m_Character = pCharacter; }
	UIStationCharacter* GetCharacter() const { return m_Character.Get(); }

private:
	TWeakRef<UIStationCharacter> m_Character;
};

// Finds or makes (when shown) the controller's bubble view of that name and
// opens it, or begins closing it; the view, or null.
UIStationCharacterBubble* ShowCharacterBubble(UIViewController* pRoot, const String& name, bool bShow,
	const String& placement);

} // namespace vorn
