// The render device base on a logging device: pass routing, the sorted and
// late passes, hooks, statistics, the scissor box, installation, and the
// hash policies of the device's tables.
#include "tests/render/TestRender.h"

#include "engine/render/VertexBuffer.h"

#include <gtest/gtest.h>

using namespace vorn;
using vorn::test::CTestRender;
using vorn::test::SInstalled;

namespace {

// These tests drive the device base through a test device that writes draws, views and scissor
// boxes as lines, so order can be checked as one string. A submitted call gets its pass, is
// offered to the hook, and is then drawn at once in pass 1 or queued until EndFrame or
// DrawQueuedCalls. A draw line holds the call's priority, first index and count. The later tests
// cover statistics, installation, hash buckets and cached matrices.
SRenderCall Call(UI32 flags, UI32 priority = 0) {
	SRenderCall call;
	call.m_uiFlags = flags;
	call.m_uiRenderPriority = priority;
	return call;
}

class CHook : public IRenderCallHook {
public:
	const SClassDesc* GetClassDesc() const override { return &IRenderCallHook::s_ClassDesc; }
	// The pass arrives already resolved, so this records where a call would go even when it is
	// only queued. An answer of 1 lets the call go on; 0 takes it.
	UI32 OnRenderCall(const SRenderCall&, UI32, UI32, UI32, UI32 pass) override {
		m_Passes.push_back(pass);
		return m_uiAnswer;
	}
	UI32 m_uiAnswer = 1;
	std::vector<UI32> m_Passes;
};

} // namespace

TEST(RenderDevice, PassesAreChosenFromTheCallAndTheForcedPassWins) {
	CTestRender device;
	SInstalled installed(&device);
	CShader marked;
	marked.SetPassFlags(1);
	struct SCase {
		UI32 flags;
		CShader* pShader;
		UI32 pass;
	};
	// The cases fix which mark wins when several are set. 0x30 has both 0x10 and 0x20 and goes to
	// 5, 0x2010 goes to 4 rather than 2, and a marked shader sends even 0x30 to 3.
	const SCase cases[] = {{0x30, nullptr, 5}, {0x2010, nullptr, 4}, {0x2000, nullptr, 2}, {0x0, nullptr, 1}, {0x30, &marked, 3}};
	for (const SCase& c : cases) {
		SRenderCall call = Call(c.flags);
		call.m_pShader = c.pShader;
		CHook* pHook = new CHook();
		TSmartPtr<CHook> spHook(pHook);
		device.SetCallHook(pHook);
		// The final 0 asks for no particular pass, which leaves the choice to the call's flags and
		// shader.
		device.SubmitCall(call, 0, 3, PRIM_TRIANGLES, 0);
		ASSERT_EQ(pHook->m_Passes.size(), 1u);
		EXPECT_EQ(pHook->m_Passes[0], c.pass) << "flags " << c.flags;
		device.SetCallHook(nullptr);
	}
	// The hook answered 1 each time: every call went on to its pass.
	EXPECT_EQ(device.GetQueuedCount(5), 1u);
	EXPECT_EQ(device.GetQueuedCount(4), 1u);
	EXPECT_EQ(device.GetQueuedCount(2), 1u);
	EXPECT_EQ(device.GetQueuedCount(3), 1u);
	// Of the five calls only the one with no flags went to pass 1, so it alone was drawn at once.
	EXPECT_EQ(device.Joined(), "draw 0 0 3\n");

	device.m_Log.clear();
	device.m_uiForcedPass = 1;
	// Both the 0x20 flag and the requested pass 5 point to the queue, but the forced pass draws
	// the call at once. Queue 5 still holds just the call from the loop.
	device.SubmitCall(Call(0x20, 7), 0, 3, PRIM_TRIANGLES, 5);
	EXPECT_EQ(device.Joined(), "draw 7 0 3\n");
	EXPECT_EQ(device.GetQueuedCount(5), 1u);
}

TEST(RenderDevice, EndOfFrameDrawsPassesThreeFourFiveSortedThenLateWithoutAView) {
	CTestRender device;
	SInstalled installed(&device);
	device.SubmitCall(Call(0x20, 2), 0, 3, 0, 0);
	device.SubmitCall(Call(0x20, 1), 3, 3, 0, 0);
	device.SubmitCall(Call(0x20, 2), 6, 3, 0, 0);
	device.SubmitCall(Call(0x2000, 9), 0, 3, 0, 0);
	device.SubmitCall(Call(0x10, 8), 0, 3, 0, 0);
	device.m_Log.clear();
	device.EndFrame();
	// Pass 4 comes before pass 5 although its priority is higher, since priorities sort only
	// within a pass. In pass 5 priority 1 goes first, and the two calls of priority 2 keep their
	// submission order (first index 0, then 6). The late call comes last with no view line before
	// it.
	EXPECT_EQ(device.Joined(), "view\ndraw 8 0 3\nview\ndraw 1 3 3\nview\ndraw 2 0 3\nview\ndraw 2 6 3\ndraw 9 0 3\n");
	for (UI32 pass = 2; pass <= 5; ++pass)
		EXPECT_EQ(device.GetQueuedCount(pass), 0u);

	// Discarding empties 3, 4 and 5 undrawn and leaves the late pass.
	device.SubmitCall(Call(0x20), 0, 3, 0, 0);
	device.SubmitCall(Call(0x10), 0, 3, 0, 0);
	device.SubmitCall(Call(0x2000), 0, 3, 0, 0);
	device.m_Log.clear();
	// A non-zero first argument discards instead of drawing.
	device.DrawQueuedCalls(1, 0xFF);
	EXPECT_EQ(device.Joined(), "");
	EXPECT_EQ(device.GetQueuedCount(5) + device.GetQueuedCount(4), 0u);
	EXPECT_EQ(device.GetQueuedCount(2), 1u);
}

TEST(RenderDevice, AHookTakesCallsWhenItAnswersZeroAndADeadHookIsSkipped) {
	CTestRender device;
	SInstalled installed(&device);
	{
		// The only owning pointer ends with this scope and the hook is not unset. Its answer was
		// 0, so the draw expected afterwards shows that the device neither keeps it alive nor asks
		// it again.
		TSmartPtr<CHook> spHook(new CHook());
		spHook->m_uiAnswer = 0;
		device.SetCallHook(spHook);
		device.SubmitCall(Call(0), 0, 3, 0, 1);
		EXPECT_EQ(device.Joined(), "");
	}
	device.SubmitCall(Call(0), 0, 3, 0, 1);
	EXPECT_EQ(device.Joined(), "draw 0 0 3\n");
}

TEST(RenderDevice, StatisticsCountDrawsAndPrimitivesNeverBelowZero) {
	CTestRender device;
	SInstalled installed(&device);
	SRenderStats stats;
	device.SetStats(&stats);
	SVertexBuffer buffer;
	buffer.Create(1, 10, PRIM_TRIANGLE_STRIP, 0);
	SRenderCall call;
	call.m_pVertexBuffer = &buffer;
	device.SubmitCall(call, 0, 10, 0, 1);
	EXPECT_EQ(stats.m_DrawCalls.m_uiValue, 1u);
	// Ten indices of a strip make 10 - 2 = 8 primitives.
	EXPECT_EQ(stats.m_Primitives.m_uiValue, 8u);
	// A strip or fan of fewer than three indices adds nothing.
	device.SubmitCall(call, 0, 1, PRIM_TRIANGLE_FAN, 1);
	device.SubmitCall(call, 0, 0, PRIM_LINE_STRIP, 1);
	EXPECT_EQ(stats.m_Primitives.m_uiValue, 8u);
	EXPECT_EQ(stats.m_DrawCalls.m_uiValue, 3u);
	// No vertex buffer: no statistics.
	device.SubmitCall(Call(0), 0, 30, PRIM_TRIANGLES, 1);
	EXPECT_EQ(stats.m_DrawCalls.m_uiValue, 3u);
	// The statistics are a local declared after the device and so are destroyed first; the device
	// must let go of them before that.
	device.SetStats(nullptr);
}

TEST(RenderDevice, TheScissorRectangleIsClampedAndFlippedToTheScreen) {
	CTestRender device;
	SInstalled installed(&device);
	device.SetScissorRect(-10, 0, 50, 20);
	device.SetScissorRect(90, 95, 50, 20);
	// The numbers fit a 100 x 100 screen with y counted from the other edge. The first box loses
	// 10 on the left, so its width is 40, and its y is 100 - 0 - 20 = 80. The second is cut to 10
	// x 5, and its y is 100 - 95 - 5 = 0.
	EXPECT_EQ(device.Joined(), "scissor 0 80 40 20\nscissor 90 0 10 5\n");
}

TEST(RenderDevice, InstallationBuildsOneHubPerNewDeviceAndADyingDeviceLeaves) {
	// Made on the heap because the test destroys it midway while it is installed.
	CTestRender* pFirst = new CTestRender();
	CRender::Install(pFirst);
	EXPECT_EQ(CRender::Get(), pFirst);
	EXPECT_EQ(CRender::GetSetterHubDevice(), pFirst);
	// Holding a reference keeps this setter alive, so a rebuilt hub could not reuse its address
	// and pass the pointer comparison by chance.
	const TSmartPtr<IShaderVarCallBackBase> spSetter = pFirst->FindShaderVarSetter("u_color");
	ASSERT_TRUE(spSetter);
	// Again: the same hub, so the same setters.
	CRender::Install(pFirst);
	EXPECT_EQ(pFirst->FindShaderVarSetter("u_color").Get(), spSetter.Get());
	EXPECT_EQ(pFirst->FindShaderVarSetter("U_COLOR").Get(), spSetter.Get());
	EXPECT_FALSE(pFirst->FindShaderVarSetter("u_radius"));
	// Null uninstalls and keeps the hub.
	CRender::Install(nullptr);
	EXPECT_EQ(CRender::Get(), nullptr);
	EXPECT_EQ(CRender::GetSetterHubDevice(), pFirst);
	CRender::Install(pFirst);
	// The installed device destroyed takes itself and its hub out.
	delete pFirst;
	EXPECT_EQ(CRender::Get(), nullptr);
	EXPECT_EQ(CRender::GetSetterHubDevice(), nullptr);
	// A device that is not installed leaves the installed one alone.
	CTestRender second;
	CRender::Install(&second);
	{
		CTestRender other;
	}
	EXPECT_EQ(CRender::Get(), &second);
	EXPECT_EQ(CRender::GetSetterHubDevice(), &second);
	CRender::Install(nullptr);
	EXPECT_EQ(second.GetShaderLanguage(), 0x7FFFFFFF);
	CRender plain;
	EXPECT_EQ(plain.GetShaderLanguage(), 0x7FFFFFFF);
	EXPECT_FALSE(plain.GetExtensions()->HasExtension(0));
}

TEST(RenderDevice, HashPoliciesOfTheTablesFoldNamesAndKeysAsSpecified) {
	// Independently computed: djb2 over signed, lowered bytes, folded, then
	// the 128-bucket mix; numbers folded to 256 buckets.
	typedef TStdHashString<7, true> Setters;
	// The template argument is the power of two: 7 gives 128 buckets. Both spellings of u_color
	// must land in the same one, or a lookup ignoring case would search the wrong bucket.
	EXPECT_EQ(Setters::Bucket(String("u_color")), 30u);
	EXPECT_EQ(Setters::Bucket(String("U_COLOR")), 30u);
	EXPECT_EQ(Setters::Bucket(String("u_ModelViewProjection")), 42u);
	EXPECT_EQ(Setters::Bucket(String("u_texture3")), 53u);
	EXPECT_EQ(TStdHash<8>::Bucket(UI32(0x55434D30)), 53u);
	EXPECT_EQ(TStdHash<8>::Bucket(UI32(0x434F5059)), 125u);
	// Four characters are packed with the first in the highest byte: U, C, M, 0 are 0x55, 0x43,
	// 0x4D, 0x30. This is the same key as in the first number check above.
	EXPECT_EQ(ProgramId("UCM0"), 0x55434D30u);
	// The drawing tables: 64 buckets for genbox and font names, 128 for the
	// language texts, both ignoring ASCII case.
	typedef TStdHashString<6, true> Names;
	EXPECT_EQ(Names::Bucket(String("flatbox")), 32u);
	EXPECT_EQ(Names::Bucket(String("FLATBOX")), 32u);
	EXPECT_EQ(Names::Bucket(String("LOGO_QUARRELHOUNDS")), 23u);
	EXPECT_EQ(Names::Bucket(String("medium")), 12u);
	typedef TStdHashString<7, true> Texts;
	EXPECT_EQ(Texts::Bucket(String("ui_loading")), 74u);
	EXPECT_EQ(Texts::Bucket(String("UI_Title")), 26u);
	EXPECT_EQ(Texts::Bucket(String("ui_title")), 26u);
}

TEST(RenderDevice, DerivedMatricesAreRecomputedOnlyWhenTheirInputsChanged) {
	CTestRender device;
	TMatrix44<> projection = TMatrix44<>::Identity();
	projection(0, 0) = 2.0f;
	device.SetProjectionMatrix(projection);
	Matrix43 view = Matrix43::Identity();
	view(3, 0) = 5.0f;
	device.SetViewMatrix(view);
	const TMatrix44<> viewProjection = device.GetViewProjectionMatrix();
	// The view's translation of 5 is scaled by the projection's 2, so the view is applied before
	// the projection.
	EXPECT_FLOAT_EQ(viewProjection(3, 0), 10.0f);
	// A new world leaves the view-projection as it was computed.
	Matrix43 world = Matrix43::Identity();
	world(3, 1) = 1.0f;
	device.SetWorldMatrix(world);
	// The world matrix is no input of the view-projection, so only the product that includes it is
	// marked stale. Reading that product recomputes it and clears the mark.
	EXPECT_FALSE(device.ViewProjectionStale());
	EXPECT_TRUE(device.WorldViewProjectionStale());
	const TMatrix44<>& wvp = device.GetWorldViewProjectionMatrix();
	EXPECT_FLOAT_EQ(wvp(3, 0), 10.0f);
	EXPECT_FLOAT_EQ(wvp(3, 1), 1.0f);
	EXPECT_FALSE(device.WorldViewProjectionStale());
	SProjectionParams params;
	params.m_fDepthOffset = -0.5f;
	device.SetProjectionParams(params, false);
	EXPECT_FLOAT_EQ(device.GetProjectionMatrix()(2, 3), -1.0f);
	EXPECT_FLOAT_EQ(device.GetProjectionMatrix()(3, 2), -0.5f);
	// The view-projection computed earlier had 0 here, so -1 shows that setting the projection
	// parameters made it stale too.
	EXPECT_FLOAT_EQ(device.GetViewProjectionMatrix()(2, 3), -1.0f);
}
