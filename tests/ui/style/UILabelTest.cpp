// Labels reach the batcher as data: "%%" shows as "%", any other percent
// sequence shows as written, and the measure matches what is drawn.
#include "engine/draw/DrawBase.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIItem.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

TEST(UILabel, OnlyADoublePercentChanges) {
	const struct {
		const char16_t* in;
		const char16_t* out;
	} cases[] = {{u"50%%", u"50%"}, {u"%s%n", u"%s%n"}, {u"%%%", u"%%"}, {u"%%%%", u"%%"}, {u"%", u"%"}, {u"", u""},
		{u"a%%b%dc", u"a%b%dc"}};
	for (const auto& c : cases)
		EXPECT_TRUE(UILabelText(StringW(c.in)) == StringW(c.out));
}

// Draws one label and records what the batcher answered.
class CLabelItem : public IUIItem {
public:
	explicit CLabelItem(const char16_t* text) : m_Text(text) {}
	void OnDraw(SUIRenderContext& ctx) override {
		m_fDrawn = DrawUILabel(ctx.m_pDraw, 10.0f, 10.0f, 0, m_Text);
		m_fMeasured = MeasureUILabel(ctx.m_pDraw, m_Text);
		m_fPlain = ctx.m_pDraw->GetTextWidth(UILabelText(m_Text).GetText(), false);
	}
	StringW m_Text;
	float m_fDrawn = -1.0f, m_fMeasured = -1.0f, m_fPlain = -1.0f;
};

TEST(UILabel, APrintfSequenceIsDrawnAsItsCharacters) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	rig.RunFrame();
	const size_t empty = rig.Quads().size();
	const struct {
		const char16_t* text;
		size_t glyphs;
	} cases[] = {{u"%s%n", 4}, {u"50%%", 3}, {u"%x%p%d", 6}};
	for (const auto& c : cases) {
		TSmartPtr<CLabelItem> spLabel = new CLabelItem(c.text);
		rig.Root().AddChild(spLabel, "label", Rect(0, 0, 400, 100));
		rig.RunFrame();
		EXPECT_EQ(rig.Quads().size() - empty, c.glyphs);
		// The measure is the plain text's (the pen's rounding aside).
		EXPECT_NEAR(spLabel->m_fDrawn, spLabel->m_fMeasured, 4.0f);
		EXPECT_FLOAT_EQ(spLabel->m_fMeasured, spLabel->m_fPlain);
		rig.Root().RemoveChild(spLabel);
	}
}

} // namespace
