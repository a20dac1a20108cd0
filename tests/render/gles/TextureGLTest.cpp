// Textures on Mesa: GL textures made from images (formats, faces, mip
// levels, sampling, failed uploads, drawing), and the engine texture manager
// over files of a test bundle (search, codecs, the ETC1 variant, fix-ups for
// the device, padding, deferred uploads, the cache and its lifetimes).
#include "engine/core/io/FileDevice.h"
#include "engine/render/TextureManagerVORN.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/gles/GLState.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/gles/TextureGLES.h"
#include "engine/render/image/PixelConvert.h"
#include "engine/render/shader/BuiltinShaders.h"
#include "engine/render/shader/ShaderFactory.h"
#include "tests/render/TestPictures.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/gles/GLTestContext.h"

#include <GLES2/gl2ext.h>
#include <GLES3/gl31.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace vorn;
using namespace vorn::test;

namespace {

namespace fs = std::filesystem;

// An image whose every face is filled with one byte pattern per face.
TSmartPtr<CImage> MakeImage(UI32 w, UI32 h, EPixelFormat format, UI32 faces = 1) {
	TSmartPtr<CImage> spImage(new CImage(String("test")));
	spImage->Create(w, h, format, faces);
	// Face 0 is filled with 0x40, face 1 with 0x50 and so on up to 0x90 for a sixth face, so the
	// contents of two faces never match.
	for (UI32 f = 0; f < faces; ++f)
		std::memset(spImage->GetData(f), int(0x40 + f * 0x10), size_t(spImage->GetDataSize(f)));
	// The mark lets the manager send these pixels to GL. A refused upload takes it away again,
	// which the refusal test below relies on.
	spImage->SetUploadable();
	return spImage;
}

// Reads one property of one mip level straight from GL. The target is the binding point and the
// face is the image inside it, which differ for cube maps and are the same for 2D textures. If GL
// rejects the query it leaves the value alone, so the caller gets -1.
GLint TexLevel(GLenum target, GLuint name, GLenum face, GLint level, GLenum what) {
	GLint value = -1;
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(target, name);
	glGetTexLevelParameteriv(face, level, what, &value);
	glBindTexture(target, 0);
	GLES_ResetCache(); // the cache never saw these binds
	return value;
}

// Reads state that belongs to the whole texture, such as wrapping and filtering, so no face or
// level is needed. A rejected query gives -1 here too, which is not one of the values the tests
// compare with.
GLint TexParam(GLenum target, GLuint name, GLenum what) {
	GLint value = -1;
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(target, name);
	glGetTexParameteriv(target, what, &value);
	glBindTexture(target, 0);
	GLES_ResetCache();
	return value;
}

// A 64 x 64 screen with the OpenGL ES 3 device and the engine texture
// manager; the bundle is the shader content unless the test gives a root.
class TextureGLTest : public ::testing::Test {
protected:
	// The screen is not built here, so that each test can choose its own bundle and caps. A test
	// of this fixture has to call Start before it touches the device or the manager.
	void SetUp() override { VORN_REQUIRE_GL(); }

	// The screen comes first because the manager's textures need its GL context. The platform and
	// device pointers are borrowed from the screen and dangle once TearDown resets it.
	void Start(const char* bundleRoot = nullptr, UI32 caps = 0xDA) {
		m_pScreen = std::make_unique<SGLTestScreen>(64, 64, bundleRoot);
		m_pPlatform = m_pScreen->m_pPlatform.get();
		m_pDevice = m_pScreen->m_pDevice.get();
		m_spManager = new CTextureManagerVORN(caps);
	}

	// The manager is let go while the GL context still exists, since releasing textures makes GL
	// calls. Textures held in a test's local variables are already gone when this runs.
	void TearDown() override {
		m_spManager = nullptr;
		m_pScreen.reset();
	}

	// Takes an image straight to a texture, without a file search or a cache entry. A temporary
	// from MakeImage may be passed, because it lives until the whole call expression ends.
	TSmartPtr<CTexture> FromImage(CImage* pImage, UI32 flags = 0) {
		return m_spManager->CreateTextureFromImage(pImage, String("image"), nullptr, flags);
	}

	// The cast is unchecked and holds because the textures passed in were made by the manager
	// under test. The result is borrowed from the texture, and a null texture gives null.
	static CTextureDataGLES* Data(CTexture* pTexture) {
		return pTexture ? static_cast<CTextureGLES*>(pTexture)->GetData() : nullptr;
	}

	// Declared before the manager, so that plain member destruction also ends the manager before
	// the screen.
	std::unique_ptr<SGLTestScreen> m_pScreen;
	CGLTestPlatform* m_pPlatform = nullptr;
	CRenderGL3* m_pDevice = nullptr;
	TSmartPtr<CTextureManagerVORN> m_spManager;
};

// The manager's tests read files from a bundle of their own.
class TextureManagerGLTest : public TextureGLTest {
protected:
	// Replaces the base version and calls Start itself, so the manager's tests don't have to. The
	// root is emptied first, so files left by an earlier run can't satisfy a lookup, and it exists
	// before the screen is given its path.
	void SetUp() override {
		VORN_REQUIRE_GL();
		m_Root = m_Roots.Bundle();
		fs::remove_all(m_Root);
		fs::create_directories(m_Root);
		Start(m_Root.c_str());
	}

	// The base goes first, so the manager and the screen are finished with the bundle before its
	// directory is deleted.
	void TearDown() override {
		TextureGLTest::TearDown();
		fs::remove_all(m_Root);
	}

	// Swaps the manager for one with other caps on the same screen. Cached data and search paths
	// start afresh, while the platform's list of missing resources carries on. Data loaded through
	// the old manager should be released before this call.
	void Restart(UI32 caps) {
		m_spManager = new CTextureManagerVORN(caps);
	}

	// The stream is a temporary, so the file is flushed and closed at the end of the statement and
	// can be loaded right after.
	void WriteBytes(const std::string& name, const std::vector<byte>& bytes) {
		fs::create_directories((m_Root / name).parent_path());
		std::ofstream(m_Root / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
	}

	void WritePicture(const std::string& name, int w, int h) {
		fs::create_directories((m_Root / name).parent_path());
		std::vector<unsigned char> rgba(size_t(w) * h * 4, 0xFF);
		// Red counts the pixels and wraps at 256, so pixel 255 has red 255 and pixel 256 has red
		// 0. The other channels stay at 0xFF, which keeps the picture opaque.
		for (size_t i = 0; i < rgba.size(); i += 4)
			rgba[i] = byte(i / 4);
		// A failed assertion leaves this helper but not the test that called it, so the test goes
		// on with a failure already recorded.
		ASSERT_TRUE(WritePNG((m_Root / name).string(), rgba, w, h));
	}

	// A version 3 PVR file of one level in a predefined format, as tools write them.
	void WritePVR(const std::string& name, UI32 pvrFormat, EPixelFormat format, UI32 w, UI32 h) {
		std::vector<byte> bytes(52, 0);
		// Thirteen 32-bit words fill the 52 header bytes exactly. Height stands before width, the
		// reverse of this function's parameters.
		const UI32 header[13] = {0x03525650u, 0, pvrFormat, 0, 0, 0, h, w, 1, 1, 1, 1, 0};
		std::memcpy(bytes.data(), header, 52);
		// The resize fills just the added bytes, so the header survives. A 4 x 4 ETC1 level takes
		// 8 bytes and makes a file of 60, an 8 x 8 one takes 32 and makes 84.
		bytes.resize(52 + size_t(pixelformat::GetDataSize(format, w, h)), 0x5A);
		WriteBytes(name, bytes);
	}

	size_t Reports() const { return m_pPlatform->GetMissingResources().GetCount(); }

	CTempRoots m_Roots;
	fs::path m_Root;
};

} // namespace

// ---- GL textures --------------------------------------------------------------------

TEST_F(TextureGLTest, SRGBImagesTakeTheirSRGBFormAndFormatsGLRefusesKeepTheirImage) {
	Start();
	TSmartPtr<CImage> spSRGB = MakeImage(4, 4, RGBA_8888);
	// Has to be set before the texture is created, because the upload happens inside that call and
	// picks the GL format from it.
	spSRGB->m_iColorSpace = 1;
	TSmartPtr<CTexture> spColour = FromImage(spSRGB);
	ASSERT_NE(Data(spColour)->m_uiTexture, CTextureDataGLES::NONE);
	EXPECT_EQ(TexLevel(GL_TEXTURE_2D, Data(spColour)->m_uiTexture, GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT),
		GL_SRGB8_ALPHA8);
	EXPECT_EQ(Data(spColour)->m_spImage.Get(), nullptr); // pixels freed after the upload

	// No sRGB form of DXT1 (no call made), and a PVRTC image Mesa cannot take
	// (an error after the first level): both keep their image and bind nothing.
	TSmartPtr<CImage> spDXT = MakeImage(8, 8, DXT1);
	spDXT->m_iColorSpace = 1;
	// The array holds a reference to both images, so the raw pointers in the loop stay valid and
	// can be compared with the image the texture data kept.
	const TSmartPtr<CImage> aspRefused[2] = {spDXT, MakeImage(8, 8, PVRTC4)};
	for (CImage* pImage : {aspRefused[0].Get(), aspRefused[1].Get()}) {
		TSmartPtr<CTexture> spTexture = FromImage(pImage);
		CTextureDataGLES* pData = Data(spTexture);
		ASSERT_NE(pData, nullptr);
		EXPECT_EQ(pData->m_uiTexture, CTextureDataGLES::NONE);
		EXPECT_EQ(pData->m_spImage.Get(), pImage);
		EXPECT_FALSE(pImage->IsUploadable()); // not tried again at every bind
		// A good texture goes onto unit 3 first. If binding the refused one cleared the unit or
		// bound something else, the query below would not return the good texture's name.
		m_pDevice->BindTexture(3, spColour);
		m_pDevice->BindTexture(3, spTexture);
		// Brings the recorded bindings to GL before they are queried directly.
		GLES_ApplyTextures();
		GLint bound = 0;
		// The binding query answers for the active unit, so unit 3 is selected by hand. That goes
		// past the state cache, hence the reset at the end of the pass.
		glActiveTexture(GL_TEXTURE3);
		glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
		EXPECT_EQ(GLuint(bound), Data(spColour)->m_uiTexture);
		EXPECT_FALSE(spTexture->IsReady());
		GLES_ResetCache();
	}
	// Formats GL has no good form for are converted before the upload.
	for (EPixelFormat format : {RGB_555, L_8, LA_88}) {
		TSmartPtr<CTexture> spConverted = FromImage(MakeImage(4, 4, format));
		ASSERT_NE(Data(spConverted)->m_uiTexture, CTextureDataGLES::NONE) << std::hex << format;
		// RGB_555 stays at 16 bits as RGB_565, while the one- and two-channel formats widen to
		// RGBA_8888.
		EXPECT_EQ(Data(spConverted)->m_eUploadedFormat, format == RGB_555 ? RGB_565 : RGBA_8888) << std::hex << format;
	}
	// The block-size order of the ASTC codes is GL's.
	EXPECT_EQ(GLES_GetPixelFormat(ASTC_6x6, false).uiInternalFormat, GLuint(GL_COMPRESSED_RGBA_ASTC_6x6_KHR));
	EXPECT_EQ(GLES_GetPixelFormat(ASTC_12x12, true).uiInternalFormat, GLuint(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR));
	// A code without a GL form gives internal format 0, not the value of some neighbouring entry.
	EXPECT_EQ(GLES_GetPixelFormat(EPixelFormat(0x05FFFFFF), false).uiInternalFormat, 0u);
}

TEST_F(TextureGLTest, SixFacesMakeAClampedCubeMapAndFewerA2DTexture) {
	Start();
	TSmartPtr<CTexture> spCube = FromImage(MakeImage(4, 4, RGBA_8888, 6));
	CTextureDataGLES* pCube = Data(spCube);
	ASSERT_NE(pCube->m_uiTexture, CTextureDataGLES::NONE);
	EXPECT_EQ(pCube->m_uiTarget, GLuint(GL_TEXTURE_CUBE_MAP));
	// No clamp flag was passed, so the clamping on all three axes comes from the texture being a
	// cube map.
	for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
		EXPECT_EQ(TexParam(GL_TEXTURE_CUBE_MAP, pCube->m_uiTexture, wrap), GL_CLAMP_TO_EDGE);
	// Three faces are not enough for a cube, so the result is an ordinary 2D texture with the size
	// of a single face.
	TSmartPtr<CTexture> spFlat = FromImage(MakeImage(4, 4, RGBA_8888, 3));
	EXPECT_EQ(Data(spFlat)->m_uiTarget, GLuint(GL_TEXTURE_2D));
	EXPECT_EQ(TexLevel(GL_TEXTURE_2D, Data(spFlat)->m_uiTexture, GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 4);
}

TEST_F(TextureGLTest, MipImagesFillTheLevelsAfterTheFirst) {
	Start();
	TSmartPtr<CImage> spImage = MakeImage(8, 8, RGBA_8888);
	for (UI32 side : {4u, 2u}) {
		TSmartPtr<CImage> spMip = MakeImage(side, side, RGBA_8888);
		// Overwrites MakeImage's fill, which would be the same for both mips. Side 4 gets bytes of
		// 64 and side 2 gets bytes of 32.
		std::memset(spMip->GetData(0u), int(side * 16), size_t(spMip->GetDataSize(0u)));
		spImage->AddMipImage(0, spMip);
	}
	TSmartPtr<CTexture> spTexture = FromImage(spImage, TEXTURE_LINEAR);
	const GLuint name = Data(spTexture)->m_uiTexture;
	ASSERT_NE(name, CTextureDataGLES::NONE);
	// The engine counts the levels after the first, here the 4 x 4 and 2 x 2 images. GL counts the
	// 8 x 8 base as well and so reports 3. No 1 x 1 level is made up to complete the chain.
	EXPECT_EQ(spTexture->GetMipCount(), 2);
	EXPECT_EQ(TexParam(GL_TEXTURE_2D, name, GL_TEXTURE_IMMUTABLE_LEVELS), 3);
	// With mip levels present the linear flag also blends between levels; the flags test below
	// shows plain GL_LINEAR for an image without them.
	EXPECT_EQ(TexParam(GL_TEXTURE_2D, name, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
	// Each level read back through a framebuffer holds its own image's bytes.
	GLuint framebuffer = 0;
	glGenFramebuffers(1, &framebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	for (GLint level : {1, 2}) {
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, level);
		ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
		const byte expected = byte((level == 1 ? 4 : 2) * 16);
		// The multiplication repeats the byte in all four channels, so level 1 must read
		// 0x40404040 and level 2 0x20202020, whatever the channel order.
		EXPECT_EQ(ReadPixel(0, 0), 0x01010101u * expected) << "level " << level;
	}
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glDeleteFramebuffers(1, &framebuffer);
	GLES_ResetCache();
}

TEST_F(TextureGLTest, FlagsChooseWrappingAndFiltering) {
	Start();
	// Clamping is asked for on U alone, so T has to keep repeating. That shows the two axes are
	// set independently.
	TSmartPtr<CTexture> spTexture = FromImage(MakeImage(4, 4, RGBA_8888), TEXTURE_CLAMP_U | TEXTURE_LINEAR);
	const GLuint name = Data(spTexture)->m_uiTexture;
	EXPECT_EQ(TexParam(GL_TEXTURE_2D, name, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
	EXPECT_EQ(TexParam(GL_TEXTURE_2D, name, GL_TEXTURE_WRAP_T), GL_REPEAT);
	EXPECT_EQ(TexParam(GL_TEXTURE_2D, name, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
	EXPECT_EQ(TexParam(GL_TEXTURE_2D, name, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(TextureGLTest, ADXT1TextureDrawsAsTheBlockDecoderDecodesIt) {
	Start();
	const UI32 side = 64;
	TSmartPtr<CImage> spImage(new CImage(side, side, RGBA_8888, String("card")));
	// Red rises along x and green along y, from 0 to 252 in steps of 4. Blue switches between 20
	// and 230 in cells of 8 pixels, so each 4 x 4 DXT block lies inside one cell.
	byte* p = spImage->GetData(0u);
	for (UI32 y = 0; y < side; ++y)
		for (UI32 x = 0; x < side; ++x) {
			byte* q = p + (y * side + x) * 4;
			q[0] = byte(x * 4);
			q[1] = byte(y * 4);
			q[2] = byte(((x / 8 + y / 8) & 1) ? 230 : 20);
			q[3] = 255;
		}
	ASSERT_TRUE(spImage->Convert(DXT1, false));
	std::vector<byte> decoded(size_t(side) * side * 4);
	// The expected picture is decoded from the very blocks GL will receive. The loss from
	// compressing is then the same on both sides, and the comparison measures the decoding and
	// drawing alone.
	ASSERT_TRUE(pixelformat::DecodeDXT(decoded.data(), spImage->GetData(0u), DXT1, side, side, nullptr));
	spImage->SetUploadable();
	TSmartPtr<CTexture> spTexture = FromImage(spImage);
	ASSERT_NE(Data(spTexture)->m_uiTexture, CTextureDataGLES::NONE);

	// A quad over the screen, texel centres on pixel centres; image row 0 at the bottom.
	struct SVertex {
		// The layout has to match the vertex format given to Create, because the locked buffer is
		// written through this struct. The size assertion guards that before the write.
		float x, y, u, v;
	};
	SVertexBuffer vb;
	vb.Create(0x2003, 4, PRIM_TRIANGLE_STRIP, 0);
	ASSERT_EQ(vb.m_uiVertexSize, sizeof(SVertex));
	auto* v = static_cast<SVertex*>(vb.Lock(0, 4));
	v[0] = {-1, -1, 0, 0};
	v[1] = {1, -1, 1, 0};
	v[2] = {-1, 1, 0, 1};
	v[3] = {1, 1, 1, 1};
	vb.Unlock(4);
	SRenderCall call;
	call.m_pVertexBuffer = &vb;
	call.m_iColorMode = 2;
	// Without culling and depth testing, neither the strip's winding nor earlier depth values can
	// hide the quad.
	call.m_uiFlags = RCF_NO_CULLING | RCF_NO_DEPTH_TEST;
	call.m_apTextures[0] = spTexture;
	call.m_pShader = CShaderFactory::GetShaderByID(SHADER_DEFAULT);
	// With both matrices at identity the vertex positions are clip coordinates already, so -1 to 1
	// covers the 64 x 64 screen and each texel lands on one pixel.
	m_pDevice->SetProjectionMatrix(TMatrix44<>::Identity());
	m_pDevice->SetViewMatrix(TMatrix44<>::Identity());
	m_pDevice->SubmitCall(call, 0, 4, PRIM_TRIANGLE_STRIP, 1);
	// Row 0 of the frame is the bottom of the screen, where the quad has v = 0, so the frame and
	// the decoded picture compare index by index without a flip.
	const std::vector<unsigned char> frame = ReadPixels(0, 0, int(side), int(side));
	WritePNG(OutputPath("dxt1_quad.png"), frame, int(side), int(side));
	int worst = 0;
	for (size_t i = 0; i < frame.size(); ++i)
		worst = std::max(worst, std::abs(int(frame[i]) - int(decoded[i])));
	// One step per channel is allowed, because S3TC decoders may round a block's interpolated
	// colours differently.
	EXPECT_LE(worst, 1);
	if (worst > 1)
		WritePNG(OutputPath("dxt1_quad_expected.png"), decoded, int(side), int(side));
	// Makes sure GL holds the compressed blocks themselves. A texture expanded before the upload
	// could pass the picture comparison too.
	EXPECT_EQ(TexLevel(GL_TEXTURE_2D, Data(spTexture)->m_uiTexture, GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT),
		GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
}

// ---- the engine texture manager -------------------------------------------------------

TEST_F(TextureManagerGLTest, OneFileIsOneCachedDataWhateverItsSpelling) {
	WritePicture("ui/logo.png", 8, 4);
	// The raw pointer carries one use that the caller owns, so each load needs its own
	// ReleaseTextureData. The second load finds the cached entry and raises the count to 2.
	CTextureData* pFirst = m_spManager->LoadTextureData(String("ui/logo.png"), 0, nullptr);
	ASSERT_NE(pFirst, nullptr);
	EXPECT_EQ(m_spManager->LoadTextureData(String("ui/logo.png"), 0, nullptr), pFirst);
	EXPECT_EQ(pFirst->m_iCount, 2);
	EXPECT_EQ(pFirst->m_iWidth, 8);
	// Without search paths the name is not looked for: the cache answers alone.
	fs::remove(m_Root / "ui/logo.png");
	// Case and slash direction don't matter to the cache key. With the file deleted, only the
	// cache can supply this pointer.
	EXPECT_EQ(m_spManager->LoadTextureData(String("UI\\Logo.PNG"), 0, nullptr), pFirst);
	EXPECT_EQ(pFirst->m_iCount, 3);
	// Three loads, three releases: the last one brings the count to zero and takes the entry out
	// of the cache.
	for (int i = 0; i < 3; ++i)
		m_spManager->ReleaseTextureData(pFirst);
	EXPECT_EQ(m_spManager->GetCache().GetCount(), 0u);
	EXPECT_EQ(Reports(), 0u);
}

TEST_F(TextureManagerGLTest, TheCodecIsTheExtensionsAndAMissingNameIsReportedOnce) {
	std::vector<byte> grey(16 * 16, 0x80);
	const std::vector<byte> jpeg = testpictures::MakeJPEG(16, 16, 1, grey, 90);
	WriteBytes("ui/photo.jpeg", jpeg);
	WriteBytes("ui/photo.JPG", jpeg);
	WriteBytes("textures/photo.JPG", jpeg);
	// The file exists and holds the same bytes as the .JPG one, yet the extension .jpeg selects no
	// codec. The load fails, and the check of Reports below shows that it isn't listed as a
	// missing resource.
	EXPECT_EQ(m_spManager->LoadTextureData(String("ui/photo.jpeg"), 0, nullptr), nullptr);
	CTextureData* pData = m_spManager->LoadTextureData(String("ui/photo.JPG"), 0, nullptr);
	ASSERT_NE(pData, nullptr);
	EXPECT_EQ(pData->m_iWidth, 16);
	m_spManager->ReleaseTextureData(pData);
	EXPECT_EQ(Reports(), 0u);

	// With a search path set, more than one place is tried for a name. The failure still makes a
	// single report, under the name the caller asked for.
	m_spManager->AddTexturePath("textures/");
	EXPECT_EQ(m_spManager->CreateTexture(String("ui/missing.png"), 0).Get(), nullptr);
	ASSERT_EQ(Reports(), 1u);
	EXPECT_EQ(m_pPlatform->GetMissingResources().Find(String("ui/missing.png")).m_NodeName, String("TEXTURE"));

	// Decoding alone: found through the search path, nothing cached; a
	// missing name reports the last candidate tried.
	TSmartPtr<CImage> spImage = m_spManager->LoadImage(String("elsewhere/photo.JPG"), 0);
	// The search path takes the place of the directory in the name, so elsewhere/photo.JPG is
	// found as textures/photo.JPG.
	ASSERT_NE(spImage.Get(), nullptr);
	// The one-channel JPEG keeps its grey format, as this call makes no texture and does not widen
	// the pixels for GL.
	EXPECT_EQ(spImage->m_eFormat, L_8);
	EXPECT_EQ(m_spManager->GetCache().GetCount(), 0u);
	EXPECT_EQ(m_spManager->LoadImage(String("ui/gone.png"), 0).Get(), nullptr);
	EXPECT_EQ(Reports(), 2u);
	EXPECT_EQ(m_pPlatform->GetMissingResources().Find(String("textures/gone.png")).m_NodeName, String("TEXTURE"));
}

TEST_F(TextureManagerGLTest, ETC1OnlyDevicesReadTheEtcVariantUnderTheNameAskedFor) {
	// The two files differ in size, so the width of the loaded data tells which was read: 4 for
	// the plain file, 8 for the variant.
	WritePVR("maps/world.pvr", 6, ETC1_RGB, 4, 4);
	WritePVR("maps/etc/world.pvr", 6, ETC1_RGB, 8, 8);
	for (UI32 caps : {0x2u, 0x12u}) {
		Restart(caps);
		CTextureData* pData = m_spManager->LoadTextureData(String("maps/world.pvr"), 0, nullptr);
		ASSERT_NE(pData, nullptr) << caps;
		EXPECT_EQ(pData->m_iWidth, 8) << caps;
		// The variant's path stays hidden: both the data's name and its cache key are the name
		// asked for, so later loads of that name find it.
		EXPECT_EQ(pData->m_strName, String("maps/world.pvr"));
		EXPECT_EQ(m_spManager->FindCachedData(String("maps/world.pvr")), pData);
		m_spManager->ReleaseTextureData(pData);
	}
	// A file at the root has its variant in "etc/".
	WritePVR("sky.pvr", 6, ETC1_RGB, 4, 4);
	WritePVR("etc/sky.pvr", 6, ETC1_RGB, 8, 8);
	// Runs on the manager from the loop's last pass, with caps 0x12.
	CTextureData* pSky = m_spManager->LoadTextureData(String("sky.pvr"), 0, nullptr);
	ASSERT_NE(pSky, nullptr);
	EXPECT_EQ(pSky->m_iWidth, 8);
	m_spManager->ReleaseTextureData(pSky);
	// Adding 0x8 to the caps turns the variant off, and the 4-wide plain file is read.
	Restart(0x2 | 0x8);
	CTextureData* pData = m_spManager->LoadTextureData(String("maps/world.pvr"), 0, nullptr);
	ASSERT_NE(pData, nullptr);
	EXPECT_EQ(pData->m_iWidth, 4);
	m_spManager->ReleaseTextureData(pData);
}

TEST_F(TextureManagerGLTest, CompressedImagesBecomeWhatTheDeviceSamples) {
	WritePVR("pvrtc.pvr", 3, PVRTC4, 8, 8);
	WritePVR("etc2.pvr", 23, ETC2_RGBA, 8, 8);
	WritePVR("dxt5.pvr", 11, DXT5, 8, 8);
	const struct {
		const char* name;
		UI32 caps;
		EPixelFormat family; // the format family the image ends in
		bool uploadable;
	} cases[] = {
		{"pvrtc.pvr", 0x8, G_DXT, true},      // S3TC first
		{"pvrtc.pvr", 0x0, G_RGB, true},      // neither S3TC nor ATC: 16 bits
		{"pvrtc.pvr", 0x1, G_PVRTC, true},    // sampled as it is
		{"etc2.pvr", 0x40, G_ETC2, true},     // kept
		{"etc2.pvr", 0x8, G_ETC2, false},     // no ETC2 decoder: kept, not uploadable
		{"dxt5.pvr", 0x8, G_DXT, true},       // the family the conversion picks
	};
	for (const auto& c : cases) {
		// A fresh manager for each case, because the same file is loaded again under different
		// caps and must be converted anew.
		Restart(c.caps);
		m_spManager->SuspendUploads(); // the image stays to be looked at
		CTextureData* pData = m_spManager->LoadTextureData(String(c.name), 0, nullptr);
		ASSERT_NE(pData, nullptr) << c.name << " " << c.caps;
		ASSERT_NE(pData->m_spImage.Get(), nullptr);
		const EPixelFormat format = pData->m_spImage->m_eFormat;
		EXPECT_EQ(pixelformat::GetFamily(format), c.family) << c.name << " " << c.caps << " " << std::hex << format;
		// The family alone would also admit wider RGB formats, so the depth is checked as well.
		if (c.family == G_RGB) {
			EXPECT_EQ(pixelformat::GetBitsPerPixel(format), 16u) << std::hex << format;
		}
		EXPECT_EQ(pData->m_spImage->IsUploadable(), c.uploadable) << c.name << " " << c.caps;
		EXPECT_TRUE(pData->m_spImage->IsPowerOfTwo());
		m_spManager->ReleaseTextureData(pData);
	}
}

TEST_F(TextureManagerGLTest, PaddingToAPowerOfTwoShrinksTheUVRectangle) {
	WritePicture("ui/panel.png", 300, 200);
	// 300 x 200 is padded up to the next powers of two, 512 x 256. The texture reports this padded
	// size, not the picture's.
	TSmartPtr<CTexture> spTexture = m_spManager->CreateTexture(String("ui/panel.png"), TEXTURE_POW2 | TEXTURE_PAD_POW2);
	ASSERT_NE(spTexture.Get(), nullptr);
	EXPECT_EQ(spTexture->GetSize().iWidth, 512);
	EXPECT_EQ(spTexture->GetSize().iHeight, 256);
	const float* uv = spTexture->GetUVRect();
	EXPECT_FLOAT_EQ(uv[0], 0.0f);
	EXPECT_FLOAT_EQ(uv[1], 0.0f);
	// The last two values are the far corner of the picture inside the padding: 300 / 512 is about
	// 0.586 and 200 / 256 is 0.78125. Drawing with this rectangle leaves the padding out.
	EXPECT_FLOAT_EQ(uv[2], 300.0f / 512.0f);
	EXPECT_FLOAT_EQ(uv[3], 200.0f / 256.0f);
}

TEST_F(TextureManagerGLTest, SuspendedUploadsWaitForABindAndReloadRequestsClear) {
	WritePicture("ui/logo.png", 4, 4);
	m_spManager->SuspendUploads();
	TSmartPtr<CTexture> spTexture = m_spManager->CreateTexture(String("ui/logo.png"), 0);
	ASSERT_NE(spTexture.Get(), nullptr);
	EXPECT_EQ(Data(spTexture)->m_uiTexture, CTextureDataGLES::NONE);
	EXPECT_FALSE(spTexture->IsReady());
	// The same bind is made twice. While uploads are suspended it must not create a GL texture;
	// after ResumeUploads it must.
	m_pDevice->BindTexture(0, spTexture);
	EXPECT_EQ(Data(spTexture)->m_uiTexture, CTextureDataGLES::NONE);
	m_spManager->ResumeUploads();
	m_pDevice->BindTexture(0, spTexture);
	EXPECT_NE(Data(spTexture)->m_uiTexture, CTextureDataGLES::NONE);

	m_spManager->RequestReloadModified();
	EXPECT_EQ(m_spManager->GetReloadRequest(), 2);
	m_spManager->Update();
	EXPECT_EQ(m_spManager->GetReloadRequest(), 0);
	TArray<String> names;
	EXPECT_FALSE(m_spManager->GetTrackedNames(names));
}

TEST_F(TextureManagerGLTest, DataLivesWhileATextureUsesItEvenPastItsManager) {
	WritePicture("ui/logo.png", 4, 4);
	TSmartPtr<CTexture> aspTextures[3];
	for (auto& sp : aspTextures)
		sp = m_spManager->CreateTexture(String("ui/logo.png"), 0);
	// Borrowed, and used after the last texture is gone only if someone adds code there: the
	// checks below compare the address while a texture still holds the data.
	CTextureData* pData = Data(aspTextures[0]);
	EXPECT_EQ(pData->m_iCount, 3);
	EXPECT_TRUE(aspTextures[0]->IsSameTexture(aspTextures[2]));
	EXPECT_FALSE(aspTextures[0]->IsSameTexture(nullptr));
	aspTextures[0] = nullptr;
	aspTextures[1] = nullptr;
	EXPECT_EQ(m_spManager->FindCachedData(String("ui/logo.png")), pData);
	aspTextures[2] = nullptr;
	EXPECT_EQ(m_spManager->FindCachedData(String("ui/logo.png")), nullptr);

	// A caller's image: no cache entry; the texture frees its data (ASan).
	TSmartPtr<CTexture> spOwn = FromImage(MakeImage(4, 4, RGBA_8888));
	EXPECT_EQ(m_spManager->GetCache().GetCount(), 0u);
	EXPECT_FALSE(spOwn->IsSameTexture(aspTextures[2]));
	spOwn = nullptr;

	// The manager goes first: two textures over one data, then the textures.
	TSmartPtr<CTexture> spA = m_spManager->CreateTexture(String("ui/logo.png"), 0);
	TSmartPtr<CTexture> spB = m_spManager->CreateTexture(String("ui/logo.png"), 0);
	// The name is saved now, because the data it is read from will be gone by the last check.
	const GLuint name = Data(spA)->m_uiTexture;
	// Both textures outlive the manager here. They lose their link to it but still share the data,
	// so the GL texture must survive the first release and be deleted by the second.
	m_spManager = nullptr;
	EXPECT_EQ(spA->GetManager(), nullptr);
	spA = nullptr;
	EXPECT_TRUE(GLES_IsTexture(name));
	spB = nullptr;
	EXPECT_FALSE(GLES_IsTexture(name));
}
