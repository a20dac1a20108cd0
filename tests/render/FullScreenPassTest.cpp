// Full-screen passes and the depth pre-pass on a recording device: what a
// pass binds and draws, the scratch call it fills, when it draws nothing,
// and the two rounds of the alpha-tested queue.
#include "tests/render/PassRecorder.h"

#include "engine/render/RenderContext.h"
#include "engine/render/VertexBuffer.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

namespace {

// These tests run full-screen passes and the queued alpha-tested pass on a device that records
// draws, then compare the transcript and the captured calls with exact values. The fixture
// installs the recorder and makes three targets known to it, so a log line can name the texture
// read and the target bound. Its constructor body runs after the members are built, so the targets
// exist by the time they are registered. The pass tests call ApplyShader or ApplyShaderFromTexture
// and then read m_Draws, whose entries hold a copy of the call as it stood when drawn. The depth
// pre-pass test sets up its own recorder and goes through SubmitCall and DrawQueuedCalls instead.
struct FullScreenPass : ::testing::Test {
	FullScreenPass() : installed(&device) {
		device.Know(pA);
		device.Know(pB);
		device.Know(pCube);
	}
	CPassRecorder device;
	SInstalled installed;
	TSmartPtr<CRecordedTarget> pA = new CRecordedTarget("A", 64, 64);
	TSmartPtr<CRecordedTarget> pB = new CRecordedTarget("B", 64, 64);
	TSmartPtr<CRecordedTarget> pCube = new CRecordedTarget("cube", 64, 64, 2);
};

// The engine's factory with shader 22 replaced by a shader of another kind.
class CFactoryWithoutCopyRect : public CShaderFactory {
public:
	// The plain shader is a member, so the pointer handed out is good only while this factory
	// lives. Other ids go to the base factory.
	CShader* GetShader(int id) override { return id == SHADER_COPY_RECT ? &m_Plain : CShaderFactory::GetShader(id); }
	CShader m_Plain;
};

// Reads a camera's transform as the scene would: here its address becomes
// the translation, so a test can tell which camera was read.
void ReadCamera(const CSGCamera* pCamera, Matrix43& out) {
	out = Matrix43::Identity();
	// Only the pointer's value is used, never what it points to, so a test may pass a made-up
	// address. The low byte converts to float exactly: 0x1234 gives 0x34.
	out(3, 0) = float(reinterpret_cast<uintptr_t>(pCamera) & 0xFF);
}

} // namespace

TEST_F(FullScreenPass, TheDefaultPassCopiesTheWholeSourceThroughOneTriangleDrawnAtOnce) {
	CShaderCopyRect* pCopy = static_cast<CShaderCopyRect*>(CShaderFactory::GetShaderByID(SHADER_COPY_RECT));
	// A leftover rectangle on the shared shader. The transcript must still say rect 0 0 1 1, so
	// the pass has to set the whole source itself.
	pCopy->m_rSource = Rect(0.25f, 0.25f, 0.5f, 0.5f);
	device.ApplyShader(pA, pB, nullptr, 0, nullptr, nullptr);
	EXPECT_EQ(device.Joined(), "bind B 1 1\ndraw A > B rect 0 0 1 1\n");
	EXPECT_EQ(pA->m_iPrepared, 1);
	ASSERT_EQ(device.m_Draws.size(), 1u);
	const CPassRecorder::SDraw& draw = device.m_Draws[0];
	EXPECT_EQ(draw.call.m_pShader, pCopy);
	EXPECT_EQ(draw.call.m_uiFlags, 0xC0u);
	EXPECT_EQ(draw.call.m_iColorMode, 0);
	EXPECT_EQ(draw.call.m_pIndexBuffer, nullptr);
	EXPECT_EQ(draw.uiFirst, 0u);
	EXPECT_EQ(draw.uiCount, 3u);
	EXPECT_EQ(draw.uiPrimitive, UI32(PRIM_TRIANGLE_STRIP));
	SVertexBuffer* pTriangle = draw.call.m_pVertexBuffer;
	ASSERT_NE(pTriangle, nullptr);
	EXPECT_EQ(pTriangle->m_uiFormat, 3u);
	EXPECT_EQ(pTriangle->m_uiCount, 3u);
	const float* p = static_cast<const float*>(pTriangle->MapRead(0, 3));
	ASSERT_NE(p, nullptr);
	// Two floats per vertex: (-1, 1), (-1, -3) and (3, 1). The long edge runs along y = x - 2 and
	// passes through (1, -1), so this one triangle just covers the square from -1 to 1 on both
	// axes.
	EXPECT_EQ(std::vector<float>(p, p + 6), (std::vector<float> {-1, 1, -1, -3, 3, 1}));
	pTriangle->Unmap();

	// The screen is a destination too; the triangle is made once.
	device.ApplyShaderFromTexture(pA->GetTexture(), nullptr, nullptr, 0, nullptr, nullptr);
	EXPECT_EQ(device.m_Log.back(), "draw A > screen rect 0 0 1 1");
	EXPECT_EQ(device.m_Draws[1].call.m_pVertexBuffer, pTriangle);
	// The count stays at 1 from the first pass: given only a texture, the pass has no target to
	// prepare.
	EXPECT_EQ(pA->m_iPrepared, 1);
}

TEST_F(FullScreenPass, NothingIsDrawnWithoutASourceIntoItselfOrWithoutACopyRectShader) {
	// The empty transcript shows that these cases stop before a target is bound, not merely before
	// the draw.
	device.ApplyShader(pA, pA, nullptr, 0, nullptr, nullptr);
	device.ApplyShader(nullptr, pB, nullptr, 0, nullptr, nullptr);
	device.ApplyShaderFromTexture(nullptr, pB, nullptr, 0, nullptr, nullptr);
	EXPECT_EQ(device.Joined(), "");

	CFactoryWithoutCopyRect factory;
	// The factory is a local, so it has to be reset before it goes out of scope. Between the two
	// calls, a null shader makes the pass look up the copy-rect id and get a shader of the wrong
	// class.
	CShaderFactory::SetActive(&factory);
	device.ApplyShader(pA, pB, nullptr, 0, nullptr, nullptr);
	device.ApplyShaderFromTexture(pA->GetTexture(), pB, nullptr, 0, nullptr, nullptr);
	CShaderFactory::ResetActive();
	// Only the draw list is checked here; the transcript is not, so this says nothing about binds.
	EXPECT_TRUE(device.m_Draws.empty());
	// A given shader needs no copy-rect shader.
	CShaderFactory::SetActive(&factory);
	device.ApplyShader(pA, pB, &factory.m_Plain, 0, nullptr, nullptr);
	CShaderFactory::ResetActive();
	EXPECT_EQ(device.m_Draws.size(), 1u);
}

TEST_F(FullScreenPass, ACubeMapKeepsTheFaceTheCallerBound) {
	device.SetRenderTarget(pCube, 1, 1);
	// Drops the caller's own bind line, so a bind made by the pass itself would show up in the
	// comparison.
	device.m_Log.clear();
	device.ApplyShader(pA, pCube, nullptr, 0, nullptr, nullptr);
	EXPECT_EQ(device.Joined(), "draw A > cube rect 0 0 1 1\n");
}

TEST_F(FullScreenPass, TheBlendTypeSetsOrClearsBlendingOnTheScratchCall) {
	CShader* pShader = CShaderFactory::GetShaderByID(SHADER_COPY);
	struct SCase {
		UI32 blend;
		UI32 flags;
	};
	// The zeros come after non-zero types on purpose: the scratch call is reused, so the 0x20 bit
	// set for blend 3 (0xC0 becomes 0xE0) must be cleared again for blend 0.
	for (const SCase& c : {SCase {3, 0xE0}, SCase {0, 0xC0}, SCase {1, 0xE0}, SCase {0, 0xC0}}) {
		device.ApplyShader(pA, pB, pShader, c.blend, nullptr, nullptr);
		EXPECT_EQ(device.m_Draws.back().call.m_uiFlags, c.flags) << "blend " << c.blend;
		EXPECT_EQ(device.m_Draws.back().call.m_uiBlendType, c.blend);
	}
}

TEST_F(FullScreenPass, TheContextLinksItsCallbackAndTheCameraGivesTheView) {
	TSmartPtr<CRefObject> spCallback = new CRefObject();
	SSGRenderContext context;
	context.m_PassState.m_pCallback = spCallback;
	// Color4 takes alpha first, so red is 0.5 here and alpha is 1.
	context.m_colMultiplier = Color4(1.0f, 0.5f, 0.5f, 0.5f);
	// The reader is set through a static function and would outlast this test, so it is put back
	// to null right after the pass.
	CRender::SetCameraTransformReader(&ReadCamera);
	const CSGCamera* pCamera = reinterpret_cast<const CSGCamera*>(uintptr_t(0x1234));
	device.ApplyShader(pA, pB, nullptr, 0, &context, const_cast<CSGCamera*>(pCamera));
	CRender::SetCameraTransformReader(nullptr);
	// This refers to an element of m_Draws. The next pass appends to that vector and may move its
	// elements, so all reads through it come before that.
	const SRenderCall& linked = device.m_Draws.back().call;
	EXPECT_EQ(linked.m_ContextLink.Get(), spCallback.Get());
	EXPECT_EQ(linked.m_mView(3, 0), 0x34);
	EXPECT_EQ(linked.m_colColor.r, 0.5f);

	// A second pass with the same context does not compound its colour; a
	// pass without context or camera has no link and the identity view.
	device.ApplyShader(pA, pB, nullptr, 0, &context, nullptr);
	// Multiplying into the colour left by the previous pass would give 0.5 * 0.5 = 0.25.
	EXPECT_EQ(device.m_Draws.back().call.m_colColor.r, 0.5f);
	EXPECT_EQ(device.m_Draws.back().call.m_mView(3, 0), 0.0f);
	device.ApplyShader(pA, pB, nullptr, 0, nullptr, nullptr);
	EXPECT_EQ(device.m_Draws.back().call.m_ContextLink.Get(), nullptr);
	EXPECT_EQ(device.m_Draws.back().call.m_colColor.r, 1.0f);
}

// Two calls are queued in pass 4 and drawn with mask 4. Each must come out twice: first with the
// depth shader as override and changed flags, then with its own flags and the override that was
// set before.
TEST(DepthPrepass, PassFourIsDrawnDepthOnlyThenWithEqualDepthAndTheQueueEmpties) {
	CPassRecorder device;
	SInstalled installed(&device);
	CShader previous;
	device.SetOverrideShader(&previous);
	SRenderCall call;
	call.m_uiFlags = 0x10 | 0x20 | 0x1;
	call.m_uiRenderPriority = 1;
	device.SubmitCall(call, 0, 3, PRIM_TRIANGLES, 4);
	call.m_uiFlags = 0x10 | 0x40;
	call.m_uiRenderPriority = 2;
	device.SubmitCall(call, 3, 3, PRIM_TRIANGLES, 4);
	device.m_Log.clear();

	device.DrawQueuedCalls(0, 4);
	CShader* pDepth = CShaderFactory::GetShaderByID(SHADER_DEPTH);
	ASSERT_EQ(device.m_Draws.size(), 4u);
	struct SExpected {
		UI32 priority;
		UI32 flags;
		CShader* pOverride;
	};
	// In the first round 0x20 is removed and 0x300 added: 0x31 becomes 0x311, and 0x50 becomes
	// 0x350. The second round has the submitted flags again, so the first must not alter the
	// queued calls for good.
	const SExpected expected[] = {{1, 0x311, pDepth}, {2, 0x350, pDepth}, {1, 0x31, &previous}, {2, 0x50, &previous}};
	for (UI32 i = 0; i < 4; ++i) {
		EXPECT_EQ(device.m_Draws[i].call.m_uiRenderPriority, expected[i].priority) << i;
		EXPECT_EQ(device.m_Draws[i].call.m_uiFlags, expected[i].flags) << i;
		EXPECT_EQ(device.m_Draws[i].pOverride, expected[i].pOverride) << i;
	}
	// Only the start of each line is compared. Depth function 2 is set between the rounds and 3
	// after the last draw, so later draws do not inherit the second round's setting.
	const std::vector<std::string> order = {"view", "draw", "view", "draw", "depthfunc 2", "view", "draw", "view", "draw",
		"depthfunc 3"};
	ASSERT_EQ(device.m_Log.size(), order.size());
	for (size_t i = 0; i < order.size(); ++i)
		EXPECT_EQ(device.m_Log[i].substr(0, order[i].size()), order[i]) << i;
	EXPECT_EQ(device.GetOverrideShader(), &previous);
	EXPECT_EQ(device.GetQueuedCount(4), 0u);

	// Mask 2 takes precedence: pass 4 drawn once, as it stands.
	device.SubmitCall(call, 0, 3, PRIM_TRIANGLES, 4);
	device.m_Draws.clear();
	// 6 is mask 4 together with mask 2. The call still holds the second submission's flags, so one
	// draw with 0x50 and no 0x300 bits shows that the depth round was left out.
	device.DrawQueuedCalls(0, 6);
	ASSERT_EQ(device.m_Draws.size(), 1u);
	EXPECT_EQ(device.m_Draws[0].call.m_uiFlags, 0x50u);
}
