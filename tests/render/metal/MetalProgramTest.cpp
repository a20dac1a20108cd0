// Metal shader programs: taken from the library by name, reflected, their
// pipeline states cached per key, their uniform blocks taken from the ring.
#include "engine/platform/mtl/MTLDevice.h"
#include "engine/render/metal/METAL_RenderTarget.h"
#include "engine/render/metal/MetalProgram.h"
#include "tests/render/metal/MetalFixture.h"

using namespace vorn;
using namespace vorn::mtl;
using vorn::test::MetalFixture;

namespace {

// Registers hand-made shader functions on the fixture's device, lets the factory build programs
// from them and checks what those programs reflect, cache, log and bind. Register and Member
// describe the functions and their uniform structs; Program then asks m_Factory for the result. A
// function must be registered before a program names it. Expectations read two separate records:
// the device call lines fetched with TakeLines, which tests also call to drop the lines of their
// setup, and the messages in m_Log.
struct MetalPrograms : MetalFixture {
	void Register(const char* name, MTLFunctionType type, std::initializer_list<const char*> attributes,
		const MTLStructType* pUniforms = nullptr, UI32 uiBlockSize = 0) {
		SMTLFunctionDesc desc;
		desc.name = String(name);
		desc.functionType = type;
		NSUInteger index = 0;
		// The attribute index is the place in the list: {"position", "uv"} gives uv index 1. The
		// reflection test later finds that index in the high byte of the attribute entry.
		for (const char* a : attributes)
			desc.vertexAttributes.Add(MTLVertexAttribute {String(a), index++});
		// Without a struct the function gets no buffer argument at all, which is how the tests
		// describe a shader that has no uniforms.
		if (pUniforms) {
			MTLArgument buffer;
			buffer.name = String("uniforms");
			buffer.bufferDataType = MTLDataTypeStruct;
			buffer.bufferStructType = pUniforms;
			buffer.bufferDataSize = uiBlockSize;
			// The binding test expects the vertex uniform buffer at this same index, 1.
			buffer.index = 1;
			desc.arguments.Add(buffer);
		}
		m_pDevice->RegisterFunction(desc);
	}
	// The offset counts from the start of the struct that holds the member, so a nested member's
	// final location is the sum of both offsets.
	static MTLStructMember Member(const char* name, NSUInteger offset, MTLDataType type, const MTLStructType* pStruct = nullptr) {
		MTLStructMember m;
		m.name = String(name);
		m.offset = offset;
		m.dataType = type;
		m.structType = pStruct;
		return m;
	}
	// Key 0 asks the factory for an automatic key. A failed lookup comes back as null, and the
	// cast keeps it null.
	CMETALProgram* Program(UI32 key, const char* vs, const char* fs) {
		return static_cast<CMETALProgram*>(m_Factory.GetProgram(key, vs, fs));
	}
	CMETALFactory m_Factory;
};

} // namespace

TEST_F(MetalPrograms, AProgramIsLookedUpOnceAndKeyZeroTakesTheNextAutomaticKey) {
	Register("vs_a", MTLFunctionTypeVertex, {"position", "uv"});
	Register("fs_a", MTLFunctionTypeFragment, {});
	CMETALProgram* first = Program(700, "vs_a", "fs_a");
	ASSERT_TRUE(first);
	// Drops the lines of the first build, so the count below covers the second request alone.
	TakeLines();
	EXPECT_EQ(first, Program(700, "vs_a", "fs_a"));
	EXPECT_EQ(0, CountStarting(TakeLines(), "newFunctionWithName:"));
	// The explicit key 700 did not move the automatic counter, which still stands at 2.
	EXPECT_EQ(2u, m_Factory.GetNextKey());
	// The same two functions under key 0 take key 2 and push the counter to 3.
	CMETALProgram* automatic = Program(0, "vs_a", "fs_a");
	ASSERT_TRUE(automatic);
	EXPECT_EQ(2u, automatic->GetKey());
	EXPECT_EQ(3u, m_Factory.GetNextKey());
	// Missing functions and functions of the wrong kind make nothing.
	EXPECT_EQ(nullptr, Program(701, "vs_missing", "fs_a"));
	// Both names exist here, but fs_a is no vertex function; the next line tries the opposite
	// mistake, a vertex function in the fragment place.
	EXPECT_EQ(nullptr, Program(702, "fs_a", "fs_a"));
	EXPECT_EQ(nullptr, Program(703, "vs_a", "vs_a"));
	// The three refusals are silent: callers learn of them from the null pointer, not from the
	// log.
	EXPECT_TRUE(m_Log.m_aLines.empty());
	// No fragment function: the program draws without one.
	CMETALProgram* vertexOnly = Program(704, "vs_a", "");
	ASSERT_TRUE(vertexOnly);
	EXPECT_EQ(nullptr, vertexOnly->GetFragmentFunction());
}

TEST_F(MetalPrograms, ReflectionMapsKnownAttributeNamesWithoutShiftingTheRest) {
	Register("vs_uv", MTLFunctionTypeVertex, {"position", "uv"});
	Register("vs_odd", MTLFunctionTypeVertex, {"position", "shine", "color", "attribIndex"});
	CMETALProgram* uv = Program(0, "vs_uv", nullptr);
	ASSERT_TRUE(uv);
	// 9 is bit 0 for position plus bit 3 for uv.
	EXPECT_EQ(9u, uv->m_uiStreamMask);
	EXPECT_EQ(2u, uv->m_uiAttributeCount);
	// 12 bytes of position and 8 of uv.
	EXPECT_EQ(20u, uv->GetReflectionStride());
	// An entry packs the stream number in the low byte and the shader's attribute index in the
	// high byte; for uv that is 3 | (1 << 8) = 259.
	EXPECT_EQ(UI16(0 | (0 << 8)), uv->GetAttributeEntry(0));
	EXPECT_EQ(UI16(3 | (1 << 8)), uv->GetAttributeEntry(1));
	// Asking past the two mapped attributes yields the marker value.
	EXPECT_EQ(CMETALProgram::NO_ATTRIBUTE, uv->GetAttributeEntry(2));
	EXPECT_EQ(1, uv->GetAttributeLocation("uv"));
	EXPECT_EQ(-1, uv->GetAttributeLocation("normal"));

	CMETALProgram* odd = Program(0, "vs_odd", nullptr);
	ASSERT_TRUE(odd);
	// Bits 0, 2 and 8 for position, color and attribIndex, 261 in all; the unknown name "shine"
	// sets none.
	EXPECT_EQ(1u | 4 | 256, odd->m_uiStreamMask);
	// Four attributes were declared, but "shine" takes no entry. The later ones move up in the
	// table yet keep their own attribute index, or vertex data would reach the wrong shader input.
	EXPECT_EQ(3u, odd->m_uiAttributeCount);
	EXPECT_EQ(12u + 4 + 4, odd->GetReflectionStride());
	EXPECT_EQ(UI16(2 | (2 << 8)), odd->GetAttributeEntry(1)); // colour: the second mapped, attribute index 2
	// The low byte is 11 although the mask bit of attribIndex is 8, so stream numbers and mask
	// bits must not be taken for one another.
	EXPECT_EQ(UI16(11 | (3 << 8)), odd->GetAttributeEntry(2));
}

TEST_F(MetalPrograms, UniformStructMembersRegisterAtTheirOffsetsAndTexturesByArgument) {
	MTLStructType inner;
	inner.members.Add(Member("u_scale", 0, MTLDataTypeFloat2));
	inner.members.Add(Member("u_mtxTex1", 16, MTLDataTypeFloat4x4));
	// The inner struct goes to the device first because the outer member needs the pointer that
	// comes back.
	const MTLStructType* pInner = m_pDevice->AddStructType(inner);
	MTLStructType outer;
	outer.members.Add(Member("u_ModelViewProjection", 0, MTLDataTypeFloat4x4));
	// Offset 64 follows the 64 bytes of the matrix. The inner struct takes 16 + 64 = 80 bytes,
	// which puts the array below at 144.
	outer.members.Add(Member("inner", 64, MTLDataTypeStruct, pInner));
	MTLStructMember weights = Member("u_aWeights", 144, MTLDataTypeArray);
	// Member takes no array type, so it is set afterwards. 100 elements of 16 bytes from 144 end
	// at 1744, where u_lookup starts.
	weights.arrayType = m_pDevice->AddArrayType(MTLArrayType {100, MTLDataTypeFloat4});
	outer.members.Add(weights);
	outer.members.Add(Member("u_lookup", 1744, MTLDataTypeTexture));
	outer.members.Add(Member("u_half", 1748, MTLDataTypeHalf2));
	Register("vs_s", MTLFunctionTypeVertex, {"position"}, m_pDevice->AddStructType(outer), 1760);
	SMTLFunctionDesc fs;
	fs.name = String("fs_s");
	fs.functionType = MTLFunctionTypeFragment;
	// u_texture1 comes first and again last, which tests both the first-seen order and the
	// dropping of repeats.
	for (const char* name : {"u_texture1", "u_texture0", "u_texture1"}) {
		MTLArgument t;
		t.name = String(name);
		t.type = MTLArgumentTypeTexture;
		// "u_texture" has nine characters, so name[9] is the digit.
		t.index = name[9] == '1' ? 1 : 0;
		fs.arguments.Add(t);
	}
	MTLArgument cube;
	cube.name = String("u_env");
	cube.type = MTLArgumentTypeTexture;
	cube.index = 2;
	cube.textureType = MTLTextureTypeCubeArray;
	fs.arguments.Add(cube);
	m_pDevice->RegisterFunction(fs);

	CMETALProgram* p = Program(0, "vs_s", "fs_s");
	ASSERT_TRUE(p);
	EXPECT_EQ(1760u, p->GetUniformBlockSize());
	const SShaderVar* tex1 = p->FindUniform("u_mtxTex1");
	ASSERT_TRUE(tex1);
	// 64 for inner plus 16 within it.
	EXPECT_EQ(80, tex1->m_iLocation);
	EXPECT_EQ(1, tex1->m_ucUnit);
	EXPECT_EQ(36, tex1->m_usType);
	EXPECT_EQ(80, p->GetUniformLocation("u_mtxTex1"));
	// The nested struct can be found under its own name as well, at its own offset, beside its
	// members.
	EXPECT_EQ(64, p->GetUniformLocation("inner"));
	EXPECT_EQ(-1, p->GetUniformLocation("u_nothing"));
	const SShaderVar* w = p->FindUniform("u_aWeights");
	ASSERT_TRUE(w);
	EXPECT_EQ(21, w->m_usType);
	EXPECT_EQ(100, w->m_iCount);
	EXPECT_EQ(44, p->FindUniform("u_lookup")->m_usType);
	// A half2 has no type code here, but the uniform is still registered and can be found.
	EXPECT_EQ(0, p->FindUniform("u_half")->m_usType);
	// Textures after the struct, in the order first seen, each name once.
	const UI32 n = p->GetUniformCount();
	ASSERT_EQ(9u, n);
	// Counting back from the end reaches the three distinct textures whatever number of struct
	// members precede them.
	EXPECT_STREQ("u_texture1", p->GetUniform(n - 3).m_strName.GetText());
	EXPECT_EQ(1, p->GetUniform(n - 3).m_ucUnit);
	EXPECT_EQ(44, p->GetUniform(n - 3).m_usType);
	EXPECT_STREQ("u_env", p->GetUniform(n - 1).m_strName.GetText());
	// A cube array texture is listed too, with type code 0.
	EXPECT_EQ(0, p->GetUniform(n - 1).m_usType);

	// Before system 11 a texture inside the struct has no type code.
	m_pDevice->SetOSVersion(10);
	// Key 0 forces a new program and so a new reflection under system 10; asking for p's key would
	// hand back the program already built.
	CMETALProgram* old = Program(0, "vs_s", "fs_s");
	EXPECT_EQ(0, old->FindUniform("u_lookup")->m_usType);
}

TEST_F(MetalPrograms, AReflectionErrorIsLoggedAndRegistersNoUniform) {
	MTLStructType uniforms;
	uniforms.members.Add(Member("u_color", 0, MTLDataTypeFloat4));
	Register("vs_r", MTLFunctionTypeVertex, {"position"}, m_pDevice->AddStructType(uniforms), 16);
	// Registering a changed copy under the same name replaces the first description. The struct
	// with u_color stays in it, so the count of zero below comes from the error alone.
	SMTLFunctionDesc desc = *m_pDevice->FindFunction("vs_r");
	desc.reflectionError = String("argument buffers unsupported");
	m_pDevice->RegisterFunction(desc);
	Register("fs_r", MTLFunctionTypeFragment, {});
	CMETALProgram* p = Program(0, "vs_r", "fs_r");
	// A reflection error does not stop the program from being made.
	ASSERT_TRUE(p);
	EXPECT_EQ(0u, p->GetUniformCount());
	ASSERT_EQ(1u, m_Log.m_aLines.size());
	EXPECT_EQ(">>CMETALProgram::PreCompileReflectionData() ERROR:  argument buffers unsupported\nVS: 'vs_r' FS: 'fs_r'",
		m_Log.m_aLines[0]);
}

TEST_F(MetalPrograms, PipelineStatesAreCachedPerKeyFailuresIncluded) {
	Register("vs_p", MTLFunctionTypeVertex, {"position"});
	Register("fs_p", MTLFunctionTypeFragment, {});
	CMETALProgram* p = Program(0, "vs_p", "fs_p");
	SMetalVertexState vertices;
	// One packed float3 position: three floats of 4 bytes give the stride of 12.
	vertices.attributes[0] = SMetalVertexState::SAttribute {MTLVertexFormatFloat3, 0, 0};
	vertices.layouts[0] = SMetalVertexState::SLayout {12, 1, 1};
	// Format 1 in bits 28..31, depth (bit 24), blending type 1 and mask 0xF.
	const UI64 key = (UI64(1) << 28) | (UI64(1) << 24) | (UI64(1) << 44) | (UI64(1) << 48) | (UI64(0xF) << 52);
	MTLRenderPipelineState* state = p->GetPipelineState(key, vertices);
	ASSERT_TRUE(state);
	const MTLRenderPipelineDescriptor& d = state->GetDescriptor();
	EXPECT_EQ(MTLPixelFormatBGRA8Unorm, d.colorAttachments[0].pixelFormat);
	EXPECT_TRUE(d.colorAttachments[0].blendingEnabled);
	EXPECT_EQ(MTLBlendFactorSourceAlpha, d.colorAttachments[0].sourceRGBBlendFactor);
	EXPECT_EQ(MTLBlendFactorOneMinusSourceAlpha, d.colorAttachments[0].destinationAlphaBlendFactor);
	EXPECT_EQ(MTLPixelFormatDepth32Float, d.depthAttachmentPixelFormat);
	EXPECT_EQ(MTLPixelFormatInvalid, d.stencilAttachmentPixelFormat);
	EXPECT_EQ(12u, d.vertexDescriptor.layouts[0].stride);
	EXPECT_EQ(MTLVertexFormatFloat3, d.vertexDescriptor.attributes[0].format);
	EXPECT_EQ(MTLPixelFormatInvalid, d.colorAttachments[1].pixelFormat);
	// A second request with the same key returns the same state object, and the count stays at
	// one.
	EXPECT_EQ(state, p->GetPipelineState(key, vertices));
	EXPECT_EQ(1u, p->GetPipelineCount());

	// No colour format in bits 28..31: one attachment, of invalid format;
	// four samples from bits 26..27.
	MTLRenderPipelineState* none = p->GetPipelineState(UI64(3) << 26, vertices);
	ASSERT_TRUE(none);
	EXPECT_EQ(MTLPixelFormatInvalid, none->GetDescriptor().colorAttachments[0].pixelFormat);
	// The field holds the sample count minus one, so 3 means four samples.
	EXPECT_EQ(4u, none->GetDescriptor().sampleCount);
	// Type 10 adds with max on both.
	const MTLRenderPipelineDescriptor& max = p->GetPipelineState((key & ~(UI64(0xF) << 48)) | (UI64(10) << 48), vertices)->GetDescriptor();
	EXPECT_EQ(MTLBlendOperationMax, max.colorAttachments[0].rgbBlendOperation);
	EXPECT_EQ(MTLBlendFactorOne, max.colorAttachments[0].destinationRGBBlendFactor);

	// A failing pipeline: the star lines, a null state cached, never tried again.
	SMTLFunctionDesc broken = *m_pDevice->FindFunction("fs_p");
	broken.name = String("fs_broken");
	broken.pipelineError = String("fragment output mismatch");
	m_pDevice->RegisterFunction(broken);
	CMETALProgram* bad = Program(0, "vs_p", "fs_broken");
	TakeLines();
	EXPECT_EQ(nullptr, bad->GetPipelineState(key, vertices));
	EXPECT_EQ(nullptr, bad->GetPipelineState(key, vertices));
	EXPECT_EQ(1, CountStarting(TakeLines(), "newRenderPipelineStateWithDescriptor:error:"));
	// The cached null counts as an entry, which is what keeps the second request from reaching the
	// device.
	EXPECT_EQ(1u, bad->GetPipelineCount());
	// The log was not cleared in this test, so seven lines also show that the earlier pipelines
	// logged nothing and that the failure was reported once.
	ASSERT_EQ(7u, m_Log.m_aLines.size());
	EXPECT_EQ("* * * ****************************************** * * *", m_Log.m_aLines[0]);
	EXPECT_EQ(">>CMETALProgram ERROR: 'fragment output mismatch'", m_Log.m_aLines[1]);
	EXPECT_EQ(" vs: 'vs_p'", m_Log.m_aLines[4]);
	EXPECT_EQ(" fs: 'fs_broken'", m_Log.m_aLines[5]);
	EXPECT_EQ(m_Log.m_aLines[0], m_Log.m_aLines[6]);
}

TEST_F(MetalPrograms, BindingAProgramTakesItsUniformBlockFromTheRing) {
	MTLStructType uniforms;
	uniforms.members.Add(Member("u_color", 0, MTLDataTypeFloat4));
	const MTLStructType* pUniforms = m_pDevice->AddStructType(uniforms);
	// The size of 20 is deliberately uneven: the next block starts at 32, not at 20, so blocks are
	// padded in the ring.
	Register("vs_u", MTLFunctionTypeVertex, {"position"}, pUniforms, 20);
	Register("fs_u", MTLFunctionTypeFragment, {});
	CMETALProgram* both = Program(0, "vs_u", "fs_u");
	// Shares the vertex function but has no fragment function, hence no fragment buffer line for
	// it below.
	CMETALProgram* alone = Program(0, "vs_u", nullptr);
	SRenderTargetDesc desc;
	desc.m_iWidth = desc.m_iHeight = 8;
	TSmartPtr<METAL_RenderTarget> target = new METAL_RenderTarget;
	ASSERT_TRUE(target->Init(desc));
	m_pInjector->BeginFrame(Color4());
	m_pInjector->SetPass(target->GetRenderPassDescriptor(), true);
	TakeLines();
	m_Factory.BindProgram(both, 1);
	m_Factory.BindProgram(alone, 0);
	m_Factory.BindProgram(alone, -1);
	const std::string ring = m_pInjector->GetUniformRing().spBuffer->GetName();
	// Three bindings leave three lines. The first sets the ring buffer for both stages at offset
	// 0; the second finds that buffer already at vertex index 1 and moves the offset to 32; the
	// third, with -1, adds nothing.
	EXPECT_EQ((std::vector<std::string> {"setVertexBuffer:offset:atIndex: " + ring + " 0 1",
				  "setFragmentBuffer:offset:atIndex: " + ring + " 0 0", "setVertexBufferOffset:atIndex: 32 1"}),
		TakeLines());
	// The address the CPU writes to must match the offset given to the encoder, or the shader
	// would read another block. The -1 binding left it at 32.
	EXPECT_EQ(CMetalRenderInjector::RingAddress(m_pInjector->GetUniformRing(), 32), alone->m_pUniformBlock);
	EXPECT_EQ(alone->m_pUniformBlock + 16, alone->GetUniformStorage(16));
	m_pInjector->EndFrame(nullptr);
}
