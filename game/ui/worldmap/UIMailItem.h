/*
 * UIMailItem.h: one headquarters mail on screen, either as a closed card of
 * the mail list (sender, subject, objective, time limit, a colour per state
 * and a hopping icon for mail that wants the player) or open in the mail
 * view (header with the sender's picture, status and reward bands, the
 * body with the campaign's title filled in, a dismiss button for optional
 * missions). The item reads its mail from the simulation by name and
 * changes nothing itself: reading and dismissing are console lines, the
 * mail's id travelling as one quoted token. A mail that has left the
 * mailbox keeps its last values. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "game/sim/mail/SimMailClaim.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/style/UIIcon.h"

namespace vorn {

class UIButtonCtrl;

// In the order of the state's list weight table.
enum EMailItemState : I32 {
	MailUnread = 0,
	MailClaimable = 1,
	MailUnclaimable = 2,
	MailClaimed = 3,
	MailFailed = 4,
	MailRead = 5,
	MailEndgame = 6,
};

// The weight the mail list sorts by; 0 outside the states.
I32 GetMailStateWeight(I32 state);
// The style child that gives the state its look; empty outside the states.
const char* GetMailStateStyleName(I32 state);

class UIMailItem : public IUICtrl, public IUICtrlDelegate {
	VORN_DECLARE_CLASS()
public:
	// Events to the owner.
	static constexpr I32 EVENT_OPEN = 1;
	static constexpr I32 EVENT_CLOSE = 2;
	// The smallest card height.
	static constexpr float CLOSED_HEIGHT = 80.0f;

	UIMailItem(IUICtrlDelegate* pOwner, const DBRef& style, const String& mailName, bool bOpen);
	~UIMailItem() override;

	// Reads the mail again; false, nothing changed, when the mailbox has no
	// mail of the name.
	bool Refresh();
	// Sizes from the width: the body's and the card's text heights.
	void Layout();

	bool OnTouch(SUIInputContext& ctx) override;
	void OnActivate(I32 reason) override;
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void RefreshText() override;
	void OnResize(const Rect& frame) override;
	bool IsEnabled() const override { return false; }
	bool UpdateWhenHidden() const override { return true; }
	void ApplyStyle(const DBRef& style) override;

	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return false;
	}

	// The console line the dismiss button is named with.
	static String MakeDismissLine(const String& mailName);

	const String& GetMailName() const { return m_sMailName; }
	EMailItemState GetMailState() const { return m_eMailState; }
	bool IsOpen() const { return m_bOpen; }
	bool IsDismissable() const { return m_bDismissable; }
	bool HasStatus() const { return m_bHasStatus; }
	bool HasRewards() const { return m_bHasRewards; }
	bool IsPriority() const { return m_bPriority; }
	bool IsImpossible() const { return m_bImpossible; }
	I32 GetRoundsLeft() const { return m_nRoundsLeft; }
	I32 GetProgressDone() const { return m_nProgressDone; }
	I32 GetProgressTotal() const { return m_nProgressTotal; }
	const MailClaimList& GetRequirements() const { return m_aRequirements; }
	const MailClaimList& GetRewards() const { return m_aRewards; }
	const String& GetSender() const { return m_sSender; }
	const String& GetSubject() const { return m_sSubject; }
	const String& GetObjective() const { return m_sObjective; }
	const StringW& GetBody() const { return m_sBody; }
	const SUIImage& GetSenderImage() const { return m_imgSender; }
	UIButtonCtrl* GetDismissButton() const { return m_pDismissButton; }
	const Rect& GetClosedRect() const { return m_rcClosed; }
	const Rect& GetOpenRect() const { return m_rcOpen; }
	const Rect& GetStatusIconRect() const { return m_rcStatusIcon; }
	float GetBounceTimer() const { return m_fBounceTimer; }
	void SetBounceTimer(float seconds) { m_fBounceTimer = seconds; }
	float GetBounceOffset() const { return m_fBounceOffset; }
	float GetBlinkTimer() const { return m_fBlinkTimer; }
	void SetBlinkTimer(float seconds) { m_fBlinkTimer = seconds; }
	const Color4& GetClosedColor() const { return m_colBgClosed; }
	const Color4& GetBodyColorA() const { return m_colTextBodyA; }
	float GetBlinkPulse() const { return m_fBlinkPulse; }

private:
	void SetBody(const String& bodyKey);
	void LayoutClosed(float h);
	void DrawClosed(CDrawBase* pDraw, float alpha);
	void DrawOpen(CDrawBase* pDraw, float alpha, const Rect& rc);
	void DrawTimeLimitIcon(CDrawBase* pDraw, float scale, float alpha, const Vec2f& at, UI32 align) const;

	TSmartPtr<UIButtonCtrl> m_pDismissButton;
	Rect m_rcClosed;
	Rect m_rcOpen;
	String m_sMailName;
	String m_sSender;
	String m_sSubject;
	String m_sObjective;
	StringW m_sBody;
	EMailItemState m_eMailState = MailUnread;
	bool m_bOpen = false;
	bool m_bDismissable = false;
	bool m_bHasStatus = false;
	bool m_bHasRewards = false;
	bool m_bPriority = false;
	bool m_bImpossible = false;
	I32 m_nRoundsLeft = 0;
	I32 m_nProgressDone = 0;
	I32 m_nProgressTotal = 0;
	MailClaimList m_aRequirements;
	MailClaimList m_aRewards;
	SUIImage m_imgSender;
	float m_fBounceTimer = 0.0f; // seconds to the next hop
	float m_fBounceOffset = 0.0f; // pixels, 0 or above the card
	float m_fBounceSpeed = 0.0f; // pixels per second
	float m_fBlinkTimer = 0.0f; // seconds
	float m_fBlinkSpeed = 30.0f; // radians per second
	float m_fBlinkPhase = 0.0f;
	float m_fBlinkPulse = 0.5f;
	float m_fBlinkMin = 0.0f, m_fBlinkMax = 1.0f;
	Rect m_rcCard, m_rcIcon, m_rcSender, m_rcSubject, m_rcStatusIcon;
	float m_fSubjectScale = 0.95f;
	float m_fObjectiveScale = 0.8f;
	float m_fTextHeight = 0.0f;
	float m_fLayoutWidth = 0.0f;
	Color4 m_colBgClosed, m_colBgClosedPrio, m_colBgOpenBody, m_colBgOpenSubject, m_colBgOpenStatus,
		m_colBgOpenReward, m_colTextHeader, m_colTextOpenHeader, m_colTextStatus, m_colTextReward, m_colTextBodyA,
		m_colTextBodyB;
	SUIIcon m_iconHeader;
	SUIIcon m_iconHeaderPrio;
	SUIFont m_fontBody;
};

} // namespace vorn
