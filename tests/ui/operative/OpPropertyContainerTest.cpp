// The property containers on the interface rig (quads): entries, their
// colours and lookup, the card's layout and what a clip or a bad index
// leaves out; the five kinds filled from an operative card's snapshot, the
// traits' likes and dislikes, and the gear rows following a living card.
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/MathDevice.h"
#include "game/app/App.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/ui/operative/OpPropertyContainer.h"
#include "game/ui/operative/OpPropertyContainerKinds.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace vorn;

namespace {

// Containers draw through a CDrawBase that is handed out during a frame. The probe passes it on,
// so a test can call DrawCard or DrawDescription directly, with no page around them.
class PropDrawProbe : public IUIItem {
public:
	explicit PropDrawProbe(std::function<void(CDrawBase*)> fn) : m_Fn(std::move(fn)) {}
	void OnDraw(SUIRenderContext& ctx) override { m_Fn(ctx.m_pDraw); }
	std::function<void(CDrawBase*)> m_Fn;
};

// The card with its snapshot open to the test.
class PropTestOperative : public UIOperative {
public:
	using UIOperative::UIOperative;
	// The reference is to the card's own snapshot. The containers fill their entries while being
	// constructed, so a test writes here first and builds the container afterwards.
	SOperativeInfo& Info() { return m_Info; }
};

// The title and usage keys are the same for each source. The id and the enabled flag are what tell
// entries apart, and the flag decides between the plain and the "_disabled" colours.
SOpPropertySource PropSource(const char* id, bool bEnabled) {
	SOpPropertySource s;
	s.m_sId = String(id);
	s.m_sTitleKey = String("trait_tough");
	s.m_sUsageKey = String("usage_passive");
	s.m_bEnabled = bEnabled;
	return s;
}

// An empty name makes the locked kind of entry in the trait and mutation tests, while the level
// picks the badge beside the title.
SOpPropertyInfo PropInfo(const char* name, I32 level, bool bOwned) {
	SOpPropertyInfo p;
	p.m_sName = String(name);
	p.m_iUnlockLevel = level;
	p.m_bOwned = bOwned;
	return p;
}

// Each test gets its own rig and a style node whose colours differ per key and per state, so a
// wrong lookup shows up as a wrong colour.
class PropertyContainers : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError();
		// A fixed seed makes whatever draws from the math device repeat from run to run.
		GetMathDevice()->Seed(11);
		m_Style = m_Rig.App().GetDatabase()->GetRoot().GetOrCreateChild("prop_test_style");
		// Alpha comes first in Color4, so this card colour is half transparent while the disabled
		// one below is opaque grey.
		m_Style.SetColor4("col_card", Color4(0.5f, 0.25f, 0.5f, 0.75f));
		m_Style.SetColor4("col_card_disabled", Color4(1.0f, 0.2f, 0.2f, 0.2f));
		m_Style.SetColor4("col_desc_bg", Color4(1.0f, 0.0f, 0.0f, 1.0f));
		m_Style.SetColor4("col_desc_bg_disabled", Color4(1.0f, 0.1f, 0.1f, 0.1f));
		m_Style.SetColor4("col_image_bg_a", Color4(1.0f, 1.0f, 0.0f, 0.0f));
		m_Style.SetColor4("col_image_bg_b", Color4(1.0f, 0.0f, 1.0f, 0.0f));
	}
	// Runs fn inside one real frame and returns what that frame drew. The quads are copied out
	// before the probe is removed, and removing it keeps a later call from drawing this one's
	// content again. Because fn has finished when this returns, callers may capture locals by
	// reference.
	std::vector<test::SRigQuad> DrawOnce(std::function<void(CDrawBase*)> fn) {
		IUIItem* pProbe = m_Rig.Root().AddChild(new PropDrawProbe(std::move(fn)), String("probe"), Rect(0, 0, 1, 1));
		m_Rig.RunFrame();
		std::vector<test::SRigQuad> quads = m_Rig.Quads();
		pProbe->RemoveFromParent();
		return quads;
	}
	// The card takes a real style from the operative list, since the containers under test read
	// from a UIOperative and not from a bare snapshot.
	TSmartPtr<PropTestOperative> Card() {
		return new PropTestOperative(nullptr, GetUIStyle("cardview_operative_hlist").FindChild("operative"), 0);
	}
	// Declared before m_Style so that it is destroyed after it: the style node refers into the
	// database of the rig's app.
	test::CUIRig m_Rig;
	DBRef m_Style;
};

// An edge rounded to a whole pixel is off by at most 0.5; the extra 0.01 allows for float error.
bool PropNear(float a, float b) { return std::fabs(a - b) <= 0.51f; }

// All four edges of one quad have to match. The colour is not looked at, so this proves where
// something was drawn, not how it looks.
bool PropHasRect(const std::vector<test::SRigQuad>& quads, const Rect& r) {
	for (const test::SRigQuad& q : quads)
		if (PropNear(q.x0, r.x) && PropNear(q.y0, r.y) && PropNear(q.x1, r.x + r.w) && PropNear(q.y1, r.y + r.h))
			return true;
	return false;
}

TEST_F(PropertyContainers, EntriesTakeTheirColoursAndAreFoundByTheFirstId) {
	TSmartPtr<IUIOpPropertyContainer> c = new IUIOpPropertyContainer(m_Style);
	// The entry style holds only two keys. Whatever it lacks has to come from the container's own
	// style, which the "kept" check below relies on.
	const DBRef entryStyle = m_Style.GetOrCreateChild("entry");
	entryStyle.SetString("col_card", "text_primary");
	entryStyle.SetColor4("col_image", Color4(1.0f, 0.5f, 0.5f, 0.5f));
	// AddProperty returns the new entry's index. A repeated id is accepted as an entry of its own,
	// and only the lookup prefers the first.
	EXPECT_EQ(c->AddProperty(PropSource("a", true), DBRef()), 0);
	EXPECT_EQ(c->AddProperty(PropSource("b", false), DBRef()), 1);
	EXPECT_EQ(c->AddProperty(PropSource("a", true), entryStyle), 2);
	EXPECT_EQ(c->FindProperty(String("a")), 0) << "the first of two";
	EXPECT_EQ(c->FindProperty(String("b")), 1);
	EXPECT_EQ(c->FindProperty(String("A")), -1) << "case matters";
	EXPECT_EQ(c->FindProperty(String("none")), -1);

	const Color4 card = GetStyleColor(m_Style, "col_card", Color4());
	// Colours are compared in packed form, as the 32-bit value a quad carries, which avoids
	// comparing floats channel by channel.
	EXPECT_EQ(PackUIColor(c->GetEntry(0).m_CardColor, 1.0f), PackUIColor(card, 1.0f));
	EXPECT_EQ(PackUIColor(c->GetEntry(0).m_DescBgColor, 1.0f), PackUIColor(Color4(1, 0, 0, 1), 1.0f));
	// Entry 1 was added with the enabled flag off, so both of its colours come from the
	// "_disabled" keys.
	EXPECT_EQ(PackUIColor(c->GetEntry(1).m_CardColor, 1.0f), PackUIColor(Color4(1, 0.2f, 0.2f, 0.2f), 1.0f));
	EXPECT_EQ(PackUIColor(c->GetEntry(1).m_DescBgColor, 1.0f), PackUIColor(Color4(1, 0.1f, 0.1f, 0.1f), 1.0f));
	EXPECT_FALSE(c->GetEntry(1).m_bEnabled);
	// The entry style overrides, a colour name resolving through the table.
	EXPECT_EQ(PackUIColor(c->GetEntry(2).m_CardColor, 1.0f), PackUIColor(GetUIColor("text_primary"), 1.0f));
	EXPECT_EQ(PackUIColor(c->GetEntry(2).m_PictureColor, 1.0f), PackUIColor(Color4(1, 0.5f, 0.5f, 0.5f), 1.0f));
	EXPECT_EQ(PackUIColor(c->GetEntry(2).m_ImageBgA, 1.0f), PackUIColor(Color4(1, 1, 0, 0), 1.0f)) << "kept";
	// Both ranges include the lower bound and exclude the upper one, and the vertical range is
	// twice as wide as the horizontal one.
	for (UI32 i = 0; i < c->GetCount(); ++i) {
		EXPECT_GE(c->GetEntry(i).m_fJitterX, -1.0f);
		EXPECT_LT(c->GetEntry(i).m_fJitterX, 1.0f);
		EXPECT_GE(c->GetEntry(i).m_fJitterY, -2.0f);
		EXPECT_LT(c->GetEntry(i).m_fJitterY, 2.0f);
	}

	// An index that is no entry draws nothing, -1 included.
	for (I32 bad : {3, -1, -2}) {
		// Starts as true so that the false below can only come from DrawCard having run. Index 3
		// is the first past the three entries, and -1 is what FindProperty returns for an unknown
		// id, so a failed lookup may be passed straight on.
		bool drawn = true;
		const std::vector<test::SRigQuad> quads =
			DrawOnce([&](CDrawBase* pDraw) { drawn = c->DrawCard(pDraw, bad, Rect(10, 10, 200, 280), true, 1.0f, 0.0f); });
		EXPECT_FALSE(drawn) << bad;
		EXPECT_TRUE(quads.empty()) << bad;
	}
}

TEST_F(PropertyContainers, ACardLaysOutItsBandsAndAClipPastItHidesAllButFrameAndPictures) {
	TSmartPtr<IUIOpPropertyContainer> c = new IUIOpPropertyContainer(m_Style);
	// Entry 0 has neither background nor picture, which makes it the base that the two other cards
	// are compared with.
	c->AddProperty(PropSource("plain", true), DBRef());
	SOpPropertySource pictured = PropSource("pictured", true);
	pictured.m_Background = SUIImage(BG_CARD_COVER_TRAITS);
	c->AddProperty(pictured, DBRef());
	SOpPropertySource bare = PropSource("bare", true);
	// Without a usage key the card has nothing to put in its footer, so the bar itself has to go
	// as well.
	bare.m_sUsageKey = String();
	c->AddProperty(bare, DBRef());

	const Rect r(40, 20, 200, 280);
	const std::vector<test::SRigQuad> plain = DrawOnce([&](CDrawBase* pDraw) {
		// DrawCard may push clips and change the saturation, but both must be as before when it
		// returns; otherwise whatever is drawn next in the frame would be cut or greyed.
		const UI32 depth = pDraw->GetClipDepth();
		EXPECT_TRUE(c->DrawCard(pDraw, 0, r, true, 1.0f, 0.0f));
		EXPECT_EQ(pDraw->GetClipDepth(), depth) << "the clip stack as found";
		EXPECT_FLOAT_EQ(pDraw->m_fSaturation, 1.0f);
	});
	// Title band 34 + 6, the picture area below it, the description under that.
	EXPECT_TRUE(PropHasRect(plain, Rect(r.x + 2, r.y + 34, 196, 121))) << "the two-colour fill";
	// The field starts where the fill ends, at 34 + 121 = 155, and runs 119 down to 274, which
	// leaves a margin of 6 on the 280 high card. Across, 6 + 188 + 6 makes the full 200.
	EXPECT_TRUE(PropHasRect(plain, Rect(r.x + 6, r.y + 155, 188, 119))) << "the description field";
	// The bar runs from 145 to 163 and so lies over the seam at 155 between the picture area and
	// the description.
	EXPECT_TRUE(PropHasRect(plain, Rect(r.x + 4, r.y + 145, 192, 18))) << "the footer bar";
	EXPECT_TRUE(PropHasRect(plain, r)) << "the worn card";

	const std::vector<test::SRigQuad> pictures =
		DrawOnce([&](CDrawBase* pDraw) { c->DrawCard(pDraw, 1, r, true, 1.0f, 0.0f); });
	EXPECT_FALSE(PropHasRect(pictures, Rect(r.x + 2, r.y + 34, 196, 121))) << "a background replaces the fill";

	const std::vector<test::SRigQuad> footless =
		DrawOnce([&](CDrawBase* pDraw) { c->DrawCard(pDraw, 2, r, true, 1.0f, 0.0f); });
	EXPECT_FALSE(PropHasRect(footless, Rect(r.x + 4, r.y + 145, 192, 18))) << "no usage, no footer";
	// The card without a usage must also draw fewer quads in total, so nothing else may take the
	// footer's place.
	EXPECT_LT(footless.size(), plain.size());

	// Clipped from beyond its right edge: frame, fill and pictures only.
	const std::vector<test::SRigQuad> clipped =
		DrawOnce([&](CDrawBase* pDraw) { c->DrawCard(pDraw, 0, r, true, 1.0f, r.x + r.w + 1); });
	EXPECT_TRUE(PropHasRect(clipped, r));
	EXPECT_TRUE(PropHasRect(clipped, Rect(r.x + 2, r.y + 34, 196, 121)));
	EXPECT_FALSE(PropHasRect(clipped, Rect(r.x + 6, r.y + 155, 188, 119)));
	// Exactly the frame and the fill: this entry has no picture, and the clip at 241 lies one past
	// the card's right edge at 240. Texts, the footer and the description field are all left out.
	EXPECT_EQ(clipped.size(), 2u);
}

// Trauma gives one entry per point, numbered from 0, and exposure sickness adds one more behind
// them. A trauma of 2 with sickness therefore makes three entries, and a healthy card leaves the
// container empty.
TEST_F(PropertyContainers, AfflictionsFollowTraumaAndSickness) {
	// The desc column applies to the trauma entries only, where a tourist gets a text of its own.
	struct {
		I32 trauma, status;
		bool bTourist;
		std::vector<const char*> ids;
		const char* desc;
	} cases[] = {
		{0, 0, false, {}, ""},
		{2, OPINFO_EXPOSURE_SICK, false, {"trauma_0", "trauma_1", "exp_sickness"}, "trauma_desc"},
		{1, 0, true, {"trauma_0"}, "trauma_desc_tourist"},
		{0, OPINFO_EXPOSURE_SICK, false, {"exp_sickness"}, ""},
	};
	for (const auto& k : cases) {
		TSmartPtr<PropTestOperative> card = Card();
		card->Info().m_iTrauma = k.trauma;
		card->Info().m_iStatus = k.status;
		card->Info().m_bTourist = k.bTourist;
		// Built anew for each case, after the snapshot is set, because the entries are counted
		// right after construction.
		TSmartPtr<UIOpPropertyContainer_Afflictions> c = new UIOpPropertyContainer_Afflictions(card, m_Style);
		// An assertion and not an expectation, since the loop below uses the entry index to read
		// k.ids.
		ASSERT_EQ(c->GetCount(), k.ids.size()) << k.trauma;
		EXPECT_EQ(c->IsTourist(), k.bTourist);
		for (UI32 i = 0; i < c->GetCount(); ++i) {
			EXPECT_EQ(c->GetEntry(i).m_sId, String(k.ids[i]));
			EXPECT_EQ(c->GetEntry(i).m_sTypeKey, String("prop_type_affliction"));
			// Afflictions have no usage, and by the layout test above a card without one draws no
			// footer.
			EXPECT_TRUE(c->GetEntry(i).m_sUsageKey.IsEmpty());
			EXPECT_EQ(c->GetEntry(i).m_iChargesLeft, -1);
			// Trauma entries come first, so the index alone tells them apart: with a trauma of 2,
			// entries 0 and 1 are checked and the sickness at 2 is not.
			if (k.trauma > 0 && I32(i) < k.trauma) {
				EXPECT_EQ(c->GetEntry(i).m_sDescKey, String(k.desc));
			}
		}
	}
}

// Names are looked up in the rig's database for titles, usages and hints. The lists therefore mix
// names that have an entry there, names that have none, and empty names for what is still locked.
TEST_F(PropertyContainers, SkillsTraitsAndMutationsReadTheirEntriesAndHints) {
	TSmartPtr<PropTestOperative> card = Card();
	SOperativeInfo& info = card->Info();
	info.m_aSkills.Add(PropInfo("s2", 2, true));
	// Neither owned nor known to the database, and its level of 7 is above the highest badge.
	info.m_aSkills.Add(PropInfo("s9", 7, false));
	// A locked trait before the named ones: each keeps its own tags.
	info.m_aTraits.Add(PropInfo("", 1, false));
	// These three differ in their hints: one like and one dislike, two likes of which the later is
	// kept, and none.
	info.m_aTraits.Add(PropInfo("ui_trait_rainy", 3, true));
	info.m_aTraits.Add(PropInfo("ui_trait_snowy", 4, true));
	info.m_aTraits.Add(PropInfo("ui_trait_plain", 5, true));
	info.m_aMutations.Add(PropInfo("gills", 2, true));
	info.m_aMutations.Add(PropInfo("", 3, false));

	TSmartPtr<UIOpPropertyContainer_Skills> skills = new UIOpPropertyContainer_Skills(card, m_Style);
	ASSERT_EQ(skills->GetCount(), 2u);
	EXPECT_TRUE(skills->GetEntry(0).m_bEnabled);
	EXPECT_FALSE(skills->GetEntry(1).m_bEnabled) << "not owned";
	EXPECT_EQ(skills->GetEntry(0).m_sTitleKey, String("skill_fortify"));
	// The key is the prefix "usage_" followed by the entry's own word, here "mission". A skill
	// without an entry adds nothing, which is why the one below ends at the prefix.
	EXPECT_EQ(skills->GetEntry(0).m_sUsageKey, String("usage_mission"));
	EXPECT_EQ(skills->GetEntry(0).m_TitleIcon.GetBox(), NBR_LVLINV_2);
	// Without an entry: empty texts and the bare usage key; no badge past 5.
	EXPECT_TRUE(skills->GetEntry(1).m_sTitleKey.IsEmpty());
	EXPECT_EQ(skills->GetEntry(1).m_sUsageKey, String("usage_"));
	EXPECT_FALSE(skills->GetEntry(1).m_TitleIcon.IsValid());

	TSmartPtr<UIOpPropertyContainer_Traits> traits = new UIOpPropertyContainer_Traits(card, m_Style);
	ASSERT_EQ(traits->GetCount(), 4u);
	// An empty name is replaced by a fixed id, title key and group picture, so the locked card
	// still has something to show.
	EXPECT_EQ(traits->GetEntry(0).m_sId, String("unknown_trait"));
	EXPECT_EQ(traits->GetEntry(0).m_sTitleKey, String("trait_title_locked"));
	EXPECT_FALSE(traits->GetEntry(0).m_bEnabled);
	EXPECT_EQ(traits->GetEntry(0).m_Picture.GetBox(), CARDGROUP_TRAITS);
	for (UI32 i = 1; i < 4; ++i)
		EXPECT_TRUE(traits->GetEntry(i).m_bEnabled) << "named traits are never locked";
	EXPECT_TRUE(traits->GetEntry(1).m_Background.IsValid());
	EXPECT_TRUE(traits->GetEntry(1).m_Picture.IsValid());
	// Tags are held per entry, under the same index, with an empty set for the locked trait. If
	// that one were skipped, the rain hints of entry 1 would land on entry 0.
	ASSERT_EQ(traits->GetTagCount(), 4u);
	EXPECT_EQ(traits->GetTags(0).m_aLikes.GetCount(), 0u);
	ASSERT_EQ(traits->GetTags(1).m_aLikes.GetCount(), 1u);
	EXPECT_EQ(traits->GetTags(1).m_aLikes[0], String("rain"));
	ASSERT_EQ(traits->GetTags(1).m_aDislikes.GetCount(), 1u);
	EXPECT_EQ(traits->GetTags(1).m_aDislikes[0], String("sun"));
	ASSERT_EQ(traits->GetTags(2).m_aLikes.GetCount(), 1u);
	EXPECT_EQ(traits->GetTags(2).m_aLikes[0], String("snow")) << "the later like wins";
	// Both counts are unsigned, so the sum is zero only when there is neither a like nor a
	// dislike.
	EXPECT_EQ(traits->GetTags(3).m_aLikes.GetCount() + traits->GetTags(3).m_aDislikes.GetCount(), 0u);

	// The hints box lies below the upper 60 %; without hints nothing is there.
	const Rect d(0, 100, 188, 119);
	// With a height of 119, 0.6 x 119 is 71.4, rounded to 71, less 4 gives 67. The box then starts
	// at 100 + 67 + 8 = 175 and is 119 - 67 - 8 = 44 high, so it ends at 219, the bottom of d.
	const float U = std::round(0.6f * d.h) - 4.0f;
	const Rect box(d.x, d.y + U + 8, d.w, d.h - U - 8);
	// Entry 1 has hints, entry 3 is a named trait without any, and entry 0 is the locked one; only
	// the first may draw the box.
	EXPECT_TRUE(PropHasRect(DrawOnce([&](CDrawBase* pDraw) { traits->DrawDescription(pDraw, 1, d, 1.0f); }), box));
	EXPECT_FALSE(PropHasRect(DrawOnce([&](CDrawBase* pDraw) { traits->DrawDescription(pDraw, 3, d, 1.0f); }), box));
	EXPECT_FALSE(PropHasRect(DrawOnce([&](CDrawBase* pDraw) { traits->DrawDescription(pDraw, 0, d, 1.0f); }), box));

	TSmartPtr<UIOpPropertyContainer_Mutations> mutations = new UIOpPropertyContainer_Mutations(card, m_Style);
	ASSERT_EQ(mutations->GetCount(), 2u);
	EXPECT_TRUE(mutations->GetEntry(0).m_bEnabled);
	EXPECT_EQ(mutations->GetEntry(0).m_sTitleKey, String("mutation_gills"));
	// A mutation with no name gets a fixed id and usage key, and is disabled like the locked
	// trait.
	EXPECT_EQ(mutations->GetEntry(1).m_sId, String("unknown_mutation"));
	EXPECT_EQ(mutations->GetEntry(1).m_sUsageKey, String("mutation_title"));
	EXPECT_FALSE(mutations->GetEntry(1).m_bEnabled);
}

// Hints are split at commas, and each piece is read word by word: the first word must be exactly
// "like" or "dislike", the second is the tag, and further words are ignored. In "  dislike   fog
// ,, like" the first piece gives fog, the second is empty and the third has no tag, so one dislike
// is left. A capital letter, "likes", or a tag without its verb gives nothing.
TEST_F(PropertyContainers, HintsKeepOneLikesAndOneDislikesList) {
	struct {
		const char* hints;
		const char* like;
		const char* dislike;
	} cases[] = {
		{"like rain, dislike sun", "rain", "sun"},
		{"like rain, like snow", "snow", ""},
		{"  dislike   fog  ,, like", "", "fog"},
		{"Like rain, likes snow, rain", "", ""},
		{"like rain extra words", "rain", ""},
		{"", "", ""},
	};
	for (const auto& k : cases) {
		const SOpTraitTags tags = UIOpPropertyContainer_Traits::ParseHints(String(k.hints));
		// An empty expected text means that the list must be empty, hence the test of its first
		// character.
		EXPECT_EQ(tags.m_aLikes.GetCount(), *k.like ? 1u : 0u) << k.hints;
		EXPECT_EQ(tags.m_aDislikes.GetCount(), *k.dislike ? 1u : 0u) << k.hints;
		// EXPECT_EQ lets the test go on after a wrong count, so the size is checked again before
		// the list is indexed.
		if (*k.like && tags.m_aLikes.GetCount() == 1) {
			EXPECT_EQ(tags.m_aLikes[0], String(k.like));
		}
		if (*k.dislike && tags.m_aDislikes.GetCount() == 1) {
			EXPECT_EQ(tags.m_aDislikes[0], String(k.dislike));
		}
	}
}

// The weapon entry comes first and the armour second. The stat rows are held beside the entries
// and rebuilt by RefreshText, which has to work both with the card and without it.
TEST_F(PropertyContainers, GearRowsFollowTheCardWhileItLives) {
	TSmartPtr<PropTestOperative> card = Card();
	card->Info().m_iWeaponLevel = 2;
	card->Info().m_iArmorLevel = 9;
	card->Info().m_Weapon.m_sTitle = String("weapon_rifle");
	card->Info().m_Weapon.m_iDamage = 30;
	// Damage 30 at an interval of 0.5 makes 60 in the damage row; doubling the damage below makes
	// it 120, so the text is bound to change.
	card->Info().m_Weapon.m_fInterval = 0.5f;
	TSmartPtr<UIOpPropertyContainer_Gear> gear = new UIOpPropertyContainer_Gear(card, m_Style);
	ASSERT_EQ(gear->GetCount(), 2u);
	EXPECT_EQ(gear->GetEntry(0).m_sId, String("weapon"));
	EXPECT_EQ(gear->GetEntry(0).m_sTitleKey, String("weapon_rifle"));
	EXPECT_EQ(gear->GetEntry(0).m_sUsageKey, String("weapon_title"));
	EXPECT_EQ(gear->GetEntry(0).m_TitleIcon.GetBox(), NBR_LVLINV_2);
	EXPECT_EQ(gear->GetEntry(1).m_sId, String("armor"));
	EXPECT_FALSE(gear->GetEntry(1).m_TitleIcon.IsValid()) << "level 9 has no badge";
	ASSERT_GT(gear->GetWeaponRows().GetCount(), 1u);
	// A copy, because RefreshText rebuilds the rows and a reference would no longer hold the old
	// text.
	const StringW before = gear->GetWeaponRows()[1].m_Value;

	card->Info().m_Weapon.m_iDamage = 60;
	gear->RefreshText();
	EXPECT_FALSE(gear->GetWeaponRows()[1].m_Value.Equals(before)) << "rebuilt from the card";
	const StringW now = gear->GetWeaponRows()[1].m_Value;
	// Gives up the test's reference to the card. The next refresh must neither read a card that is
	// gone nor clear the rows.
	card = nullptr;
	gear->RefreshText();
	EXPECT_TRUE(gear->GetWeaponRows()[1].m_Value.Equals(now)) << "the card gone, the rows stay";
	// Drawing must also work without the card, from the entries and rows the container already
	// has.
	EXPECT_FALSE(DrawOnce([&](CDrawBase* pDraw) { gear->DrawCard(pDraw, 0, Rect(0, 0, 200, 280), true, 1.0f, 0.0f); })
			.empty());
}

} // namespace
