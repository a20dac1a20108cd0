/*
 * UICardStack.h: a fanned stack of cards. UICardStackCtrl holds its cards
 * as children, one current card in the middle of its card area and the
 * others fanned out to either side; the player pages by dragging sideways
 * (400 pixels a card, gliding with inertia and settling on a card) or by
 * tapping beside the current card, and confirms the current card by tapping
 * it: half a second later the owner hears the card (sender) with code 0,
 * and the stack stays locked until the owner calls CancelConfirm. New
 * stacks deal: the position rests one place past the last card and no
 * touch is taken until SnapToCard or SetCurrentCard brings a card in.
 * IUICardStackItem is the base of the cards: it draws into a rectangle
 * centred on its origin under the transform and clip the stack installs,
 * and carries the animation state the stack drives. The stack draws and
 * touches its cards itself; the tree still runs each card's update, so a
 * visible card's OnUpdate runs twice a frame. The owner is not owned.
 * Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/object/Object.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/style/UISound.h"

namespace vorn {

class CDrawBase;
class CGameTouchInput;

class IUICardStackItem : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// Draws its three jitter values from the platform's random numbers.
	explicit IUICardStackItem(const DBRef& style);
	~IUICardStackItem() override;

	// Flashes and tells the delegate (the stack) sender = this, code 0.
	void OnActivate(I32 reason) override;
	void ApplyStyle(const DBRef& style) override;

	// The rectangle is centred on the origin; the stack has installed the
	// card's transform and clip rectangle.
	virtual void DrawCard(CDrawBase* pDraw, const Rect& rect, float alpha) = 0;
	// Pixels.
	virtual Vec2f GetCardSize() const = 0;
	// The current weight and the send-to-back animation.
	virtual void UpdateCard(bool bCurrent, float dt);
	virtual void PlayActivateSound();

	// 0..1, toward 1 while the card is current; for subclasses' drawing.
	float GetCurrentWeight() const { return m_fCurrentWeight; }
	float GetJitterX() const { return m_fJitterX; }
	float GetJitterY() const { return m_fJitterY; }
	float GetJitterAngle() const { return m_fJitterAngle; }
	// Card units added to the card's index where the stack places it.
	float GetSlotOffset() const { return m_fSlotOffset; }
	void SetSlotOffset(float offset) { m_fSlotOffset = offset; }
	// Pixels, negative up.
	float GetLift() const { return m_fLift; }
	// Seconds left of a send-to-back flight; 0 idle.
	float GetShuffleTimer() const { return m_fShuffleTimer; }
	// Starts a send-to-back flight from the current slot offset, unless one
	// is running.
	void StartShuffle();
	// Empty: the stack's own hint.
	const String& GetConfirmTextKey() const { return m_ConfirmTextKey; }
	void SetConfirmTextKey(const String& key) { m_ConfirmTextKey = key; }

protected:
	float m_fCurrentWeight = 0.0f;
	float m_fJitterX = 0.0f;
	float m_fJitterY = 0.0f;
	float m_fJitterAngle = 0.0f;
	float m_fSlotOffset = 0.0f;
	float m_fLift = 0.0f;
	float m_fShuffleTimer = 0.0f; // seconds
	float m_fShuffleStartOffset = 0.0f;
	String m_ConfirmTextKey;
	SUISound m_ActivateSound;
};

class UICardStackCtrl : public IUICtrl, public IUICtrlDelegate {
	VORN_DECLARE_CLASS()
public:
	// Pixels of sideways drag per card.
	static constexpr float DRAG_PER_CARD = 400.0f;
	// A touch moving farther sideways than this drags the stack; less is a tap.
	static constexpr float TAP_DISTANCE = 20.0f;
	// Seconds from a confirming tap to the owner's event.
	static constexpr float CONFIRM_DELAY = 0.5f;
	// Cards drawn before the current one; one fewer after it.
	static constexpr I32 CARDS_EACH_SIDE = 12;

	// The style is read when the stack is added to its parent.
	UICardStackCtrl(IUICtrlDelegate* pOwner, const DBRef& style);
	~UICardStackCtrl() override;

	bool OnTouch(SUIInputContext& ctx) override;
	void OnActivate(I32 reason) override;
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	// Fits the card area (the atlas's card background) into the frame.
	void OnResize(const Rect& frame) override;
	// Only the stack's own keys: the control base's keep their defaults.
	void ApplyStyle(const DBRef& style) override;
	// A card's event goes on to the owner unchanged.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return true;
	}

	// Appends the card (null: nothing) and puts the index and the position
	// one place past it.
	void AddCard(IUICardStackItem* pCard, const String& name);
	// Null unless the current index holds a card.
	IUICardStackItem* GetCurrentCard() const;
	I32 GetCurrentIndex() const { return m_iCurrentIndex; }
	float GetPosition() const { return m_fPosition; }
	float GetVelocity() const { return m_fVelocity; }
	// A captured finger's record is alive.
	bool IsDragging() const;
	bool IsDealing() const { return m_bDealing; }
	// Glides to the card (clamped to the stack); drops a drag.
	void SnapToCard(I32 index);
	// At once: the index as given, the position clamped; ends the deal.
	void SetCurrentCard(I32 index);
	// Moves the card to the end of the list; the cards glide into place.
	void SendCardToBack(I32 index);
	// The owner refused the confirmed card: the stack takes touches again.
	void CancelConfirm() { m_bConfirmPending = false; }
	bool IsConfirmPending() const { return m_bConfirmPending; }

	// In the coordinates of the frame (the parent's content).
	const Rect& GetCardRect() const { return m_CardRect; }
	float GetCardScale() const { return m_fCardScale; }
	// Set: cards wider than the fan's step are drawn smaller, at the scale
	// at which a neighbour one step aside (tilted and jittered at most)
	// stands whole beside the current card. Off: the cards' own size, and a
	// neighbour may lie partly under the current card.
	void SetFitNeighbours(bool bFit) { m_bFitNeighbours = bFit; }
	bool FitsNeighbours() const { return m_bFitNeighbours; }
	// That scale for a card of this size in a card area this wide (at most 1).
	static float NeighbourFitScale(const Vec2f& cardSize, float areaWidth);
	float GetSnapTarget() const { return m_fSnapTarget; }
	bool IsSnapping() const { return m_bSnapping; }
	// The current card's press-and-pop scale.
	float GetCurrentScale() const { return m_fCurrentScale; }
	float GetSideFade() const { return m_fSideFade; }
	float GetShakeTimer() const { return m_fShakeTimer; }
	bool HasFlashStarted() const { return m_bFlashStarted; }
	float GetFlashProgress() const { return m_fFlashProgress; }
	const SUISound& GetFlipSound() const { return m_FlipSingle; }
	const SUISound& GetFlipMultiSound() const { return m_FlipMulti; }
	const SUISound& GetShuffleSound() const { return m_Shuffle; }
	const SUISound& GetInvalidSound() const { return m_InvalidSelection; }

protected:
	// Step 2 or 3 of the frame: the finger's drag or the free glide.
	void UpdateMotion(float dt, float maxPos);
	// The current index follows the rounded position, with a flip and a tick.
	void UpdateCurrentIndex();
	void UpdateCurrentScale(float dt);
	// Shake, error haptic and sound: a tap on no card or a disabled one.
	void RefuseSelection();
	void DrawConfirmFlash(CDrawBase* pDraw, float alpha);
	void DropCapturedTouch();

	Rect m_CardRect;
	float m_fCardScale = 1.0f;
	TWeakRef<CGameTouchInput> m_CapturedTouch;
	float m_fDragStartPosition = 0.0f;
	float m_fVelocity = 0.0f; // cards per second
	float m_fPosition = 0.0f; // cards
	float m_fSnapTarget = 0.0f;
	bool m_bSnapping = false;
	I32 m_iCurrentIndex = 0;
	bool m_bDealing = true;
	bool m_bConfirmPending = false;
	float m_fCurrentScale = 1.0f;
	float m_fScaleTarget = 1.0f;
	float m_fScaleVelocity = 0.0f;
	float m_fScaleStiffness = 0.05f;
	float m_fScaleDamping = 0.8f;
	float m_fShakeTimer = 0.0f; // seconds
	float m_fSideFade = 1.0f;
	bool m_bFlashStarted = false;
	float m_fFlashProgress = 0.0f;
	Rect m_FlashRect; // screen pixels
	Color4 m_ColConfirm;
	SUIFont m_ConfirmFont {0};
	String m_ConfirmTextKey;
	bool m_bConfirmAbove = false;
	bool m_bShowNavigation = true;
	bool m_bFitNeighbours = false;
	SUISound m_FlipSingle;
	SUISound m_FlipMulti;
	SUISound m_Shuffle;
	SUISound m_InvalidSelection;
};

} // namespace vorn
