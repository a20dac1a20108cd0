/*
 * UIListSummary.h: IUIListSummaryCtrl, the tall list of report rows that
 * the debriefings and the pause page show inside a scroll view: a title,
 * sub-titles, value and resource rows, a funds box, wrapped notices,
 * operative rows and blocks with the operative's portrait, and faction
 * blocks. The control has no children: every frame its summary draws the
 * rows from top to bottom with a row cursor, and the next update makes the
 * control as tall as what was drawn, so the scroll view scrolls the whole
 * report. Every text reaches the batcher as data through the label helper.
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/text/String.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/controls/UIImage.h"
#include "game/sim/round/SimResources.h"
#include "game/ui/style/UIFont.h"

namespace vorn {

class CDrawBase;
class UIOperative;

// Where the next row goes; every row moves y down. Alpha multiplies every
// colour drawn.
struct SSummaryCursor {
	float left = 0.0f;
	float right = 0.0f;
	float y = 0.0f;
	float alpha = 1.0f;

	float Width() const { return right - left; }
	// The rows keep 80 pixels free at both sides for the portrait and the
	// margins.
	float Inner() const { return Width() - 160.0f > 0.0f ? Width() - 160.0f : 0.0f; }
};

// One line of an operative block.
struct SSummaryLine {
	SSummaryLine() { font.Set(0, 1.0f); }
	SUIFont font;
	Color4 color;
	SUIImage icon;
	StringW label;
	StringW value;
};

// One line of a faction block: a percentage of influence.
struct SFactionLine {
	SUIImage icon;
	StringW label;
	I32 amount = 0;
};

// Four amounts a report keeps as they were when it was built (the campaign's
// records may move or go away while the report is shown).
class CSummaryResources : public ISimResources {
public:
	CSummaryResources() = default;
	explicit CSummaryResources(const ISimResources& from)
		: m_iFunds(from.GetFunds()), m_iBio(from.GetBiologicalSamples()), m_iDoc(from.GetResearchDocuments()),
		  m_iTech(from.GetExperimentalTechnology()) {}
	CSummaryResources(I32 funds, I32 bio, I32 doc, I32 tech) : m_iFunds(funds), m_iBio(bio), m_iDoc(doc), m_iTech(tech) {}
	I32 GetFunds() const override { return m_iFunds; }
	I32 GetBiologicalSamples() const override { return m_iBio; }
	I32 GetResearchDocuments() const override { return m_iDoc; }
	I32 GetExperimentalTechnology() const override { return m_iTech; }
	bool Covers(const ISimResources& other) const override;
	bool AnyGoods() const { return m_iBio != 0 || m_iDoc != 0 || m_iTech != 0; }
	bool Any() const { return m_iFunds != 0 || AnyGoods(); }

private:
	I32 m_iFunds = 0;
	I32 m_iBio = 0;
	I32 m_iDoc = 0;
	I32 m_iTech = 0;
};

class IUIListSummaryCtrl : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	static constexpr float PULSE_SPEED = 4.0f; // radians per second
	// Below every report.
	static constexpr float BOTTOM_PADDING = 40.0f;

	explicit IUIListSummaryCtrl(const DBRef& style);
	~IUIListSummaryCtrl() override;

	// Sized by its content only.
	void Place(const Rect& frame, const String& placement) override {
		(void)frame;
		(void)placement;
	}
	// Steps the pulse; once drawn, the control is as tall as its content.
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;

	// Draws the report's rows into the screen rectangle.
	virtual void DrawSummary(CDrawBase* pDraw, const Rect& screen, float alpha) = 0;

	// Steps the pulse alone (the update's own part).
	void StepPulse(float dt);
	float GetPulsePhase() const { return m_fRowPulsePhase; }
	float GetPulseValue() const { return m_fRowPulseValue; }
	float GetRowBottom() const { return m_fRowBottom; }
	// 0 until drawn once.
	float GetContentHeight() const { return m_fContentHeight; }

	// ---- rows, at the cursor; each sets the row bottom and moves the cursor
	// (the summaries' own rows can be heard by a subclass)
	virtual void DrawTitleRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& text);
	virtual void DrawSubtitleRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& text);
	virtual void DrawValueRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& label, const SUIImage& icon,
		const StringW& value);
	virtual void DrawNumberRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& label, const SUIImage& icon, I32 value,
		bool bPlus);
	// The funds row when the campaign's "show_funds" is set, the three
	// resource rows when its "show_resources" is; bNonZero leaves out zeros.
	virtual void DrawResourceRows(CDrawBase* pDraw, SSummaryCursor& cur, const ISimResources& resources, bool bSign,
		bool bNonZero);
	void DrawFundsRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& title, I32 amount);
	// Text between "{" and "}" shows in "text_negative".
	void DrawNoticeRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& text);
	void DrawOperativeStatusRow(CDrawBase* pDraw, SSummaryCursor& cur, UIOperative* pCard, const SUIImage& icon,
		const Color4& color, const StringW& text, I32 traumaChange);
	void DrawOperativeStatsRow(CDrawBase* pDraw, SSummaryCursor& cur, UIOperative* pCard, const SUIImage& icon,
		I32 first, I32 second);
	void DrawTouristRow(CDrawBase* pDraw, SSummaryCursor& cur, UIOperative* pCard, I32 reward);
	void DrawOperativeBlock(CDrawBase* pDraw, SSummaryCursor& cur, UIOperative* pCard,
		const TArray<SSummaryLine>& lines, I32 traumaChange);
	// Nothing, and the cursor stays, when the campaign knows no such faction.
	void DrawFactionBlock(CDrawBase* pDraw, SSummaryCursor& cur, const String& faction,
		const TArray<SFactionLine>& lines);

	// The left part of the operative rows: portrait, status marks, icon and
	// (with bName) the display name in the font.
	void DrawOperativeCell(CDrawBase* pDraw, UIOperative* pCard, const SUIImage& icon, I32 traumaChange, I32 font,
		bool bName, float alpha, const Rect& row) const;

protected:
	float m_fRowPulseSpeed = PULSE_SPEED;
	float m_fRowPulsePhase = 0.0f;
	float m_fRowPulseValue = 0.5f;
	float m_fRowPulseMin = 0.0f;
	float m_fRowPulseMax = 1.0f;
	float m_fRowBottom = 0.0f;
	float m_fContentHeight = 0.0f;
};

// The amount as the interface writes money: digits grouped, no currency
// symbol, "+" before amounts that are not negative when bSign.
StringW FormatSummaryMoney(I32 amount, bool bSign);

} // namespace vorn
