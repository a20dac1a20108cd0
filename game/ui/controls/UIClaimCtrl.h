/*
 * UIClaimCtrl.h: IUIClaimCtrl, a coloured box that shows a short list of
 * resource amounts (an icon and a number each, spread along one row) and
 * text lines: the cost of a station upgrade (UICostCtrl), the rewards of a
 * mail's claim (UIRewardCtrl) and its requirements under a heading
 * (UIRequirementCtrl). Everything it shows is added before it joins its
 * parent: placing it lays out what it holds then, and it keeps its given
 * width while its height grows to fit. It takes no input. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "game/sim/mail/SimMailClaim.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

class ISimResources;

// One entry of the amount row.
struct SClaimAmount {
	SUIImage m_Icon;
	float m_fIconScale = 1.0f;
	StringW m_Text;
	UI32 m_uiColor = 0; // text colour 0..3
};

// One text line; braces in the text switch to the accent colour.
struct SClaimLine {
	StringW m_Text;
	UI32 m_uiColor = 0;	 // 0..3
	UI32 m_uiAccent = 0; // 0..3
};

// Where cells of those widths start when spread over an area: one cell is
// centred; several are spaced by min((area width - sum) / (n - 1), 70),
// which may be negative, and centred as a group. The claim list and the
// claim button lay their amounts out this way.
void LayoutClaimCells(const float* pWidths, UI32 uiCount, float fAreaX, float fAreaWidth, float* pStarts);

class IUIClaimCtrl : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// Number flags of AddClaim.
	static constexpr UI32 NUMBER_PLUS = 1; // "+" before amounts of 0 and more

	explicit IUIClaimCtrl(const DBRef& style);
	~IUIClaimCtrl() override;

	// Kinds 0 to 4 add an amount (money for funds and daily funding, the
	// latter per day), kinds 5 to 7 a line naming the reward; other kinds
	// add nothing. Colour indexes above 3 count as 3.
	void AddClaim(const SMailClaim& claim, UI32 uiColor, UI32 uiNumberFlags);
	void AddLine(const StringW& text, UI32 uiColor, UI32 uiAccent);
	// Appends an amount as given.
	void AddAmount(const SClaimAmount& amount);

	// Lays out the row and the lines from (20, 12) inside the frame; the
	// height grows to the content, a taller frame centres it.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override { (void)ctx; }
	void OnDraw(SUIRenderContext& ctx) override;
	bool OnTouch(SUIInputContext& ctx) override {
		(void)ctx;
		return false;
	}
	bool IsEnabled() const override { return false; }
	void ApplyStyle(const DBRef& style) override;

	const TArray<SClaimAmount>& GetAmounts() const { return m_aAmounts; }
	const TArray<SClaimLine>& GetLines() const { return m_aLines; }
	// In the control's own space, as the last placing left them.
	const Rect& GetAmountRowRect() const { return m_rcAmountRow; }
	const TArray<Rect>& GetLineRects() const { return m_aLineRects; }
	const Color4& GetTextColor(UI32 uiIndex) const { return m_colText[uiIndex < 4 ? uiIndex : 3]; }
	const Color4& GetBgColor() const { return m_colBg; }
	bool AreIconsOnTop() const { return m_bIconsOnTop; }

protected:
	TArray<SClaimAmount> m_aAmounts;
	TArray<SClaimLine> m_aLines;
	Rect m_rcAmountRow;
	TArray<Rect> m_aLineRects;
	Color4 m_colBg;
	Color4 m_colText[4];
	SUIFont m_fontText {0};
	bool m_bIconsOnTop = false;
};

// An upgrade's cost: one amount per resource the cost asks for (stored as
// negative numbers), in colour 1 when the player's stock falls short.
class UICostCtrl : public IUIClaimCtrl {
	VORN_DECLARE_CLASS()
public:
	UICostCtrl(const DBRef& style, const ISimResources& cost);
};

// A claim's rewards, each with its sign, in colour 1.
class UIRewardCtrl : public IUIClaimCtrl {
	VORN_DECLARE_CLASS()
public:
	UIRewardCtrl(const DBRef& style, const MailClaimList& claims);
};

// A heading line, then the claim's resource requirements (kinds 0 to 3).
class UIRequirementCtrl : public IUIClaimCtrl {
	VORN_DECLARE_CLASS()
public:
	UIRequirementCtrl(const DBRef& style, const StringW& title, const MailClaimList& claims);
};

} // namespace vorn
