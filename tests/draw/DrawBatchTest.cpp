// The quad batcher's passes and batches on a recording device: what a pass
// submits, when state changes break batches, the render call each batch
// becomes, a full buffer in the middle of a pass, the view and projection,
// the vertex callback, and quads that never pass the locked buffer.
#include "tests/draw/DrawRecorder.h"

#include <cmath>

using namespace vorn;
using namespace vorn::test;

namespace {

class DrawBatchTest : public TDrawFixture<> {};

TEST_F(DrawBatchTest, AnEmptyPassSubmitsNoCallButSetsTheMatrices) {
	ASSERT_TRUE(m_bLoaded);
	Begin();
	End();
	EXPECT_EQ(m_Render.m_Log, (std::vector<std::string> {"unlock 0", "projection", "view"}));
	m_Render.m_Log.clear();
	Begin();
	End(1);
	EXPECT_EQ(m_Render.m_Log, (std::vector<std::string> {"unlock 0"}));
	EXPECT_EQ(m_spDraw->GetNestingDepth(), 0);
	EXPECT_EQ(m_spDraw->GetBeginMarker(), String("Untracked - used Draw_Begin macro instead(1) : Untracked"));
}

TEST_F(DrawBatchTest, QuadsOfOnePlateAreOneCallWithTheBatchersState) {
	Begin();
	m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, 10, 10);
	m_spDraw->DrawGenboxAt(Box("cap"), 0, 0, 60, 10);
	End();
	ASSERT_EQ(m_Render.m_Calls.size(), 1u);
	const SRecordedCall& c = m_Render.m_Calls[0];
	EXPECT_EQ(c.first, 0u);
	EXPECT_EQ(c.count, 12u);
	EXPECT_EQ(c.flags, 0x10E0u);
	EXPECT_EQ(c.blend, 1u);
	EXPECT_EQ(c.colorMode, 0);
	EXPECT_EQ(c.shader, CShaderFactory::GetShaderByID(20));
	EXPECT_EQ(c.textures[0], "draw.png");
	EXPECT_EQ(c.textures[1], "-");
	EXPECT_EQ(m_Render.Last().size(), 8u);
}

TEST_F(DrawBatchTest, BlendModesWriteMasksAndShadersBreakBatches) {
	// mode -> render blend type; the subtractive mode draws as the default.
	const UI32 table[][2] = {{0, 1}, {1, 3}, {2, 8}, {3, 1}, {4, 9}, {5, 5}, {6, 10}, {99, 1}};
	for (const auto& row : table) {
		m_Render.m_Calls.clear();
		Begin();
		m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, 10, 10);
		m_spDraw->SetBlendMode(row[0]);
		m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, 10, 40);
		End();
		ASSERT_EQ(m_Render.m_Calls.size(), row[0] == 0 ? 1u : 2u) << row[0];
		EXPECT_EQ(m_Render.m_Calls.back().blend, row[1]) << row[0];
	}
	// The same mode again records nothing; nor does the empty run a mode
	// change leaves (the next quad selects its plate again).
	m_Render.m_Calls.clear();
	Begin();
	m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, 10, 10);
	m_spDraw->SetBlendMode(0);
	m_spDraw->SetBlendMode(1);
	m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, 10, 40);
	m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, 60, 40);
	EXPECT_EQ(m_spDraw->GetBatchCount(), 1u);
	End();
	ASSERT_EQ(m_Render.m_Calls.size(), 2u);
	EXPECT_EQ(m_Render.m_Calls[1].first, 6u);
	EXPECT_EQ(m_Render.m_Calls[1].count, 12u);

	m_Render.m_Calls.clear();
	Begin();
	m_spDraw->SetAlphaWrite(false);
	m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, 10, 10);
	m_spDraw->SetColorWrite(false);
	m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, 10, 10);
	m_spDraw->SetAlphaWrite(true);
	m_spDraw->SetColorWrite(true);
	m_spDraw->SetShader(7);
	m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, 10, 10);
	m_spDraw->ResetShader();
	End();
	ASSERT_EQ(m_Render.m_Calls.size(), 3u);
	EXPECT_EQ(m_Render.m_Calls[0].flags, 0x12E0u);
	EXPECT_EQ(m_Render.m_Calls[1].flags, 0x13E0u);
	EXPECT_EQ(m_Render.m_Calls[2].flags, 0x10E0u);
	EXPECT_EQ(m_Render.m_Calls[2].shader, CShaderFactory::GetShaderByID(7));
}

// A state changed and changed back with nothing drawn in between leaves one
// run: the quads before and after go to the device as one call, in order.
// A quad drawn in the other state still splits the run in three.
TEST_F(DrawBatchTest, AStateSetBackBeforeAnyQuadKeepsTheRunWhole) {
	const struct {
		const char* name;
		void (*set)(CDrawBase&, bool);
	} cases[] = {
		{"blend", [](CDrawBase& d, bool b) { d.SetBlendMode(b ? BLEND_ADD : BLEND_NORMAL); }},
		{"shader", [](CDrawBase& d, bool b) { d.SetShader(b ? 7 : CDrawBase::DEFAULT_SHADER); }},
		{"alpha", [](CDrawBase& d, bool b) { d.SetAlphaWrite(!b); }},
	};
	for (const auto& c : cases) {
		for (bool bBetween : {false, true}) {
			m_Render.m_Calls.clear();
			Begin();
			m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, 10, 10);
			c.set(*m_spDraw, true);
			if (bBetween)
				m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, 10, 30);
			c.set(*m_spDraw, false);
			m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, 10, 40);
			m_spDraw->DrawGenboxAt(Box("cap"), 0, 0, 60, 40);
			End();
			if (!bBetween) {
				ASSERT_EQ(m_Render.m_Calls.size(), 1u) << c.name;
				EXPECT_EQ(m_Render.m_Calls[0].first, 0u) << c.name;
				EXPECT_EQ(m_Render.m_Calls[0].count, 18u) << c.name;
				EXPECT_EQ(m_Render.m_Calls[0].textures[0], "draw.png") << c.name;
			} else {
				ASSERT_EQ(m_Render.m_Calls.size(), 3u) << c.name;
				EXPECT_EQ(m_Render.m_Calls[1].first, 6u) << c.name;
				EXPECT_EQ(m_Render.m_Calls[2].first, 12u) << c.name;
				EXPECT_EQ(m_Render.m_Calls[2].count, 12u) << c.name;
			}
		}
	}
}

TEST_F(DrawBatchTest, APassResetsAlignmentAndBlendButKeepsColoursScaleAndAngle) {
	Begin();
	m_spDraw->m_uiAlign = 20;
	m_spDraw->SetBlendMode(1);
	m_spDraw->m_auiColors[0] = 0x80112233;
	m_spDraw->m_fDrawScale = 2;
	m_spDraw->m_fDrawAngle = 0.5f;
	End();
	Begin();
	EXPECT_EQ(m_spDraw->m_uiAlign, 0u);
	EXPECT_EQ(m_spDraw->GetBlendMode(), 0u);
	EXPECT_EQ(m_spDraw->m_auiColors[0], 0x80112233u);
	EXPECT_EQ(m_spDraw->m_fDrawScale, 2.0f);
	EXPECT_EQ(m_spDraw->m_fDrawAngle, 0.5f);
	End();
}

TEST_F(DrawBatchTest, TheQuadAfterAFullBufferLandsAtVertexZeroWithTheSameTexture) {
	Begin();
	for (int i = 0; i < 2049; ++i)
		m_spDraw->DrawGenboxAt(Box("cap"), 0, 0, float(i % 300), 10);
	ASSERT_EQ(m_Render.m_Calls.size(), 1u);
	EXPECT_EQ(m_Render.m_Calls[0].count, 2048u * 6);
	EXPECT_EQ(m_Render.Last().size(), 2048u * 4);
	End();
	ASSERT_EQ(m_Render.m_Calls.size(), 2u);
	EXPECT_EQ(m_Render.m_Calls[1].first, 0u);
	EXPECT_EQ(m_Render.m_Calls[1].count, 6u);
	EXPECT_EQ(m_Render.m_Calls[1].textures[0], "draw.png");
	ASSERT_EQ(m_Render.Last().size(), 4u);
	EXPECT_EQ(m_Render.Last()[0].x, float(2048 % 300));
}

TEST_F(DrawBatchTest, NoQuadIsWrittenPastTheLockedBuffer) {
	TSmartPtr<CDrawBase> spSmall(new CDrawBase(2, true));
	spSmall->Init(nullptr, m_spBoxes.Get(), false);
	spSmall->m_bFlushWhenFull = false;
	spSmall->DrawBeginUntracked();
	// Corners handed in directly skip the callers' room test.
	for (int q = 0; q < 5; ++q)
		for (int c = 0; c < 4; ++c)
			spSmall->AddVertex(0xFFFFFFFF, float(q), float(c), 0, 0);
	EXPECT_EQ(spSmall->GetQuadsWritten(), 2u);
	// With flushing on, the quad that does not fit submits the full buffer first.
	spSmall->m_bFlushWhenFull = true;
	for (int c = 0; c < 4; ++c)
		spSmall->AddVertex(0xFFFFFFFF, 9, float(c), 0, 0);
	EXPECT_EQ(spSmall->GetQuadsWritten(), 1u);
	spSmall->DrawEndUntracked(0);
	EXPECT_EQ(m_Render.Last().size(), 4u);
	EXPECT_EQ(m_Render.Last()[0].x, 9.0f);
}

TEST_F(DrawBatchTest, TheViewGivesViewportFullRectangleAndAFlippedProjection) {
	EXPECT_EQ(m_spDraw->GetViewport(), RectI(0, 0, 320, 240));
	EXPECT_EQ(m_spDraw->GetFullRect(), RectI(0, 0, 321, 241));
	EXPECT_EQ(m_spDraw->GetScreenRect(), Rect(0, 0, 320, 240));
	const TMatrix44<>& p = m_spDraw->GetProjection();
	// The point (0, 0) is row 3: the top-left corner of the view.
	EXPECT_EQ(p(3, 0), -1.0f);
	EXPECT_EQ(p(3, 1), 1.0f);
	EXPECT_FLOAT_EQ(320 * p(0, 0) + p(3, 0), 1.0f);
	EXPECT_FLOAT_EQ(240 * p(1, 1) + p(3, 1), -1.0f);

	m_spDraw->SetView(Rect(0, 0, 320.6f, 240.4f), false);
	EXPECT_EQ(m_spDraw->GetViewport(), RectI(0, 0, 321, 240));
	EXPECT_EQ(m_spDraw->GetFullRect(), RectI(0, 0, 322, 241));
	// A view of size 0 counts as 1: the projection stays finite.
	m_spDraw->SetView(Rect(0, 0, 0, 0), false);
	for (float v : m_spDraw->GetProjection().m_aValue)
		EXPECT_TRUE(std::isfinite(v));
	// Following the window again, and the window's size events.
	Event_WindowSize resized;
	m_Platform.m_iW = 100;
	m_Platform.m_evWindowSize.Raise(resized);
	EXPECT_EQ(m_spDraw->GetViewport(), RectI(0, 0, 0, 0));
	m_spDraw->SetWindowView(false);
	EXPECT_EQ(m_spDraw->GetViewport(), RectI(0, 0, 100, 240));
	m_Platform.m_iW = 200;
	m_Platform.m_evWindowSize.Raise(resized);
	EXPECT_EQ(m_spDraw->GetViewport(), RectI(0, 0, 200, 240));

	TSmartPtr<CDrawBase> spUp(new CDrawBase(4, false));
	spUp->Init(nullptr, m_spBoxes.Get(), false);
	EXPECT_EQ(spUp->GetProjection()(3, 1), -1.0f); // y = 0 at the bottom
}

void MoveOffScreen(SDrawVertex* pCorner, void* pUser) {
	pCorner->x += 1000;
	++*static_cast<int*>(pUser);
}

TEST_F(DrawBatchTest, AVertexCallbackSeesEveryCornerAndStopsCulling) {
	int corners = 0;
	Begin();
	m_spDraw->SetVertexCallback(MoveOffScreen, &corners);
	m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, -500, 10); // off screen, written anyway
	End();
	EXPECT_EQ(corners, 4);
	ASSERT_EQ(m_Render.Last().size(), 4u);
	EXPECT_EQ(m_Render.Last()[0].x, 500.0f);
	// DrawEnd removed it; culling is back.
	Begin();
	m_spDraw->DrawGenboxAt(Box("box40"), 0, 0, -500, 10);
	End();
	EXPECT_EQ(corners, 4);
	EXPECT_TRUE(m_Render.Last().empty());
}

// Keeps the batches it submits.
class CBatchKeeper : public CDrawBase {
public:
	using CDrawBase::CDrawBase;
	void SubmitDrawCall(const SDrawBatch& batch) override {
		m_Batches.push_back(batch);
		CDrawBase::SubmitDrawCall(batch);
	}
	std::vector<SDrawBatch> m_Batches;
};

TEST_F(DrawBatchTest, KeywordsExtraTexturesAndTheShaderParameterNode) {
	EXPECT_EQ(m_spDraw->FindAlignKeyword(String("bottomright")), 34);
	EXPECT_EQ(m_spDraw->FindAlignKeyword(String("BottomRight")), -1);
	EXPECT_EQ(m_spDraw->FindBlendKeyword(String("MaxVal")), 6);
	EXPECT_EQ(m_spDraw->FindBlendKeyword(String("mul")), 4);
	TSmartPtr<CBatchKeeper> spDraw(new CBatchKeeper(16, true));
	spDraw->Init(nullptr, m_spBoxes.Get(), false);
	TSmartPtr<CTexture> spExtra(new CNamedTexture("extra", 4, 4));
	spDraw->DrawBeginUntracked();
	spDraw->DrawGenboxAt(Box("box40"), 0, 0, 10, 10);
	spDraw->SetExtraTexture(spExtra, 1);
	spDraw->SetExtraTexture(spExtra, 3); // ignored
	spDraw->DrawEndUntracked(0);
	ASSERT_EQ(spDraw->m_Batches.size(), 1u);
	EXPECT_EQ(spDraw->m_Batches[0].m_aspExtra[1].Get(), spExtra.Get());
	EXPECT_FALSE(spDraw->m_Batches[0].m_aspExtra[2]);
	EXPECT_EQ(spDraw->m_Batches[0].m_ucStateFlags, 6);
}

} // namespace

namespace {

TEST(DrawDeviceLock, APlainDeviceLockReachesTheWholeBuffer) {
	CRender device;
	CRender::Install(&device);
	EXPECT_EQ(LastVertexAfterLockOfOne(), 42.0f);
	CRender::Install(nullptr);
}

} // namespace
