// The weapon and armour stat rows: their values and units as built, and
// the column they are drawn in (the rig's quads).
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/operative/GearStatRows.h"
#include "game/ui/operative/UIOperativeInfo.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIFont.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace vorn;
using test::CUIRig;

namespace {

// Expected values go through AssignUTF8 so that they are StringW like the rows' own m_Value, and
// EXPECT_EQ compares the two directly.
StringW Text(const char* utf8) {
	StringW text;
	text.AssignUTF8(utf8);
	return text;
}

// The unit comes from the same string table the rows use, so the expectation is number, one space
// and whatever text the key resolves to, not a fixed English word.
StringW WithUnit(const char* number, const char* unitKey) {
	StringW text = Text(number);
	text.Append(u" ");
	text.Append(SLocString(String(unitKey)).GetString());
	return text;
}

TEST(GearStatRows, WeaponRowsShowDamageAndRateByTheShotInterval) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	struct SCase {
		I32 damage;
		float interval, rate;
		const char *damageText, *rateText;
	} const cases[] = {// 0.5 x 60 / 0.3f is 99.99...: truncated.
		{30, 0.5f, 1.0f, "60", "120"}, {7, 0.3f, 0.5f, "23", "99"}, {30, 0.0f, 1.0f, "0", "0"},
		{30, -1.0f, 1.0f, "0", "0"}};
	// Damage per second is damage over interval, cut to a whole number: 7 / 0.3 is 23.33, shown as
	// 23. The rate is the factor times 60 over the interval, so 1 x 60 / 0.5 is 120. An interval
	// of zero or below gives 0 in both rows instead of a division.
	for (const SCase& c : cases) {
		SOpWeaponInfo weapon;
		weapon.m_iDamage = c.damage;
		weapon.m_fInterval = c.interval;
		weapon.m_fRpmFactor = c.rate;
		TGearStatRows rows;
		BuildWeaponStatRows(rows, 3, weapon);
		ASSERT_EQ(rows.GetCount(), 3u);
		EXPECT_EQ(rows[0].m_Label, SLocString(String("weapon_stat_level")).GetString());
		EXPECT_EQ(rows[0].m_Value, Text("3"));
		EXPECT_EQ(rows[1].m_Value, WithUnit(c.damageText, "unit_damage")) << c.interval;
		EXPECT_EQ(rows[2].m_Value, WithUnit(c.rateText, "unit_rpm")) << c.interval;
		EXPECT_FALSE(rows[1].m_ValueIcon.IsValid());
	}
	SOpArmorInfo armor;
	armor.m_iHealthBonus = 0;
	armor.m_iWeightCapacity = 12;
	TGearStatRows rows;
	BuildArmorStatRows(rows, 2, armor);
	ASSERT_EQ(rows.GetCount(), 3u);
	// A bonus of zero keeps its plus sign.
	EXPECT_EQ(rows[1].m_Value, Text("+0"));
	// The weight is a bare number, marked by an icon where the weapon rows carry a unit text.
	EXPECT_EQ(rows[2].m_Value, Text("12"));
	EXPECT_EQ(rows[2].m_ValueIcon.GetBox(), ICON_WEIGHT);
	// Built again, the list holds only the new rows.
	BuildArmorStatRows(rows, 2, armor);
	EXPECT_EQ(rows.GetCount(), 3u);
}

// DrawStatRows needs the draw object of a running frame, so the probe hands the one from its
// OnDraw to the test's function.
class UIRowsProbe : public IUIItem {
public:
	explicit UIRowsProbe(std::function<void(CDrawBase*)> fn) : m_Fn(std::move(fn)) {}
	void OnDraw(SUIRenderContext& ctx) override { m_Fn(ctx.m_pDraw); }
	std::function<void(CDrawBase*)> m_Fn;
};

TEST(GearStatRows, RowsStand30ApartWithALineUnderEachButTheLast) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SOpArmorInfo armor;
	armor.m_iWeightCapacity = 12;
	TGearStatRows rows;
	BuildArmorStatRows(rows, 2, armor);
	// Color4 takes alpha first, which makes this an opaque green.
	const Color4 line(1.0f, 0.0f, 1.0f, 0.0f);
	SUIFont font;
	font.Set(5, 1.0f);
	rig.Root().AddChild(new UIRowsProbe([&](CDrawBase* p) {
		DrawStatRows(rows, p, Rect(100, 50, 300, 999), font, Color4(), line, 1.0f, 1.0f);
	}), String("rows"), Rect(0, 0, 1, 1));
	rig.RunFrame();
	const UI32 green = PackUIColor(line, 1.0f);
	std::vector<float> lines;
	// The lines are picked out by colour and by a left edge at 99, one pixel left of the rect's x
	// of 100. The first lies at 50 + 25 = 75 and the next 30 lower at 105; one under the last row
	// would show up at 135.
	for (const test::SRigQuad& q : rig.Quads())
		if (q.color == green && std::fabs(q.x0 - 99.0f) < 0.5f)
			lines.push_back(q.y0);
	EXPECT_EQ(lines, (std::vector<float> {75.0f, 105.0f})) << "under rows 0 and 1 only";
	EXPECT_FALSE(rig.Quads().empty());
}

} // namespace
