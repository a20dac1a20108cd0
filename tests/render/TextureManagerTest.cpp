// The texture manager base: search paths and the folder stack, the names it
// resolves (never outside the device's root), the resource list, texture
// data counts, and the "TEXT" record of scene-graph streams.
#include "engine/core/io/FileDevice.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/render/TextureManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Logs every name asked of it; has the names it was given.
class CLoggingDevice : public CFileDevice {
public:
	// Logs the name before looking it up, so a test can check both the order of the questions and
	// that none was asked. The match is exact, including case and kind of slash.
	bool FileExists(const char* path) override {
		m_Asked.push_back(path);
		return m_Files.count(path) != 0;
	}
	std::vector<std::string> m_Asked;
	std::set<std::string> m_Files;
};

class CContext : public CTextureContext {
public:
	// Keeps a plain pointer, so the manager must outlive the context; the tests declare the
	// manager first.
	explicit CContext(CTextureManager* pManager) : m_pManager(pManager) {}
	CTextureManager* GetTextureManager() const override { return m_pManager; }
	CTextureManager* m_pManager;
};

// Stubs out the device work, leaving the base class's counting and image bookkeeping to be tested
// alone.
class CTestData : public CTextureData {
public:
	void ReleaseDeviceTexture() override {}
	bool UploadFor(CTextureManager*, CTexture*) override { return true; }
	bool Upload(CTextureManager*, UI32) override { return true; }
};

TEST(TextureManager, ResolvesThroughSearchPathsByFileNameOnly) {
	CTextureManager manager;
	CLoggingDevice device;
	String out;
	// Without search paths the name passes through unchanged and counts as resolved, though no
	// such file exists and the device is not asked.
	EXPECT_TRUE(manager.ResolvePath(&device, String("missing/x.png"), out));
	EXPECT_EQ(out, String("missing/x.png"));
	EXPECT_TRUE(device.m_Asked.empty());

	manager.AddTexturePath("textures/");
	manager.AddTexturePath("textures/hd/");
	EXPECT_FALSE(manager.ResolvePath(&device, String("ui\\icons\\a.png"), out));
	EXPECT_EQ(device.m_Asked, (std::vector<std::string>{"ui\\icons\\a.png", "textures/a.png", "textures/hd/a.png"}));
	// On failure the output still holds the last candidate tried, so a caller must go by the
	// return value and not by the string.
	EXPECT_EQ(out, String("textures/hd/a.png"));

	device.m_Files.insert("textures/hd/a.png");
	EXPECT_TRUE(manager.ResolvePath(&device, String("ui\\icons\\a.png"), out));
	EXPECT_EQ(out, String("textures/hd/a.png"));

	// A name that climbs out of the root, or an absolute one, is missing:
	// the device is not even asked.
	device.m_Asked.clear();
	// The device would say yes to this name, so the false below can only come from the refusal
	// made before any lookup. Nor is the name cut down to secret.png and tried in the search
	// paths.
	device.m_Files.insert("../secret.png");
	EXPECT_FALSE(manager.ResolvePath(&device, String("../secret.png"), out));
	EXPECT_FALSE(manager.ResolvePath(&device, String("/etc/passwd"), out));
	// One folder down and two up ends one above the root. The new manager has no search paths, so
	// the refusal must also come before the pass-through seen at the start.
	EXPECT_FALSE(CTextureManager().ResolvePath(&device, String("a/../../b.png"), out));
	EXPECT_TRUE(device.m_Asked.empty());
}

TEST(TextureManager, SearchPathsAreNormalisedAndKeptOnce) {
	CTextureManager manager;
	manager.AddTexturePath("Textures\\UI");
	// Differs from the first path only in case, slashes and the closing slash, so it counts as a
	// duplicate, and the first spelling is kept.
	manager.AddTexturePath("textures/ui/");
	ASSERT_EQ(manager.GetTexturePaths().GetCount(), 1u);
	EXPECT_EQ(manager.GetTexturePaths()[0], String("Textures/UI/"));
	EXPECT_TRUE(manager.HasTexturePath("TEXTURES\\ui"));
	// With an explicit position the path is inserted even though an equal one is listed: the count
	// becomes 2 and the new spelling goes in front.
	manager.AddTexturePath("textures/ui/", 0);
	ASSERT_EQ(manager.GetTexturePaths().GetCount(), 2u);
	EXPECT_EQ(manager.GetTexturePaths()[0], String("textures/ui/"));
	manager.AddTexturePath("");
	EXPECT_EQ(manager.GetTexturePaths().GetCount(), 2u);
}

TEST(TextureManager, RelativeSearchPathsFollowTheFolderStack) {
	CTextureManager manager;
	// Each leading ../ takes one folder off the folder on top of the stack, and the rest of the
	// path is then appended.
	manager.AddTexturePath("../");
	manager.AddTexturePath("../../x/");
	manager.AddTexturePath("../textures/");
	String out;
	EXPECT_FALSE(manager.GetSearchPrefix(0, out)); // no folder yet
	manager.PushFolder(String("a/b/c/file.sg"));
	ASSERT_TRUE(manager.GetSearchPrefix(0, out));
	EXPECT_EQ(out, String("a/b/"));
	ASSERT_TRUE(manager.GetSearchPrefix(1, out));
	// From a/b/c/, two steps up leave a/, and x/ is appended.
	EXPECT_EQ(out, String("a/x/"));
	manager.PushFolder(String("models\\ships\\fighter\\f.sg"));
	ASSERT_TRUE(manager.GetSearchPrefix(2, out));
	EXPECT_EQ(out, String("models/ships/textures/"));
	// A file without a folder still takes a place on the stack, so it needs a pop of its own.
	manager.PushFolder(String("top.sg")); // no folder to climb out of
	EXPECT_FALSE(manager.GetSearchPrefix(0, out));
	manager.PopFolder();
	// The two pops remove top.sg and the fighter folder, which brings a/b/c/ back to the top.
	manager.PopFolder();
	ASSERT_TRUE(manager.GetSearchPrefix(0, out));
	EXPECT_EQ(out, String("a/b/"));
	manager.PopFolder();
	manager.PopFolder(); // one pop too many does nothing
	EXPECT_FALSE(manager.GetSearchPrefix(0, out));
}

TEST(TextureManager, ResourceListHoldsWeakLinks) {
	CTextureManager manager;
	EXPECT_EQ(manager.CreateTexture(String("a.png"), 0), nullptr);
	TArray<CProxyObject*> list;
	manager.SetResourceList(&list);
	TSmartPtr<CTexture> spA(new CTexture(String("a.png"), 0));
	TSmartPtr<CTexture> spB(new CTexture(String("b.png"), 0));
	manager.RecordLoadedTexture(spA);
	manager.RecordLoadedTexture(spB);
	// Detaches the list from the manager without emptying it: the two links stay, and the next
	// recorded texture is not added.
	manager.ClearResourceList();
	manager.RecordLoadedTexture(spA);
	ASSERT_EQ(list.GetCount(), 2u);
	// This was the last reference, so recording a texture does not keep it alive. Its link stays
	// in the list with a null object, and the positions of the others do not shift.
	spA.Release();
	EXPECT_EQ(list[0]->m_pObject, nullptr);
	EXPECT_EQ(list[1]->m_pObject, spB.Get());
	// The array holds plain pointers, so whoever supplied the list has to release each link.
	for (CProxyObject* pLink : list)
		pLink->Release();
}

TEST(Texture, BaseBehaviourAndTextureDataCounts) {
	TSmartPtr<CTexture> spA(new CTexture(String("a"), 0));
	TSmartPtr<CTexture> spB(new CTexture(String("a"), 0));
	EXPECT_TRUE(spA->IsSameTexture(spA));
	// Equal names are not enough; the base class compares the objects themselves.
	EXPECT_FALSE(spA->IsSameTexture(spB));
	EXPECT_EQ(spA->GetUVRect()[2], 1.0f);
	EXPECT_STREQ(spA->GetNameCStr(), "a");
	EXPECT_TRUE(IsKindOf(spA, &CSerializable::s_ClassDesc));

	CTestData data;
	data.m_iCount = 1;
	// True means that the count fell to zero or below: 1 to 0, then 0 to -1, with no clamping.
	// DecRef itself deletes nothing, which is why an object on the stack can be used here.
	EXPECT_TRUE(CTextureData::DecRef(&data));
	EXPECT_TRUE(CTextureData::DecRef(&data));
	EXPECT_EQ(data.m_iCount, -1);
	EXPECT_FALSE(CTextureData::DecRef(nullptr));
	// 2 falls to 1, so another holder remains and the answer is false.
	data.m_iCount = 2;
	EXPECT_FALSE(CTextureData::DecRef(&data));

	TSmartPtr<CImage> spImage = MakeRef<CImage>(8u, 4u, RGBA_8888, String("i"));
	spImage->AddMipImage(0, MakeRef<CImage>(4u, 2u, RGBA_8888, String("i")));
	data.SetImage(spImage);
	EXPECT_EQ(data.m_iWidth, 8);
	// Only the added 4 by 2 level counts; the 8 by 4 base image is not one of the mips.
	EXPECT_EQ(data.m_iMipCount, 1);
	data.SetImage(nullptr);
	EXPECT_EQ(data.m_spImage, nullptr);
	// Dropping the image keeps the size taken from it, so a width of 8 does not imply that an
	// image is still held.
	EXPECT_EQ(data.m_iWidth, 8);
}

// One "TEXT" object in an object stream of the given content version.
std::vector<byte> WriteTexture(const CTexture& texture, UI32 version) {
	CObjectFactory factory(0x54455354, version, version);
	factory.Register(&CTexture::s_Creator);
	CMemoryStream out;
	// EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and cannot be
	// used in a function that returns one.
	EXPECT_TRUE(factory.WriteToStream(&texture, &out));
	return std::vector<byte>(out.GetData(), out.GetData() + out.GetSize());
}

TSmartPtr<CSerializable> ReadTexture(const std::vector<byte>& bytes, UI32 version, IObject* pContext,
									 size_t length = SIZE_MAX) {
	CObjectFactory factory(0x54455354, version, version);
	factory.Register(&CTexture::s_Creator);
	factory.SetContext(pContext);
	// The default length is capped to the whole buffer; a smaller one makes the stream end early.
	CConstBufferStream in(bytes.data(), UI32(std::min(length, bytes.size())));
	return TSmartPtr<CSerializable>(factory.ReadFromStream(&in));
}

TEST(Texture, RecordReadsBackWithTheOldMipmapDefault) {
	CTextureManager manager;
	CContext context(&manager);
	const CTexture texture(String("ui/a.png"), 0x5);
	for (UI32 version : {0x10011u, 0x10012u}) {
		TSmartPtr<CSerializable> spBack = ReadTexture(WriteTexture(texture, version), version, &context);
		ASSERT_TRUE(spBack) << version;
		CTexture* pBack = static_cast<CTexture*>(spBack.Get());
		// Version 0x10011 comes back with bit 0x10 added, 0x5 | 0x10 = 0x15, while 0x10012 returns
		// the flags as they were written.
		EXPECT_EQ(pBack->GetFlags(), version == 0x10011u ? 0x15u : 0x5u);
		EXPECT_EQ(pBack->GetName(), String("ui/a.png"));
		// The manager comes from the reading context, which is why a read without one fails in the
		// next test.
		EXPECT_EQ(pBack->GetManager(), &manager);
	}
}

TEST(Texture, RecordOutsideAContextOrCutShortFails) {
	const CTexture texture(String("ui/a.png"), 0x5);
	const std::vector<byte> bytes = WriteTexture(texture, 0x10012);
	EXPECT_FALSE(ReadTexture(bytes, 0x10012, nullptr));
	CTextureManager manager;
	CContext context(&manager);
	// The whole record must read with this context, so that the failures below can be put down to
	// the cut alone.
	ASSERT_TRUE(ReadTexture(bytes, 0x10012, &context));
	// The record is the stream's last bytes: 4 of flags, 2 of count, 9 of name.
	for (size_t cut = bytes.size() - 15; cut < bytes.size(); ++cut)
		EXPECT_FALSE(ReadTexture(bytes, 0x10012, &context, cut)) << cut;

	// A writer that refuses bytes makes the record's write fail.
	for (UI32 capacity : {0u, 3u, 6u}) {
		// The capacities stop the write at different fields: 0 before the flags, 3 inside their
		// four bytes, 6 after flags and count but before the name. The buffer is larger than each
		// of them.
		byte buffer[8];
		CBufferStream small(buffer, capacity, true);
		CStreamWriter writer;
		writer.SetStream(&small);
		EXPECT_FALSE(texture.Write(writer)) << capacity;
	}
}

} // namespace
} // namespace vorn
