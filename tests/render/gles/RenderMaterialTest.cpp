// Render materials in scene-graph streams read by the scene's resource
// manager on the GL device (texture chunks become GL textures): the fields
// each content version carries, byte-identical round trips, the limits of a
// stream and every cut of one, and how a material sets up a render call.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/render/RenderCall.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderMaterial.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/gles/TextureGLES.h"
#include "engine/render/shader/Shader.h"
#include "engine/scene/ResourceManager.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/gles/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

using namespace vorn;
using namespace vorn::test;

namespace {

namespace fs = std::filesystem;

// Little-endian bytes of a material form, written by hand.
struct SBytes {
	std::vector<byte> b;
	// Keeps the low 16 bits, low byte first: 0x1234 becomes 34 12. Returning the object lets the
	// calls be chained in stream order.
	SBytes& U16(UI32 v) {
		b.push_back(byte(v));
		b.push_back(byte(v >> 8));
		return *this;
	}
	SBytes& U32(UI32 v) {
		for (int i = 0; i < 4; ++i)
			b.push_back(byte(v >> (8 * i)));
		return *this;
	}
	SBytes& F32(float f) {
		// Copies the bit pattern instead of converting the value: 0.25 is 0x3E800000 and is
		// written 00 00 80 3E.
		UI32 v;
		std::memcpy(&v, &f, 4);
		return U32(v);
	}
};

// One material at content version v: no texture, the flags given, n extra
// null textures when flag 0x10, m bone indices from 0x10045 on.
std::vector<byte> MaterialForm(UI32 v, UI32 flags, UI32 n, UI32 m) {
	SBytes s;
	// These 44 bytes are present at every version; the two leading zeros stand for the absent
	// texture.
	s.U32(0).U32(0).U16(0).U16(flags).U32(0x80FF0000u).U32(1).U32(2).U32(3).F32(0.25f).U32(0).U32(1).U32(2);
	// The comparisons are strict: 0x1002F is the last version without this float and 0x10030 the
	// first with it.
	if (v > 0x1002F)
		s.F32(1.0f);
	s.F32(2.0f).F32(3.0f).F32(4.0f).F32(5.0f);
	if (v > 0x10037)
		s.U32(0);
	// Depends on the flag and not on the version. Each null texture takes 8 bytes, so n = 2 adds
	// 20 with the count.
	if (flags & 0x10) {
		s.U32(n);
		for (UI32 i = 0; i < n; ++i)
			s.U32(0).U32(0);
	}
	// Four words, the last of them the number of indices, and then the indices themselves.
	if (v > 0x10044) {
		s.U32(1).U32(0).U32(1).U32(m);
		for (UI32 i = 0; i < m; ++i)
			s.U32(i);
	}
	if (v > 0x10045)
		s.F32(0.5f).F32(0.75f);
	if (v > 0x10048)
		s.U32(7);
	// At version 0x10049 with flag 0x10, n = 2 and m = 3 the form is 128 bytes long.
	return s.b;
}

class RenderMaterialTest : public ::testing::Test {
protected:
	void SetUp() override {
		VORN_REQUIRE_GL();
		m_Root = m_Roots.Bundle();
		fs::create_directories(m_Root / "ui");
		std::vector<unsigned char> rgba(4 * 4 * 4, 0xC0);
		// The pictures have to be on disk before a test asks the texture manager for them by name.
		for (const char* name : {"ui/a.png", "ui/b.png", "ui/c.png"})
			WritePNG((m_Root / name).string(), rgba, 4, 4);
		m_pScreen = std::make_unique<SGLTestScreen>(16, 16, m_Root.c_str());
		m_pDevice = m_pScreen->m_pDevice.get();
		m_pResources = std::make_unique<CResourceManager>();
	}

	void TearDown() override {
		// The resources go first because their textures are GL objects and need the screen's
		// context; the directory goes last.
		m_pResources.reset();
		m_pScreen.reset();
		fs::remove_all(m_Root);
	}

	CObjectFactory& Factory() { return m_pResources->GetObjectFactory(); }

	// The array as a whole scene-graph stream at content version v.
	std::vector<byte> Write(const CRenderMaterialArray& array, UI32 v) {
		CMemoryStream stream;
		CStreamWriter writer;
		// The writer gets the factory that also writes the object. Wrap does without, as it only
		// copies raw bytes.
		writer.SetContext(&Factory());
		writer.Begin(&stream, CResourceManager::SCENE_MAGIC, v);
		EXPECT_TRUE(Factory().WriteObject(&array, writer));
		writer.Detach();
		return std::vector<byte>(stream.GetData(), stream.GetData() + stream.GetSize());
	}

	// A stream whose root chunk is an "RMAR" chunk with the body given.
	std::vector<byte> Wrap(const std::vector<byte>& body, UI32 v) {
		CMemoryStream stream;
		CStreamWriter writer;
		writer.Begin(&stream, CResourceManager::SCENE_MAGIC, v);
		// The chunk header is made by hand, so that a body the engine would never write can still
		// be put in a stream.
		SBytes chunk;
		chunk.U32(FourCC("RMAR")).U32(UI32(body.size()));
		writer.Write(chunk.b.data(), UI32(chunk.b.size()));
		writer.Write(body.data(), UI32(body.size()));
		writer.Detach();
		return std::vector<byte>(stream.GetData(), stream.GetData() + stream.GetSize());
	}

	TSmartPtr<CRenderMaterialArray> Read(const std::vector<byte>& bytes) {
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		TSmartPtr<CSerializable> spObject(Factory().ReadFromStream(&stream));
		// A root of another class counts as a failure too, and the check has to come before the
		// cast. spObject still owns the object, so it is released on the way out.
		if (!spObject || !IsKindOf(spObject, &CRenderMaterialArray::s_ClassDesc))
			return nullptr;
		return TSmartPtr<CRenderMaterialArray>(static_cast<CRenderMaterialArray*>(spObject.Get()));
	}

	TSmartPtr<CTexture> Texture(const char* name) {
		return m_pResources->GetTextureManager()->CreateTexture(String(name), 0);
	}

	CTempRoots m_Roots;
	fs::path m_Root;
	std::unique_ptr<SGLTestScreen> m_pScreen;
	CRenderGL3* m_pDevice = nullptr;
	std::unique_ptr<CResourceManager> m_pResources;
};

} // namespace

TEST_F(RenderMaterialTest, EachContentVersionCarriesItsFieldsAndRoundTripsByteForByte) {
	CRenderMaterialArray array;
	array.Allocate(2);
	CRenderMaterial& m = array.GetMaterial(0);
	// Without RMF_EXTRA_TEXTURES the slots after the first would not be carried.
	m.m_usFlags = RMF_EXTRA_TEXTURES | RMF_BLEND;
	m.m_aspTextures[0] = Texture("ui/a.png");
	// Slots 1, 3 and 4 stay empty so that the test can tell whether each texture comes back in its
	// own slot.
	m.m_aspTextures[2] = Texture("ui/b.png");
	m.m_aspTextures[5] = Texture("ui/c.png");
	m.m_afFloats[0] = 9.5f;
	m.m_Bones.m_aIndices.Add(4);
	m.m_Bones.m_aIndices.Add(9);
	m.m_afShaderParams[0] = 0.125f;
	m.m_uiRenderPriority = 3;
	EXPECT_EQ(array.GetElementSize(), CRenderMaterialArray::RECORD_SIZE);

	// The two versions on either side of a field's first appearance.
	const std::vector<byte> before = Write(array, 0x1002F), after = Write(array, 0x10030);
	EXPECT_EQ(after.size(), before.size() + 2 * 4); // the first float, in each material
	// In turn: without the first float, with it, with the bones, and with the render priority.
	for (UI32 v : {0x1002Fu, 0x10030u, 0x10045u, 0x10049u}) {
		const std::vector<byte> bytes = Write(array, v);
		TSmartPtr<CRenderMaterialArray> spRead = Read(bytes);
		ASSERT_NE(spRead.Get(), nullptr) << std::hex << v;
		ASSERT_EQ(spRead->GetCount(), 2u);
		// Writing again what was read has to give the same bytes, so nothing that this version
		// carries is lost.
		EXPECT_EQ(Write(*spRead, v), bytes) << std::hex << v;
		const CRenderMaterial& r = spRead->GetMaterial(0);
		// A field that the version does not carry reads as zero, whatever the material held when
		// it was written.
		EXPECT_EQ(r.m_afFloats[0], v > 0x1002F ? 9.5f : 0.0f);
		EXPECT_EQ(r.m_Bones.m_aIndices.GetCount(), v > 0x10044 ? 2u : 0u);
		EXPECT_EQ(r.m_uiRenderPriority, v > 0x10048 ? 3u : 0u);
		// Textures 2 and 5 came back as GL textures, 1, 3 and 4 as nothing.
		for (int i = 0; i < 8; ++i) {
			const bool set = i == 0 || i == 2 || i == 5;
			EXPECT_EQ(r.m_aspTextures[i].Get() != nullptr, set) << i;
			if (set) {
				EXPECT_TRUE(IsKindOf(r.m_aspTextures[i].Get(), &CTextureGLES::s_ClassDesc));
				// Compares through IsSameTexture, so the reader may return another object than the
				// one written.
				EXPECT_TRUE(r.m_aspTextures[i]->IsSameTexture(m.m_aspTextures[i]));
			}
		}
	}
}

TEST_F(RenderMaterialTest, StreamsOutsideTheLimitsOrCutAnywhereFail) {
	const UI32 v = 0x10049;
	const std::vector<byte> form = MaterialForm(v, 0x10, 2, 3);
	// The element size is only a number in the header, independent of the form's real length: 52
	// and 2048 are both accepted with the same 128-byte form.
	auto body = [&](UI32 count, UI32 elementSize, const std::vector<byte>& material) {
		SBytes s;
		s.U32(count).U32(elementSize);
		for (UI32 i = 0; i < count; ++i)
			s.b.insert(s.b.end(), material.begin(), material.end());
		return s.b;
	};
	const struct {
		UI32 count, elementSize;
		// Sizes 52 and 2048 are the outermost accepted, with 51 and 2049 just beyond them. No
		// elements, or 513, are refused.
		bool ok;
	} limits[] = {{1, 51, false}, {1, 52, true}, {1, 2048, true}, {1, 2049, false}, {0, 200, false}, {513, 200, false}};
	for (const auto& c : limits)
		EXPECT_EQ(Read(Wrap(body(c.count, c.elementSize, form), v)).Get() != nullptr, c.ok)
			<< c.count << " " << c.elementSize;
	// Eight extra textures or 257 bone indices do not fit a material.
	EXPECT_NE(Read(Wrap(body(1, 200, MaterialForm(v, 0x10, 7, 256)), v)).Get(), nullptr);
	// Seven extra textures and the first one fill the eight slots; an eighth has nowhere to go.
	EXPECT_EQ(Read(Wrap(body(1, 200, MaterialForm(v, 0x10, 8, 0)), v)).Get(), nullptr);
	EXPECT_EQ(Read(Wrap(body(1, 200, MaterialForm(v, 0x10, 0, 257)), v)).Get(), nullptr);

	// Every cut of a whole stream (two materials, textures among them) fails
	// and leaks nothing.
	CRenderMaterialArray array;
	array.Allocate(2);
	array.GetMaterial(0).m_aspTextures[0] = Texture("ui/a.png");
	// Only the second material has extra textures and a bone, so the cuts pass through a short
	// form and a long one.
	array.GetMaterial(1).m_usFlags = RMF_EXTRA_TEXTURES;
	array.GetMaterial(1).m_aspTextures[3] = Texture("ui/b.png");
	array.GetMaterial(1).m_Bones.m_aIndices.Add(1);
	for (UI32 version : {0x1002Fu, v}) {
		const std::vector<byte> whole = Write(array, version);
		// The whole stream has to read first, or the failures below would prove nothing.
		ASSERT_NE(Read(whole).Get(), nullptr);
		// From the empty stream up to one byte short of the whole.
		for (size_t cut = 0; cut < whole.size(); ++cut)
			EXPECT_EQ(Read(std::vector<byte>(whole.begin(), whole.begin() + cut)).Get(), nullptr)
				<< std::hex << version << std::dec << " cut at " << cut << " of " << whole.size();
	}
}

TEST_F(RenderMaterialTest, AMaterialSetsUpARenderCall) {
	CShader shader;
	// Each code names the source of one input. Of those used here, 0 gives nothing, 1 the
	// context's texture, 2 the material's first, and 3, 4, 5 and 10 the slot three below the code:
	// 10 takes slot 7.
	const UI32 codes[8] = {2, 3, 5, 10, 1, 0, 1, 4};
	for (UI32 i = 0; i < 8; ++i)
		shader.SetTextureInput(i, codes[i]);
	// SetupCall then takes the texture inputs from this shader.
	m_pDevice->SetOverrideShader(&shader);
	CRenderMaterialArray array;
	array.Allocate(1);
	CRenderMaterial& m = array.GetMaterial(0);
	const char* names[3] = {"ui/a.png", "ui/b.png", "ui/c.png"};
	for (int i = 0; i < 8; ++i)
		m.m_aspTextures[i] = Texture(names[i % 3]);
	m.m_usFlags = 0x42;
	m.m_uiColor = 0x80FF0000u; // red 0, green 0, blue 255, alpha 128
	m.m_uiBlendType = 3;
	// An index into the pass state's textures, where slot 4 is filled below.
	m.m_usContextTexture = 4;
	m.m_uiRenderPriority = 6;
	m.m_iColorMode = 1;
	m.m_uiFlags2 = 0x3;
	SSGRenderContext context;
	TSmartPtr<CTexture> spInstance = Texture("ui/c.png");
	context.m_PassState.m_apTextures[4] = spInstance;
	SRenderCall call;
	call.m_apTextures[5] = spInstance; // cleared with 1..7; input code 0 leaves it so
	ASSERT_EQ(array.SetupCall(call, m, &context), 1);
	EXPECT_NEAR(call.m_colColor.a, 128.0f / 255.0f, 1e-6);
	EXPECT_EQ(call.m_colColor.r, 0.0f);
	EXPECT_EQ(call.m_colColor.g, 0.0f);
	EXPECT_EQ(call.m_colColor.b, 1.0f);
	// 0x42 gives only the blend flag, since the table below shows that 0x2 adds none. Value 3 in
	// m_uiFlags2 selects variant A, while 1 selects B further down.
	EXPECT_EQ(call.m_uiFlags, UI32(RCF_BLEND | RCF_VARIANT_A));
	EXPECT_EQ(call.m_uiBlendType, 3u);
	EXPECT_EQ(call.m_uiRenderPriority, 6u);
	EXPECT_EQ(call.m_iColorMode, 1);
	CTexture* expected[8] = {m.m_aspTextures[0], m.m_aspTextures[0], m.m_aspTextures[2], m.m_aspTextures[7],
		spInstance, nullptr, spInstance, m.m_aspTextures[1]};
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(call.m_apTextures[i], expected[i]) << i;
	// The call points into the array and holds no copies, so the array has to outlive it.
	EXPECT_EQ(call.m_pMaterial, &m);
	EXPECT_EQ(call.m_pMaterialBones, &m.m_Bones);

	const struct {
		UI16 material;
		UI32 call;
	} flags[] = {{0x100, RCF_LIT}, {0x800, RCF_LATE}, {0x1000, RCF_NO_CULLING}, {0x2000, RCF_NO_DEPTH_TEST},
		{0x4000, RCF_NO_DEPTH_WRITE}, {0x20, RCF_ALPHA_TEST}, {0x2, 0}};
	// One material bit at a time, so each row shows what that bit alone turns on.
	for (const auto& f : flags) {
		m.m_usFlags = f.material;
		m.m_uiFlags2 = 0x1;
		// Starts with every bit set: the result matches only if SetupCall replaces the flags
		// instead of adding to them.
		call.m_uiFlags = 0xFFFFFFFFu;
		// A null context is accepted, even though the shader has inputs that ask for the context's
		// texture.
		ASSERT_EQ(array.SetupCall(call, m, nullptr), 1);
		EXPECT_EQ(call.m_uiFlags, f.call | RCF_VARIANT_B) << std::hex << f.material;
	}
	// The shader lives on this test's stack, so the device must not keep it past the end.
	m_pDevice->SetOverrideShader(nullptr);
}

TEST_F(RenderMaterialTest, CopyingTakesEverythingButNeverItself) {
	CRenderMaterial a, b;
	a.m_aspTextures[3] = Texture("ui/a.png");
	a.m_Bones.m_aIndices.Add(12);
	a.m_uiShaderId = 9;
	a.m_auiIds[1] = 44;
	// Copying from itself or from null is refused with 0.
	EXPECT_EQ(a.CopyFrom(&a), 0);
	EXPECT_EQ(a.CopyFrom(nullptr), 0);
	EXPECT_EQ(b.CopyFrom(&a), 1);
	// The copy shares the texture itself: both materials hold the same pointer.
	EXPECT_EQ(b.m_aspTextures[3].Get(), a.m_aspTextures[3].Get());
	// ASSERT, because the next line reads the first element.
	ASSERT_EQ(b.m_Bones.m_aIndices.GetCount(), 1u);
	EXPECT_EQ(b.m_Bones.m_aIndices[0], 12u);
	EXPECT_EQ(b.m_uiShaderId, 9u);
	EXPECT_EQ(b.m_auiIds[1], 44u);
}
