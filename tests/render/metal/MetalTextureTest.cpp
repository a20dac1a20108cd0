// Metal textures: images uploaded face by face and level by level, formats,
// samplers, binding, and textures read from streams through the manager.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/platform/mtl/MTLDevice.h"
#include "engine/render/metal/METAL_RenderTarget.h"
#include "engine/render/metal/MetalTexture.h"
#include "tests/render/metal/MetalFixture.h"

#include <cstring>

using namespace vorn;
using namespace vorn::mtl;
using vorn::test::MetalFixture;

namespace {

// The engine texture manager as far as Metal textures ask it.
class CUploadManager : public CTextureManager {
public:
	bool IsUploadEnabled() const override { return m_bEnabled; }
	// Hands out m_pData whatever name is asked, or null while it is unset, and notes each name so
	// a test can see what was requested. The added reference belongs to the caller and comes back
	// through ReleaseTextureData.
	CTextureData* LoadTextureData(const String& name, UI32, CTextureData*) override {
		m_Asked.push_back(name.GetText());
		if (m_pData)
			++m_pData->m_iCount;
		return m_pData;
	}
	void ReleaseTextureData(CTextureData* pData) override {
		++m_iReleased;
		// The data is deleted as soon as DecRef reports true, so a test must not read its pData
		// after the texture has been released.
		if (CTextureData::DecRef(pData))
			delete pData;
	}
	bool m_bEnabled = true;
	CTextureData* m_pData = nullptr;
	int m_iReleased = 0;
	std::vector<std::string> m_Asked;
};

class CContext : public CTextureContext {
public:
	explicit CContext(CTextureManager* pManager) : m_pManager(pManager) {}
	CTextureManager* GetTextureManager() const override { return m_pManager; }
	CTextureManager* m_pManager;
};

// Every byte of a base image holds its face number plus one, so a test can tell from one byte
// which face landed where. The mips hold the same values in each face.
TSmartPtr<CImage> MakeImage(UI32 w, UI32 h, EPixelFormat format, UI32 faces = 1, UI32 mips = 0) {
	TSmartPtr<CImage> image = new CImage(String("test"));
	image->Create(w, h, format, faces);
	for (UI32 f = 0; f < faces; ++f) {
		std::memset(image->GetData(f), int(f + 1), size_t(image->GetDataSize(f)));
		UI32 mw = w, mh = h;
		for (UI32 m = 0; m < mips; ++m) {
			// Halving rounds down and stops at 1: a 256 x 256 image reaches 1 x 1 after eight
			// mips, and a 16 x 4 one would go 8 x 2, 4 x 1, 2 x 1.
			mw = mw > 1 ? mw / 2 : 1;
			mh = mh > 1 ? mh / 2 : 1;
			TSmartPtr<CImage> mip = new CImage(mw, mh, format, String("mip"));
			// Level m + 1 holds 101 + m.
			std::memset(mip->GetData(0u), int(101 + m), size_t(mip->GetDataSize(0)));
			image->AddMipImage(f, mip.Get());
		}
	}
	return image;
}

struct MetalTextures : MetalFixture {
	// Uploads the image; the replaceRegion lines it recorded.
	std::vector<std::string> Upload(CTextureDataMETAL& data, CImage* pImage, UI32 flags, bool* pResult = nullptr) {
		data.SetImage(pImage);
		// Drops what was recorded before, so that the lines read below come from this upload
		// alone.
		TakeLines();
		const bool result = data.Upload(&m_Manager, flags);
		if (pResult)
			*pResult = result;
		std::vector<std::string> lines;
		// Other recorded calls are skipped. The selector is cut off up to the first space, which
		// leaves the texture name, region, level, slice, bytes per row and bytes per image.
		for (const std::string& line : TakeLines())
			if (line.compare(0, 14, "replaceRegion:") == 0)
				lines.push_back(line.substr(line.find(' ') + 1));
		return lines;
	}
	CUploadManager m_Manager;
};

} // namespace

TEST_F(MetalTextures, EveryMipLevelIsUploadedWithItsRowSize) {
	CTextureDataMETAL data;
	bool ok = false;
	// Eight mips and the base image make nine levels, and so nine uploads.
	const std::vector<std::string> lines = Upload(data, MakeImage(256, 256, RGBA_8888, 1, 8).Get(), 0x4 | 0x10, &ok);
	ASSERT_TRUE(ok);
	ASSERT_EQ(9u, lines.size());
	const std::string tex = data.m_spTexture->GetName();
	// A row is 256 pixels of 4 bytes, 1024, and the image 1024 * 256 = 262144 bytes.
	EXPECT_EQ(tex + " (0,0 256x256) 0 0 1024 262144", lines[0]);
	EXPECT_EQ(tex + " (0,0 1x1) 8 0 4 4", lines[8]);
	EXPECT_EQ(9u, data.m_spTexture->mipmapLevelCount());
	EXPECT_EQ(NSUInteger(MTLTextureUsageShaderRead), data.m_spTexture->usage() & MTLTextureUsageShaderRead);
	// A successful upload lets go of the source image; the failing and suspended uploads further
	// down keep it.
	EXPECT_EQ(nullptr, data.m_spImage.Get());
	EXPECT_EQ(MTLSamplerMipFilterLinear, data.m_spSampler->descriptor().mipFilter);
	EXPECT_EQ(1, data.m_spTexture->GetLevelBytes(0)[0]);
	// Level 8 is mip m = 7, filled with 101 + 7.
	EXPECT_EQ(108, data.m_spTexture->GetLevelBytes(8)[0]);
}

TEST_F(MetalTextures, ASixFaceImageFillsACubeSliceBySlice) {
	CTextureDataMETAL data;
	const std::vector<std::string> lines = Upload(data, MakeImage(16, 16, RGBA_8888, 6).Get(), 0);
	ASSERT_EQ(6u, lines.size());
	EXPECT_EQ(MTLTextureTypeCube, data.m_spTexture->textureType());
	EXPECT_EQ(16u, data.m_spTexture->width());
	for (UI32 f = 0; f < 6; ++f) {
		// Level 0, slice f, then 16 * 4 = 64 bytes a row and 64 * 16 = 1024 a face.
		EXPECT_NE(std::string::npos, lines[f].find(") 0 " + std::to_string(f) + " 64 1024")) << lines[f];
		EXPECT_EQ(f + 1, data.m_spTexture->GetLevelBytes(0, f)[0]);
	}
}

TEST_F(MetalTextures, BlockFormatsUploadWholeBlocksAndPVRTCWithoutStrides) {
	// Row sizes count whole blocks: 64 pixels in 5-wide ASTC blocks need 13 blocks of 16 bytes,
	// 208, and a 2-pixel ETC2_RGB row still takes one 8-byte block. The last number is the row
	// size times the height in pixels, 208 * 64 = 13312. Metal wants zero strides for PVRTC.
	const struct {
		EPixelFormat format;
		UI32 w, h;
		const char* strides;
	} cases[] = {
		{ETC2_RGB, 2, 2, "(0,0 2x2) 0 0 8 16"},
		{ASTC_5x5, 64, 64, "(0,0 64x64) 0 0 208 13312"},
		{ETC2_RGBA, 8, 4, "(0,0 8x4) 0 0 32 128"},
		{PVRTC4, 32, 32, "(0,0 32x32) 0 0 0 0"},
		{RGB_565, 8, 2, "(0,0 8x2) 0 0 16 32"},
	};
	for (const auto& c : cases) {
		CTextureDataMETAL data;
		bool ok = false;
		const std::vector<std::string> lines = Upload(data, MakeImage(c.w, c.h, c.format).Get(), 0, &ok);
		ASSERT_TRUE(ok) << CImage::GetFormatName(c.format);
		ASSERT_EQ(1u, lines.size());
		EXPECT_EQ(std::string(data.m_spTexture->GetName()) + " " + c.strides, lines[0]);
	}
	EXPECT_EQ(MTLPixelFormatASTC_4x4_LDR + 2, CTextureDataMETAL::ToMTLPixelFormat(ASTC_5x5, 0));
	EXPECT_EQ(MTLPixelFormatASTC_4x4_sRGB + 13, CTextureDataMETAL::ToMTLPixelFormat(ASTC_12x12, 1));
	EXPECT_EQ(MTLPixelFormatB5G6R5Unorm, CTextureDataMETAL::ToMTLPixelFormat(RGB_565, 0));
	// The second argument is the colour space. RGB_565 has a linear format but no sRGB one, which
	// the next test uses to make an upload fail.
	EXPECT_EQ(MTLPixelFormatInvalid, CTextureDataMETAL::ToMTLPixelFormat(RGB_565, 1));
	EXPECT_EQ(MTLPixelFormatInvalid, CTextureDataMETAL::ToMTLPixelFormat(RGBA_8888, 2));
	EXPECT_EQ(MTLPixelFormatInvalid, CTextureDataMETAL::ToMTLPixelFormat(ETC1_RGB, 0));
	EXPECT_EQ(MTLPixelFormatA1BGR5Unorm, CTextureDataMETAL::ToMTLPixelFormat(RGBA_5551, 0));
}

TEST_F(MetalTextures, FormatsWithoutAMetalFormatFailAndBindTheWhiteTexture) {
	for (const bool srgb : {false, true}) {
		CTextureDataMETAL* pData = new CTextureDataMETAL;
		// The first round fails on the pixel format itself, the second on the sRGB colour space
		// set below.
		TSmartPtr<CImage> image = MakeImage(8, 8, srgb ? RGB_565 : DXT5);
		image->m_iColorSpace = 1;
		// Starts out true, so the check proves that Upload reported the failure.
		bool ok = true;
		Upload(*pData, image.Get(), 0, &ok);
		EXPECT_FALSE(ok);
		EXPECT_FALSE(pData->m_spTexture);
		EXPECT_TRUE(pData->m_spImage);
		TSmartPtr<CTextureMETAL> texture = new CTextureMETAL(pData, 0);
		EXPECT_FALSE(texture->IsReady());
		m_pInjector->SetCurrentTextureSlot(0);
		// Bound before any frame has begun; this only has to get through. The bind inside the pass
		// is the one whose result is checked.
		texture->Bind();
		m_pInjector->BeginFrame(Color4());
		SRenderTargetDesc desc;
		desc.m_iWidth = desc.m_iHeight = 4;
		TSmartPtr<METAL_RenderTarget> target = new METAL_RenderTarget;
		ASSERT_TRUE(target->Init(desc));
		m_pInjector->SetPass(target->GetRenderPassDescriptor(), true);
		m_pInjector->SetCurrentTextureSlot(0);
		texture->Bind();
		TakeLines();
		m_pInjector->FlushBindings(m_pInjector->GetRenderEncoder());
		const std::vector<std::string> lines = TakeLines();
		ASSERT_FALSE(lines.empty());
		// The range 0-0 is slot 0 alone, filled with the injector's white texture in place of the
		// missing one.
		EXPECT_EQ(std::string("setVertexTextures:withRange: 0-0 ") + m_pInjector->GetWhiteTexture()->GetName(), lines[0]);
		m_pInjector->EndFrame(nullptr);
		m_pDevice->PumpCompletions();
	}
	// Without the sRGB flag the 16-bit image uploads.
	CTextureDataMETAL data;
	bool ok = false;
	Upload(data, MakeImage(8, 8, RGB_565).Get(), 0, &ok);
	EXPECT_TRUE(ok);
	EXPECT_EQ(MTLPixelFormatB5G6R5Unorm, data.m_spTexture->pixelFormat());
}

TEST_F(MetalTextures, SamplersFollowTheFlagsAndMipmapsNeedMipImages) {
	CTextureDataMETAL data;
	Upload(data, MakeImage(8, 8, RGBA_8888).Get(), 0x4 | 0x10);
	const MTLSamplerDescriptor& d = data.m_spSampler->descriptor();
	EXPECT_EQ(MTLSamplerMinMagFilterLinear, d.minFilter);
	EXPECT_EQ(MTLSamplerMinMagFilterLinear, d.magFilter);
	// The same flags gave a linear mip filter in the first test; without mip images it is switched
	// off.
	EXPECT_EQ(MTLSamplerMipFilterNotMipmapped, d.mipFilter);
	EXPECT_EQ(MTLSamplerAddressModeRepeat, d.sAddressMode);
	CTextureDataMETAL clamped;
	// Three mips complete the chain 4 x 4, 2 x 2, 1 x 1, so here mip filtering stays on.
	Upload(clamped, MakeImage(8, 8, RGBA_8888, 1, 3).Get(), 0x1 | 0x2 | 0x10);
	EXPECT_EQ(MTLSamplerMipFilterNearest, clamped.m_spSampler->descriptor().mipFilter);
	EXPECT_EQ(MTLSamplerAddressModeClampToEdge, clamped.m_spSampler->descriptor().tAddressMode);
	// RGB_888 goes up to RGBA_8888 first.
	CTextureDataMETAL rgb;
	bool ok = false;
	// Metal has no 24-bit format, hence the widening to four channels.
	Upload(rgb, MakeImage(4, 4, RGB_888).Get(), 0, &ok);
	ASSERT_TRUE(ok);
	EXPECT_EQ(MTLPixelFormatRGBA8Unorm, rgb.m_spTexture->pixelFormat());
}

TEST_F(MetalTextures, SuspendedUploadsKeepTheImageAndTheFirstBindUploads) {
	m_Manager.m_bEnabled = false;
	CTextureDataMETAL* pData = new CTextureDataMETAL;
	TSmartPtr<CImage> image = MakeImage(4, 4, RGBA_8888);
	image->SetUploadable();
	bool ok = true;
	Upload(*pData, image.Get(), 0, &ok);
	EXPECT_FALSE(ok);
	EXPECT_TRUE(pData->m_spImage);
	// This data did not come through LoadTextureData, so the reference that the manager's release
	// takes away is added by hand.
	++pData->m_iCount;
	TSmartPtr<CTextureMETAL> texture = new CTextureMETAL(pData, 0);
	texture->SetManager(&m_Manager);
	EXPECT_FALSE(texture->IsReady());
	m_Manager.m_bEnabled = true;
	// Asking again is enough: IsReady itself makes the upload that was put off, and the image is
	// then dropped.
	EXPECT_TRUE(texture->IsReady());
	EXPECT_FALSE(pData->m_spImage);
	texture = nullptr;
	EXPECT_EQ(1, m_Manager.m_iReleased);
}

TEST_F(MetalTextures, ATextureReadFromAStreamLoadsItsDataThroughTheManager) {
	CTextureDataMETAL* pData = new CTextureDataMETAL;
	pData->m_iWidth = 32;
	pData->m_iHeight = 16;
	pData->m_strName = String("ui/card.png");
	m_Manager.m_pData = pData;
	TArray<CProxyObject*> loaded;
	m_Manager.SetResourceList(&loaded);
	CContext context(&m_Manager);
	CObjectFactory factory(0x54455354, 0x10012, 0x10012);
	factory.Register(&CTextureMETAL::s_Creator);
	// Written as a plain CTexture but read back as CTextureMETAL, since that is the creator
	// registered with the factory.
	const CTexture record(String("ui/card.png"), 0x5);
	CMemoryStream out;
	ASSERT_TRUE(factory.WriteToStream(&record, &out));
	// Must be set before reading, because the texture finds its manager through the context.
	factory.SetContext(&context);
	CConstBufferStream in(out.GetData(), out.GetSize());
	TSmartPtr<CSerializable> back(factory.ReadFromStream(&in));
	ASSERT_TRUE(back);
	ASSERT_TRUE(IsKindOf(back.Get(), &CTextureMETAL::s_ClassDesc));
	CTextureMETAL* texture = static_cast<CTextureMETAL*>(back.Get());
	EXPECT_EQ(pData, texture->GetData());
	EXPECT_EQ(32, texture->GetSize().iWidth);
	EXPECT_EQ((std::vector<std::string> {"ui/card.png"}), m_Manager.m_Asked);
	ASSERT_EQ(1u, loaded.GetCount());
	EXPECT_EQ(texture, loaded[0]->m_pObject);
	m_Manager.ClearResourceList();
	back = nullptr;
	// The proxy outlives its texture through the list's own reference, which the test has to give
	// back.
	loaded[0]->Release();
	EXPECT_EQ(1, m_Manager.m_iReleased);
}

TEST_F(MetalTextures, ARenderTargetIsReadThroughATextureOfItsOwn) {
	SRenderTargetDesc desc;
	desc.m_iWidth = 32;
	desc.m_iHeight = 8;
	desc.m_uiFlags = 0x4;
	TSmartPtr<METAL_RenderTarget> target = new METAL_RenderTarget;
	ASSERT_TRUE(target->Init(desc));
	CTexture* pTexture = target->GetTexture();
	ASSERT_TRUE(pTexture && IsKindOf(pTexture, &CTextureMETAL::s_ClassDesc));
	EXPECT_EQ(pTexture, target->GetTexture());
	const CTextureMETAL* pMetal = static_cast<CTextureMETAL*>(pTexture);
	// The texture wraps the very Metal texture the target binds, so nothing is copied.
	EXPECT_EQ(target->GetBindTexture(0), pMetal->GetData()->m_spTexture.Get());
	EXPECT_EQ(target->GetSamplerState(), pMetal->GetData()->m_spSampler.Get());
	EXPECT_EQ(32, pMetal->GetSize().iWidth);
	// No manager supplied this data, so the texture has to own it.
	EXPECT_TRUE(pMetal->GetFlags() & TEXTURE_OWNS_DATA);
	EXPECT_TRUE(pMetal->IsReady());
}
