/*
 * UICreditsView.h: UICreditsView, the full-screen view of the CREDITS
 * state that rolls the end credits upwards at 30 pixels a second: the game
 * logo (waiting at the middle of the screen until the text reaches it), the
 * "made by" line, the maker's logo, one framed entry per child of
 * "/game.credits" (portrait, name, work; read when the view is made) and
 * the closing lines. The screen
 * behind darkens and blurs between offsets 100 and 400. Seventy seconds in
 * it runs "end_credits" once, however long the roll. Texts go through the
 * literal label helper: translations are never formats. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/db/DBRef.h"
#include "engine/draw/locale/LocString.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/view/UIView.h"

namespace vorn {

// One person of the roll: the texts are looked up in the language each
// time they are drawn; the portrait is found once.
struct SCreditEntry {
	SLocString m_Name;
	SLocString m_Work;
	SUIImage m_Portrait;
};

class UICreditsView : public IUIView {
	VORN_DECLARE_CLASS()
public:
	static constexpr float ROLL_SPEED = 30.0f;	 // pixels a second
	static constexpr float END_OFFSET = 2100.0f; // "end_credits" runs here
	static constexpr float ENTRY_HEIGHT = 110.0f;
	static constexpr float ENTRY_GAP = 36.0f;
	static constexpr I32 NAME_FONT = 12;
	static constexpr I32 HEADING_FONT = 6;
	// The roll's closing line.
	static constexpr const char* LAST_LINE_KEY = "cred_lead";

	UICreditsView();
	~UICreditsView() override;

	void Place(const Rect& frame, const String& placement) override;
	void OnParentResize(const Rect& parentFrame) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;

	// One entry top-centred at the point; its height.
	float DrawCreditEntry(CDrawBase* pDraw, const Vec2f& point, SCreditEntry& entry) const;
	// The entries' node ("/game.credits" when the view is made).
	void SetCreditsNode(const DBRef& credits);
	UI32 GetEntryCount() const { return m_aEntries.GetCount(); }

	float GetRollOffset() const { return m_fOffset; }
	void SetRollOffset(float offset) { m_fOffset = offset; }
	const SUIImage& GetGameLogo() const { return m_GameLogo; }
	const SUIImage& GetMakerLogo() const { return m_MakerLogo; }
	// Where the last draw put the game logo's top, the end of the maker
	// logo's block and the special-thanks line (screen y).
	float GetGameLogoTop() const { return m_fGameLogoTop; }
	float GetMakerBlockEnd() const { return m_fMakerBlockEnd; }
	float GetThanksTop() const { return m_fThanksTop; }

private:
	DBRef m_Credits;
	TArray<SCreditEntry> m_aEntries;
	SLocString m_GameBy;
	SLocString m_Thanks;
	SLocString m_LastLine;
	SUIImage m_GameLogo;
	SUIImage m_MakerLogo;
	float m_fOffset = 0.0f;
	mutable float m_fGameLogoTop = 0.0f;
	mutable float m_fMakerBlockEnd = 0.0f;
	mutable float m_fThanksTop = 0.0f;
};

} // namespace vorn
