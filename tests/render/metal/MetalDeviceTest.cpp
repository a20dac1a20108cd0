// The Metal render device over the recording layer: draws, cached vertex
// layouts and pipeline states, targets, clears, blits and recorded states.
#include "engine/platform/mtl/MTLDevice.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/metal/BufferData_METAL.h"
#include "engine/render/metal/METAL_RenderTarget.h"
#include "engine/render/shader/ShaderFactory.h"
#include "tests/platform/mtl/GoldenLog.h"
#include "tests/render/EffectTargets.h"
#include "tests/render/metal/MetalFixture.h"

#include <cstring>

using namespace vorn;
using namespace vorn::mtl;
using vorn::test::MetalDeviceFixture;

namespace {

// Float x y z and float u v: 20 bytes a vertex.
constexpr UI32 FORMAT_UV = 1 | (2 << 12);

// A render target of another device.
class CForeignTarget : public IRenderTarget {
public:
	// The target is valid and has a size, so the device has to turn it down for its type and not
	// for being unusable.
	bool IsValid() const override { return true; }
	UI32 GetWidth() const override { return 8; }
	UI32 GetHeight() const override { return 8; }
	bool Init(const SRenderTargetDesc&) override { return true; }
	CTexture* GetTexture() override { return nullptr; }
	void Bind() override {}
	void BindCubeFace(UI32) override {}
	void BindAsTexture(UI32) override {}
	bool HasDepth() const override { return true; }
	bool HasStencil() const override { return false; }
	I32 GetType() const override { return 0; }
	UI32 GetInternalFormat() const override { return 0; }
	void Clear(bool, bool) override {}
};

// Adds a six-vertex buffer and a 64 x 64 target to the device. Both are members of the derived
// struct, so they are destroyed before the base destructor deletes the device that made them.
struct MetalDevice : MetalDeviceFixture {
	MetalDevice() {
		MakeVertices(m_Vertices, FORMAT_UV, 6);
		SRenderTargetDesc desc;
		desc.m_iWidth = desc.m_iHeight = 64;
		// The tests count on this target having depth but no stencil.
		desc.m_uiFlags = 0x20;
		// The smart pointer returned by CreateRenderTarget lives to the end of the statement, so
		// the target stays alive until the member has taken its own reference.
		m_spTarget = static_cast<METAL_RenderTarget*>(m_pRender->CreateRenderTarget(desc).Get());
		// Drops the commands of this set-up, so a test's first TakeLines holds only its own.
		TakeLines();
	}
	static void MakeVertices(SVertexBuffer& vb, UI32 format, UI32 count) {
		vb.Create(format, count, PRIM_TRIANGLES, 0);
		void* p = vb.Lock(0, count);
		// The tests judge recorded commands, not pixels, so zeros will do. The count is widened
		// before the product is taken.
		std::memset(p, 0, size_t(count) * vb.m_uiVertexSize);
		vb.Unlock(count);
	}
	// Builds the plainest draw: the given buffer, or the fixture's on null, with the default
	// shader and no index buffer. The call only points at the buffer, so a local buffer must
	// outlive its draws.
	SRenderCall Call(SVertexBuffer* pBuffer = nullptr) {
		SRenderCall call;
		call.m_pVertexBuffer = pBuffer ? pBuffer : &m_Vertices;
		call.m_pShader = CShaderFactory::GetShaderByID(SHADER_DEFAULT);
		return call;
	}
	SVertexBuffer m_Vertices;
	TSmartPtr<METAL_RenderTarget> m_spTarget;
};

} // namespace

TEST_F(MetalDevice, AFrameOfDrawsClearsAndACopyRecordsItsTranscript) {
	SIndexBuffer indices;
	// Type 5 has 4-byte indices, which is why the lock below is written as UI32.
	indices.Create(5, 6, PRIM_TRIANGLES, 0);
	UI32* p = static_cast<UI32*>(indices.Lock(0, 6));
	for (UI32 i = 0; i < 6; ++i)
		p[i] = i;
	indices.Unlock();
	// The index upload must not be part of the transcript, which starts at BeginFrame.
	TakeLines();

	m_pRender->BeginFrame();
	m_pRender->SetRenderTarget(m_spTarget.Get(), 0, 0);
	SRenderCall call = Call();
	m_pRender->DrawCall(call, 0, 6, 0);
	// An exact repeat, so the transcript also fixes which state a second identical draw leaves
	// out.
	m_pRender->DrawCall(call, 0, 6, 0);
	// Blending off: a blend type alone changes no pipeline.
	call.m_uiBlendType = 3;
	m_pRender->DrawCall(call, 0, 3, 0);
	call.m_pIndexBuffer = &indices;
	// First index 2 and count 3 draw indices 2, 3 and 4, so the index offset in the transcript is
	// not zero.
	m_pRender->DrawCall(call, 2, 3, 0);
	m_pRender->DrawCall(call, 0, 0, 0);
	// The screen: no depth buffer, so compare always without writes.
	call.m_pIndexBuffer = nullptr;
	m_pRender->SetRenderTarget(nullptr, 1, 1);
	m_pRender->Clear(true, true);
	m_pRender->DrawCall(call, 0, 6, PRIM_TRIANGLE_STRIP);
	m_pRender->ClearRect(Rect(10, 20, 30, 40), true, false, 0.5f);
	// A null destination stands for the screen.
	m_pRender->CopyTarget(m_spTarget.Get(), nullptr, nullptr, 0);
	m_pRender->EndFrame();
	// The view's draw callback closes the frame, so the log is compared only after it.
	m_pView->drawView(0);
	// An empty string means the log matches. On a mismatch the returned text appears in the
	// failure.
	EXPECT_EQ("", test::CompareWithGoldenLog("device_frame"));
}

TEST_F(MetalDevice, DrawsSharingLayoutProgramAndStreamsShareOneVertexStateAndPipeline) {
	m_pRender->BeginFrame();
	m_pRender->SetRenderTarget(m_spTarget.Get(), 0, 0);
	TakeLines();
	const SRenderCall call = Call();
	m_pRender->DrawCall(call, 0, 6, 0);
	m_pRender->DrawCall(call, 0, 6, 0);
	std::vector<std::string> lines = TakeLines();
	// The second draw finds the pipeline and depth state already on the encoder and sets neither
	// again.
	EXPECT_EQ(1, CountStarting(lines, "setRenderPipelineState:"));
	EXPECT_EQ(1, CountStarting(lines, "setDepthStencilState:"));
	EXPECT_EQ(1u, m_pRender->GetCachedLayoutCount());
	const UI64 key = m_pRender->GetVertexState().key;
	// The stride of 20 fills the low byte. The stream mask 9 (position 1, coordinates 8) stands at
	// bit 8, and another 9 at bit 24.
	EXPECT_EQ(UI64(20) | (UI64(9) << 8) | (UI64(9) << 24), key);
	// The signature packs the stride above bit 16 and the streams in use below it: 20 * 65536 + 9
	// = 1310729.
	EXPECT_EQ(UI32(20 << 16) | 9, m_pRender->GetVertexState().signature);

	// Other streams in the buffer: another state, and another pipeline.
	SVertexBuffer colored;
	MakeVertices(colored, FORMAT_UV | 0x100, 6);
	// Colour adds 4 to the stream mask, 9 to 13, so the key differs although the shader is the
	// same.
	m_pRender->DrawCall(Call(&colored), 0, 6, 0);
	EXPECT_EQ(2u, m_pRender->GetCachedLayoutCount());
	// Back to the first: fetched from the cache.
	m_pRender->DrawCall(call, 0, 6, 0);
	EXPECT_EQ(2u, m_pRender->GetCachedLayoutCount());
	EXPECT_EQ(key, m_pRender->GetVertexState().key);
	lines = TakeLines();
	// One set for the coloured buffer and one for the return to the first.
	EXPECT_EQ(2, CountStarting(lines, "setRenderPipelineState:"));
	// Only the coloured layout needs a new pipeline. The first one was built before the lines were
	// last taken, and is found again here.
	EXPECT_EQ(1, CountStarting(lines, "newRenderPipelineStateWithDescriptor:error:"));

	// A program attribute the buffer has no stream for is left out.
	SVertexBuffer bare;
	MakeVertices(bare, 1, 6);
	m_pRender->DrawCall(Call(&bare), 0, 6, 0);
	EXPECT_EQ(UI64(MTLVertexFormatFloat3), m_pRender->GetVertexState().attributes[0].format);
	EXPECT_EQ(0u, m_pRender->GetVertexState().attributes[1].format);
	// Only position is used: stride 12 above bit 16 and stream mask 1 below.
	EXPECT_EQ(UI32(12 << 16) | 1, m_pRender->GetVertexState().signature);
	m_pRender->EndFrame();
	m_pView->drawView(0);
}

TEST_F(MetalDevice, PrimitivesIndexTypesAndDrawsThatDrawNothing) {
	m_pRender->BeginFrame();
	m_pRender->SetRenderTarget(m_spTarget.Get(), 0, 0);
	const SRenderCall call = Call();
	// This draw makes the first bindings, so the loop below starts from an encoder that is already
	// set up.
	m_pRender->DrawCall(call, 0, 6, 0);
	TakeLines();
	// Engine values 2, 3, 5 and 6 become Metal's line (1), line strip (2), triangle (3) and
	// triangle strip (4). The others here, the unknown 9 among them, come out as point (0).
	const UI32 engine[8] = {2, 3, 4, 5, 6, 7, 1, 9};
	const UI32 metal[8] = {1, 2, 0, 3, 4, 0, 0, 0};
	for (UI32 i = 0; i < 8; ++i) {
		m_pRender->DrawCall(call, 0, 6, engine[i]);
		const std::vector<std::string> lines = TakeLines();
		// Stops here on an empty list, because back() on an empty vector is undefined.
		ASSERT_FALSE(lines.empty());
		EXPECT_EQ("drawPrimitives:vertexStart:vertexCount: " + std::to_string(metal[i]) + " 0 6", lines.back()) << engine[i];
	}
	// Type 4 has 2-byte indices and types 5 to 8 are drawn with 4-byte ones.
	for (UI32 type = 4; type <= 8; ++type) {
		SIndexBuffer indices;
		indices.Create(type, 6, PRIM_TRIANGLES, 0);
		std::memset(indices.Lock(0, 6), 0, 6 * indices.m_uiElementSize);
		indices.Unlock();
		SRenderCall indexed = Call();
		indexed.m_pIndexBuffer = &indices;
		TakeLines();
		// Primitive 0 leaves the choice to the buffers, which were made with PRIM_TRIANGLES.
		m_pRender->DrawCall(indexed, 1, 3, 0);
		const std::vector<std::string> lines = TakeLines();
		// The three numbers are the primitive (3, triangle), the index count (3) and Metal's index
		// type, 0 for 16 bits and 1 for 32.
		const std::string expected = type >= 5 ? " 3 3 1 " : " 3 3 0 ";
		EXPECT_NE(std::string::npos, lines.back().find(expected)) << type << ": " << lines.back();
		// The line ends with the byte offset of first index 1: one index is 2 or 4 bytes.
		EXPECT_EQ(type >= 5 ? "4" : "2", lines.back().substr(lines.back().size() - 1)) << type;
	}
	// Count 0, or buffer data of another device: nothing recorded, no state changed.
	SVertexBuffer plain;
	plain.m_uiVertexSize = 20;
	plain.m_uiCount = 6;
	// 120 bytes are just the 6 vertices of 20 bytes, so size is no ground for refusal, only the
	// class of the data.
	plain.m_spData = new CRenderBufferData(120);
	SRenderCall other = Call(&plain);
	other.m_mObject = Matrix43::Identity();
	// A world matrix unlike the current one: if the draw stored it before finding that it cannot
	// draw, the comparison below would fail.
	other.m_mObject.SetRow(3, Matrix43::Vector(5.0f, 0.0f, 0.0f));
	// Taken by value. A reference would follow the device's matrix and compare it with itself.
	const TMatrix44<> world = m_pRender->GetWorldMatrix();
	m_pRender->DrawCall(other, 0, 6, 0);
	m_pRender->DrawCall(Call(), 0, 0, 0);
	EXPECT_TRUE(TakeLines().empty());
	EXPECT_EQ(0, std::memcmp(&world, &m_pRender->GetWorldMatrix(), sizeof(world)));
	m_pRender->EndFrame();
	m_pView->drawView(0);
}

TEST_F(MetalDevice, BindingATargetSetsLoadActionsClearColoursAndLeavesForeignTargetsAlone) {
	SRenderTargetDesc desc;
	desc.m_iType = 5;
	desc.m_iWidth = desc.m_iHeight = 16;
	desc.m_iColorAttachments = 2;
	desc.m_aAttachments[0].m_iFormat = 1;
	desc.m_aAttachments[0].m_uiFlags = 0x400;
	desc.m_aAttachments[1].m_iFormat = 7;
	desc.m_uiFlags = 0x20;
	TSmartPtr<METAL_RenderTarget> gbuffer = static_cast<METAL_RenderTarget*>(m_pRender->CreateRenderTarget(desc).Get());
	m_pRender->SetClearColor(Color4(1.0f, 0.25f, 0.5f, 0.75f));
	// The target keeps one descriptor and each bind updates it in place, so the pointer is fetched
	// once and read after every round.
	MTLRenderPassDescriptor* pass = gbuffer->GetRenderPassDescriptor();
	// 0 clears and 2 loads everything. 1 is mixed: attachment 0, made with flag 0x400, is loaded,
	// attachment 1 is cleared and depth starts undefined.
	const struct {
		UI32 color, depth;
		MTLLoadAction c0, c1, d;
	} cases[] = {
		{0, 0, MTLLoadActionClear, MTLLoadActionClear, MTLLoadActionClear},
		{2, 2, MTLLoadActionLoad, MTLLoadActionLoad, MTLLoadActionLoad},
		{1, 1, MTLLoadActionLoad, MTLLoadActionClear, MTLLoadActionDontCare},
	};
	for (const auto& c : cases) {
		// Going through another target makes each bind of the G-buffer a real change of target.
		m_pRender->SetRenderTarget(m_spTarget.Get(), 0, 0);
		m_pRender->SetRenderTarget(gbuffer.Get(), c.color, c.depth);
		EXPECT_EQ(c.c0, pass->colorAttachments[0].loadAction) << c.color;
		EXPECT_EQ(c.c1, pass->colorAttachments[1].loadAction) << c.color;
		EXPECT_EQ(c.d, pass->depthAttachment.loadAction) << c.depth;
	}
	// Color4 takes alpha first, so (1, 0.25, 0.5, 0.75) is red 0.25, green 0.5, blue 0.75 and
	// alpha 1.
	EXPECT_EQ(0.25, pass->colorAttachments[0].clearColor.red);
	EXPECT_EQ(0.75, pass->colorAttachments[0].clearColor.blue);
	EXPECT_EQ(1.0, pass->colorAttachments[0].clearColor.alpha);
	// Attachment 1 ignores the clear colour that was set and gets its own: red 1000, alpha 0.
	EXPECT_EQ(1000.0, pass->colorAttachments[1].clearColor.red);
	EXPECT_EQ(0.0, pass->colorAttachments[1].clearColor.alpha);
	// Binding also resets the viewport to the size of the target, here 16 wide.
	EXPECT_EQ(16.0, m_pRender->GetStateBlock().aViewport[2]);

	// A target of another device never becomes current.
	TSmartPtr<CForeignTarget> foreign = new CForeignTarget;
	TakeLines();
	// The refused bind returns the G-buffer, which also stays current, and it records nothing.
	EXPECT_EQ(gbuffer.Get(), m_pRender->SetRenderTarget(foreign.Get(), 0, 0));
	EXPECT_EQ(gbuffer.Get(), m_pRender->GetCurrentTarget());
	EXPECT_TRUE(TakeLines().empty());
	m_pRender->EndFrame();
	m_pView->drawView(0);
}

TEST_F(MetalDevice, ClearsDrawTheClearShaderAndACopyToTheScreenSwitchesToFinal) {
	m_pRender->BeginFrame();
	m_pRender->SetRenderTarget(m_spTarget.Get(), 1, 1);
	TakeLines();
	// Depth only. Since the clear is a draw, colour must be held back by the shader's flag,
	// checked below.
	m_pRender->Clear(false, true);
	std::vector<std::string> lines = TakeLines();
	ASSERT_FALSE(lines.empty());
	EXPECT_EQ("drawPrimitives:vertexStart:vertexCount: 4 0 3", lines.back());
	// Depth requested and present: key 0xE | 1, one state.
	EXPECT_EQ(1, CountStarting(lines, "newDepthStencilStateWithDescriptor: write 1 compare 7"));
	// The factory hands out one shared clear shader, which still holds the values of the last
	// clear after the draw.
	CShaderClear* pClear = static_cast<CShaderClear*>(CShaderFactory::GetShaderByID(SHADER_CLEAR));
	EXPECT_EQ(m_pRender->GetDeviceClearColor(), pClear->m_colClear);
	EXPECT_FALSE(pClear->m_bClearColor);

	// A 100 x 100 viewport makes the numbers below plain fractions of the rectangle.
	m_pRender->SetViewport(0, 0, 100, 100);
	m_pRender->ClearRect(Rect(10, 20, 30, 40), true, false, 0.25f);
	// The rectangle is x 10, y 20, width 30, height 40. Its centre is x = 25 / 100 * 2 - 1 = -0.5
	// and, as clip space points up, y = 1 - 40 / 100 * 2 = 0.2. The scale is the size over the
	// viewport: 0.3 and 0.4.
	EXPECT_FLOAT_EQ(-0.5f, pClear->m_vPosition.x);
	EXPECT_FLOAT_EQ(0.2f, pClear->m_vPosition.y);
	EXPECT_FLOAT_EQ(0.3f, pClear->m_vScale.x);
	EXPECT_FLOAT_EQ(0.4f, pClear->m_vScale.y);
	EXPECT_FLOAT_EQ(0.25f, pClear->m_fZ);

	TakeLines();
	EXPECT_FALSE(m_pInjector->IsOnFinal());
	m_pRender->CopyTarget(m_spTarget.Get(), nullptr, nullptr, 0);
	EXPECT_TRUE(m_pInjector->IsOnFinal());
	lines = TakeLines();
	// The switch commits the offscreen command buffer, and the copy is then encoded into the
	// second one.
	EXPECT_EQ(1, CountStarting(lines, "commit"));
	EXPECT_EQ(1, CountStarting(lines, "renderCommandEncoderWithDescriptor: cb#2"));
	ASSERT_FALSE(lines.empty());
	EXPECT_EQ("drawPrimitives:vertexStart:vertexCount: 4 0 3", lines.back());
	EXPECT_EQ(m_pInjector->GetScreenRenderTarget(), m_pRender->GetCurrentTarget());
	// The copy program (vs_copy, fs_copy) drew it.
	CShaderProgram* pProgram = m_pRender->GetShaderFactory()->GetCurrentProgram();
	ASSERT_TRUE(pProgram);
	EXPECT_STREQ("vs_copy", static_cast<CMETALProgram*>(pProgram)->GetVertexFunction()->name().GetText());
	// A source drawn onto itself does nothing.
	m_pRender->CopyTarget(m_spTarget.Get(), m_spTarget.Get(), nullptr, 0);
	EXPECT_TRUE(TakeLines().empty());
	m_pRender->EndFrame();
	m_pView->drawView(0);
}

TEST_F(MetalDevice, StateSettersRecordTheirKeysAndMasks) {
	m_pRender->BeginFrame();
	m_pRender->SetRenderTarget(m_spTarget.Get(), 0, 0);
	m_pRender->SetViewport(0, 0, 100, 100);
	// The scissor is held to a 64 x 64 target.
	m_pRender->SetScissorRect(-10, -10, 50, 50);
	// The pointer looks into the live state block, so the later checks see each new scissor
	// without fetching it again.
	const UI64* s = m_pRender->GetStateBlock().aScissor;
	EXPECT_EQ((std::vector<UI64> {0, 0, 40, 40}), std::vector<UI64>(s, s + 4));
	// 30 + 50 = 80 goes past 64, so 64 - 30 = 34 is left.
	m_pRender->SetScissorRect(30, 30, 50, 50);
	EXPECT_EQ((std::vector<UI64> {30, 30, 34, 34}), std::vector<UI64>(s, s + 4));
	// A scissor without width is ignored and the earlier one stays.
	m_pRender->SetScissor(1, 2, 0, 5);
	EXPECT_EQ(30u, s[0]);
	m_pRender->DisableScissor();
	EXPECT_EQ((std::vector<UI64> {0, 0, 64, 64}), std::vector<UI64>(s, s + 4));

	// The compare function sits in bits 1 to 3 of the key: 2 << 1 = 4.
	m_pRender->SetDepthFunc(2);
	EXPECT_EQ(UI32(4), m_pRender->GetDepthStencilKey() & 0xE);
	// With the test off the field holds 7, always. The chosen function is kept aside, since
	// turning the test on again brings back 4.
	m_pRender->EnableDepthTest(false);
	EXPECT_EQ(UI32(0xE), m_pRender->GetDepthStencilKey() & 0xE);
	m_pRender->EnableDepthTest(true);
	EXPECT_EQ(UI32(4), m_pRender->GetDepthStencilKey() & 0xE);
	m_pRender->SetDepthWrite(false);
	EXPECT_EQ(0u, m_pRender->GetDepthStencilKey() & 1);

	m_pRender->SetStencil(true, 3, 1, 6, 2, 9, 0xFF);
	// Function 3 at bit 4, pass operation 2 at bit 7 and failure operation 1 at bit 10: 48 + 256 +
	// 1024 = 1328. 0x1FF0 covers these three fields.
	EXPECT_EQ(UI32((3 << 4) | (2 << 7) | (1 << 10)), m_pRender->GetDepthStencilKey() & 0x1FF0);
	EXPECT_EQ(9u, m_pRender->GetStencilReference());
	// Switching stencil off empties the fields even though the same operations are passed.
	m_pRender->SetStencil(false, 3, 1, 6, 2, 9, 0xFF);
	EXPECT_EQ(0u, m_pRender->GetDepthStencilKey() & 0x1FF0);

	m_pRender->SetColorMask(true, true, true, false);
	// Metal's write mask has red 8, green 4, blue 2 and alpha 1, so all but alpha is 14.
	EXPECT_EQ(14u, m_pRender->GetStateBlock().uiColorWriteMask);
	// The engine's 1 and 2 are swapped in Metal, where 1 is front and 2 is back.
	m_pRender->SetCullMode(1);
	EXPECT_EQ(2u, m_pRender->GetMetalCullMode());
	m_pRender->SetCullMode(2);
	EXPECT_EQ(1u, m_pRender->GetMetalCullMode());
	m_pRender->EnableCulling(false);
	EXPECT_EQ(0u, m_pRender->GetMetalCullMode());

	// The device's clear colour is stored apart from the one GetClearColor returns, so setting it
	// must leave that one as it was.
	const Color4 before = m_pRender->GetClearColor();
	m_pRender->SetClearColor(Color4(1, 0, 1, 0));
	EXPECT_EQ(before, m_pRender->GetClearColor());
	EXPECT_EQ(Color4(1, 0, 1, 0), m_pRender->GetDeviceClearColor());

	float scale, offset;
	// With near 1 and far 101 both terms are -101 / 100. View depth -1 gives 1.01 - 1.01 = 0, and
	// -101 gives (102.01 - 1.01) / 101 = 1, the 0..1 range Metal clips to.
	CRenderMETAL::GetPerspectiveDepthTerms(scale, offset, 1.0f, 101.0f);
	EXPECT_FLOAT_EQ(-1.01f, scale);
	EXPECT_FLOAT_EQ(-1.01f, offset);
	CRenderMETAL::GetOrthoDepthTerms(scale, offset, 1.0f, 4.0f);
	EXPECT_FLOAT_EQ(-0.25f, scale);
	EXPECT_EQ(0.0f, offset);
	m_pRender->EndFrame();
	m_pView->drawView(0);
}

TEST_F(MetalDevice, AStencilDrawSetsBothFacesAndATargetWithoutStencilDropsIt) {
	SRenderTargetDesc desc;
	desc.m_iWidth = desc.m_iHeight = 32;
	desc.m_uiFlags = 0x80;
	TSmartPtr<METAL_RenderTarget> stencilled = static_cast<METAL_RenderTarget*>(m_pRender->CreateRenderTarget(desc).Get());
	m_pRender->BeginFrame();
	m_pRender->SetRenderTarget(stencilled.Get(), 0, 0);
	m_pRender->SetStencil(true, 2, 0, 0, 2, 7, 0xFF);
	TakeLines();
	m_pRender->DrawCall(Call(), 0, 6, 0);
	std::vector<std::string> lines = TakeLines();
	EXPECT_EQ(1, CountStarting(lines, "setStencilReferenceValue: 7"));
	bool bothFaces = false;
	// Both faces are described within one line, so this searches inside the text, which
	// CountStarting cannot do.
	for (const std::string& line : lines)
		bothFaces = bothFaces || line.find("front 2/0/2/2 back 2/0/2/2") != std::string::npos;
	EXPECT_TRUE(bothFaces);
	// The same stencil on a target without one: no stencil, no reference.
	m_pRender->SetRenderTarget(m_spTarget.Get(), 0, 0);
	m_pRender->SetStencil(true, 2, 0, 0, 2, 7, 0xFF);
	m_pRender->DrawCall(Call(), 0, 6, 0);
	lines = TakeLines();
	EXPECT_EQ(0, CountStarting(lines, "setStencilReferenceValue:"));
	m_pRender->EndFrame();
	m_pView->drawView(0);
}

TEST_F(MetalDevice, InstallationWritesTheLimitsAndBuildsEveryShadersPrograms) {
	const SRenderLimits& limits = m_pRender->GetLimits();
	EXPECT_EQ(8192u, limits.m_uiMaxTextureSize);
	EXPECT_EQ(2048u, limits.m_uiMax3DTextureSize);
	EXPECT_EQ(2048u, limits.m_uiMaxArrayLayers);
	EXPECT_EQ(31u, limits.m_uiMaxTextureUnits);
	// 134217727 is 2^27 - 1, and the index limit below is 2^31 - 1.
	EXPECT_EQ(134217727u, limits.m_uiMaxElementVertices);
	EXPECT_EQ(2147483647u, limits.m_uiMaxElementIndices);
	EXPECT_EQ(16u, limits.m_uiMaxVertexAttributes);
	EXPECT_EQ(2147483647u, limits.m_uiMaxUniformBlockSize);
	EXPECT_EQ(CRender::Get(), m_pRender);
	EXPECT_EQ(m_pRender, CRenderMETAL::GetInstalled());
	EXPECT_EQ(1, m_pRender->GetShaderLanguage());
	EXPECT_EQ(0, m_pRender->IsRenderTargetFlippedY());
	CShadersFactory* pFactory = m_pRender->GetShaderFactory();
	for (const char* id : {"UCM0", "VCM0", "QCLR", "CORC", "GAUS", "GS55", "dep0", "dsat"})
		EXPECT_TRUE(pFactory->FindProgram(ProgramId(id))) << id;
	// Building the programs must not log a single complaint.
	EXPECT_TRUE(m_Log.m_aLines.empty());
	EXPECT_EQ(0u, m_pRender->GetDepthStencilKey() & 0x1FF0);
	// Depth write (1) plus compare 3, less or equal, at bit 1 (6) gives 7. Stencil starts off.
	EXPECT_EQ(7u, m_pRender->GetDepthStencilKey());
}

TEST_F(MetalDevice, ADrawWhoseUniformBlockTheRingRefusesIsSkipped) {
	// A program whose uniform struct is larger than the whole ring.
	SMTLFunctionDesc desc;
	desc.name = String("vs_huge");
	desc.vertexAttributes.Add(MTLVertexAttribute {String("position"), 0});
	MTLStructType uniforms;
	MTLStructMember member;
	member.name = String("u_color");
	member.dataType = MTLDataTypeFloat4;
	uniforms.members.Add(member);
	MTLArgument buffer;
	buffer.bufferDataType = MTLDataTypeStruct;
	buffer.bufferStructType = m_pDevice->AddStructType(uniforms);
	// The declared size decides what is asked of the ring. The struct's one member needs just 16
	// bytes.
	buffer.bufferDataSize = CMetalRenderInjector::UNIFORM_RING_SIZE + 16;
	desc.arguments.Add(buffer);
	m_pDevice->RegisterFunction(desc);
	struct CHugeShader : CShader {
		CHugeShader() : m_Program(ProgramId("HUGE"), "vs_huge", nullptr) {}
		int Apply(const SRenderCall& call) override {
			// The result of Bind is passed on, and that is how DrawCall learns that the uniforms
			// found no room.
			ApplyDepthStates(call);
			return m_Program.Bind(true);
		}
		CShaderProgramExtension m_Program;
	} shader;
	m_pRender->BeginFrame();
	m_pRender->SetRenderTarget(m_spTarget.Get(), 0, 0);
	SRenderCall call = Call();
	call.m_pShader = &shader;
	TakeLines();
	m_pRender->DrawCall(call, 0, 6, 0);
	const std::vector<std::string> lines = TakeLines();
	EXPECT_EQ(0, CountStarting(lines, "drawPrimitives:"));
	// The refusal comes before any pipeline is set, so the encoder is not left with the state of a
	// skipped draw.
	EXPECT_EQ(0, CountStarting(lines, "setRenderPipelineState:"));
	ASSERT_EQ(1u, m_Log.m_aLines.size());
	EXPECT_NE(std::string::npos, m_Log.m_aLines[0].find("does not fit"));
	// The next ordinary draw goes ahead.
	m_pRender->DrawCall(Call(), 0, 6, 0);
	EXPECT_EQ(1, CountStarting(TakeLines(), "drawPrimitives:"));
	m_pRender->EndFrame();
	m_pView->drawView(0);
}


TEST_F(MetalDevice, EffectsLetGoOfEveryTargetTheyMade) {
	// The targets the device hands out hold one reference, the effect's.
	UI32 made = 0;
	EXPECT_EQ(test::EffectTargetsLeftAfterDestruction(m_spTarget, &made), 0u);
	// Checked in its own statement, after the call has filled it in. It shows that the zero above
	// is not the zero of effects that made no targets.
	EXPECT_EQ(made, 14u);
	// The effects were also given this target, and must drop any reference they took to it.
	EXPECT_EQ(m_spTarget->GetRefCount(), 1u);
}
