// The gear box on the interface rig (quads): its placed height by
// orientation, its picture shrunk to fit but never enlarged, and its rows.
#include "engine/draw/DrawBase.h"
#include "engine/platform/MathDevice.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/operative/UIOperativeGearBox.h"
#include "game/ui/operative/UIOperativeInfo.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vorn;

namespace {

class GearBoxes : public ::testing::Test {
protected:
	void SetUp() override { ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError(); }
	// The armory's gear box style with the orientation given.
	DBRef Style(I32 orientation) {
		const DBRef style = GetUIStyle("default").GetOrCreateChild(orientation == 1 ? "gear_test_side" : "gear_test_above");
		style.SetI32("orientation", orientation);
		return style;
	}
	// The quad of the picture: the one as large as the image at some scale,
	// centred where the box puts it.
	static bool HasSquare(const std::vector<test::SRigQuad>& quads, float cx, float cy, float side) {
		for (const test::SRigQuad& q : quads)
			if (std::fabs((q.x0 + q.x1) / 2 - cx) < 0.6f && std::fabs((q.y0 + q.y1) / 2 - cy) < 0.6f &&
				std::fabs(std::fabs(q.x1 - q.x0) - side) < 0.6f)
				return true;
		return false;
	}
	test::CUIRig m_Rig;
};

TEST_F(GearBoxes, TheOrientationSetsTheHeightAndThePictureIsShrunkNeverEnlarged) {
	ASSERT_NE(ICON_CLASS_MARINE, nullptr);
	const float side = SUIImage(ICON_CLASS_MARINE).GetSize().x;
	ASSERT_GT(side, 8.0f);
	SOpWeaponInfo weapon;
	weapon.m_iDamage = 30;
	weapon.m_fInterval = 0.5f;
	weapon.m_fRpmFactor = 1.0f;
	weapon.m_Icon = SUIImage(ICON_CLASS_MARINE);

	// Side by side: 140 high whatever it was given; a picture area far
	// larger than the image draws it at its own size.
	auto* pSide = static_cast<UIOperativeGearBox*>(
		m_Rig.Root().AddChild(new UIOperativeGearBox(nullptr, Style(1)), String("side"), Rect(20, 20, 600, 400)));
	pSide->SetWeapon(2, weapon);
	EXPECT_FLOAT_EQ(pSide->GetFrame().h, UIOperativeGearBox::SIDE_HEIGHT);
	EXPECT_EQ(pSide->GetRows().GetCount(), 3u);
	m_Rig.RunFrame();
	const float d = std::round(0.45f * 600) - 5;
	EXPECT_TRUE(HasSquare(m_Rig.Quads(), 20 + d / 2, 20 + 140 / 2.0f, side)) << "at its own size";
	pSide->RemoveFromParent();

	// Above: the frame's height kept, the picture in the upper half,
	// shrunk into an area smaller than itself.
	const float h = side;
	auto* pAbove = static_cast<UIOperativeGearBox*>(
		m_Rig.Root().AddChild(new UIOperativeGearBox(nullptr, Style(0)), String("above"), Rect(20, 20, 300, h)));
	pAbove->SetWeapon(2, weapon);
	EXPECT_FLOAT_EQ(pAbove->GetFrame().h, h);
	m_Rig.RunFrame();
	const float t = std::round(h / 2);
	const float inner = t - 8;
	EXPECT_TRUE(HasSquare(m_Rig.Quads(), 20 + 150, 20 + t / 2, inner)) << "shrunk to " << inner;
	pAbove->RemoveFromParent();

	// Empty: background, disc and rows' frame only, nothing that is not finite.
	auto* pEmpty = m_Rig.Root().AddChild(new UIOperativeGearBox(nullptr, Style(1)), String("empty"), Rect(0, 0, 0, 0));
	m_Rig.RunFrame();
	for (const test::SRigQuad& q : m_Rig.Quads())
		EXPECT_TRUE(std::isfinite(q.x0) && std::isfinite(q.y0) && std::isfinite(q.x1) && std::isfinite(q.y1));
	pEmpty->RemoveFromParent();
}

} // namespace
