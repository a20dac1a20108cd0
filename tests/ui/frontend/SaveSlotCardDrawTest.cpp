// A save card drawn alone at (100, 100, 280, 400) on the title rig, its
// quads read back: the emblem on the picture band and the description field's three
// bands where the layout puts them, the secrecy stamp only without a date,
// and the whole card as the quads transcript tests/golden/ui/save_card.txt.
#include "game/ui/frontend/UISaveSlotCard.h"
#include "game/ui/style/UIStyles.h"
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"
#include "tests/ui/frontend/TitleRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace vorn;
using namespace vorn::test;

namespace {

const Rect kCard(100.0f, 100.0f, 280.0f, 400.0f);

// Draws its card into kCard each frame.
class CCardItem : public IUIItem {
public:
	explicit CCardItem(UISaveSlotCard* pCard) : m_spCard(pCard) {}
	void OnDraw(SUIRenderContext& ctx) override {
		if (ctx.m_pDraw)
			m_spCard->DrawCard(ctx.m_pDraw, kCard, 1.0f);
	}
	TSmartPtr<UISaveSlotCard> m_spCard;
};

std::vector<SRigQuad> CardQuads(CUIRig& rig, const char* summary, const char* style = "view_savegames.slot_card") {
	SSaveSlotInfo slot;
	slot.m_strName = "wolf_red_0429";
	slot.m_strInfo = summary;
	TSmartPtr<UISaveSlotCard> spCard = MakeRef<UISaveSlotCard>(DBRef(), StringW(u"Wolf Red"), slot);
	spCard->ApplyStyle(GetUIStyle(style));
	IUIItem* pItem = rig.Root().AddChild(MakeRef<CCardItem>(spCard), String("card_probe"), rig.Root().GetFrame());
	rig.RunFrame();
	std::vector<SRigQuad> quads;
	for (const SRigQuad& q : rig.Quads())
		if (q.x0 >= kCard.x - 60.0f && q.x1 <= kCard.x + kCard.w + 60.0f && q.y0 >= kCard.y - 40.0f &&
			q.y1 <= kCard.y + kCard.h + 100.0f)
			quads.push_back(q);
	rig.Root().RemoveChild(pItem);
	return quads;
}

bool HasQuad(const std::vector<SRigQuad>& quads, float x0, float y0, float x1, float y1) {
	for (const SRigQuad& q : quads)
		if (std::fabs(q.x0 - x0) < 0.05f && std::fabs(q.y0 - y0) < 0.05f && std::fabs(q.x1 - x1) < 0.05f &&
			std::fabs(q.y1 - y1) < 0.05f)
			return true;
	return false;
}

// The stamp's colour, red 0.5 and opaque: bytes r, g, b, a from the lowest.
bool HasStampColour(const std::vector<SRigQuad>& quads) {
	for (const SRigQuad& q : quads)
		if ((q.color & 0x00FFFFFFu) == 0x0000007Fu)
			return true;
	return false;
}

const char* const kDated = "date=570272825586089984,story=act1,hq=3,ops=4,max_ops=16,round=0,settings=easy";

} // namespace

TEST(SaveSlotCardDraw, TheLayoutPutsPictureAndFieldBandsInPlace) {
	std::unique_ptr<CUIRig> rig = StartTitle({}, nullptr);
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	const std::vector<SRigQuad> quads = CardQuads(*rig, kDated);
	// The emblem at the middle of the picture band (x, y + 48, 280, 176):
	// (240, 236). (The picture is a splash texture, which the recording
	// device does not load.)
	bool bEmblem = false;
	for (const SRigQuad& q : quads)
		bEmblem = bEmblem || (std::fabs((q.x0 + q.x1) * 0.5f - 240.0f) < 0.05f &&
								 std::fabs((q.y0 + q.y1) * 0.5f - 236.0f) < 0.05f && q.x1 - q.x0 < 60.0f);
	EXPECT_TRUE(bEmblem);
	// The description field from y + 237.92 - 8.4 in bands of 51, 27, 72.8.
	EXPECT_TRUE(HasQuad(quads, 105.6f, 329.52f, 374.4f, 380.52f));
	EXPECT_TRUE(HasQuad(quads, 105.6f, 380.52f, 374.4f, 407.52f));
	EXPECT_TRUE(HasQuad(quads, 105.6f, 407.52f, 374.4f, 480.32f));
	EXPECT_FALSE(HasStampColour(quads));
	for (const char* undated : {"story=act1,hq=3", "date=0,round=5", "date=255"})
		EXPECT_TRUE(HasStampColour(CardQuads(*rig, undated))) << undated;

	// The transcript of the dated card.
	std::ostringstream out;
	char line[128];
	for (const SRigQuad& q : quads) {
		std::snprintf(line, sizeof line, "%.2f %.2f %.2f %.2f %08x\n", q.x0, q.y0, q.x1, q.y1, q.color);
		out << line;
	}
	const std::string actual = out.str();
	const std::string goldenPath = std::string(VORN_SOURCE_DIR) + "/tests/golden/ui/save_card.txt";
	std::ifstream in(goldenPath, std::ios::binary);
	const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (actual != golden) {
		std::ofstream(BuildFolder() + "save_card_actual.txt", std::ios::binary) << actual;
		if (std::getenv("VORN_UPDATE_GOLDEN"))
			std::ofstream(goldenPath, std::ios::binary) << actual;
	}
	EXPECT_EQ(actual, golden) << "actual transcript: " << BuildFolder() << "save_card_actual.txt";
}
