// Resource nodes loading through recording texture, resource and audio
// managers: the subtree walks and their reports to the platform, texture
// flags and collected textures, sample settings, links shared between nodes,
// cycles of links, and urls that would leave the device's folder.
#include "engine/audio/AudioDevice.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBResource.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/objects/SGObject.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace vorn;

namespace {

class CTestTexture : public CTexture {
public:
	CTestTexture(const String& path, UI32 flags) : CTexture(path, flags) {}
	bool IsReady() const override { return m_bReady; }
	void ApplyReloadFlag(bool bFlag) override { m_aReloadFlags.push_back(bFlag); }

	bool m_bReady = true;
	std::vector<bool> m_aReloadFlags;
};

class CRecordingTextures : public CTextureManager {
public:
	struct SCall {
		std::string path;
		UI32 flags;
		bool loadFlag;
		bool collecting;
	};

	TSmartPtr<CTexture> CreateTexture(const String& name, UI32 flags) override {
		const std::string path = name.GetText();
		m_Calls.push_back({path, flags, GetLoadFlag(), GetResourceList() != nullptr});
		if (m_Failing.count(path))
			return TSmartPtr<CTexture>();
		CTestTexture* pTexture = new CTestTexture(name, flags);
		m_Made.push_back(TSmartPtr<CTestTexture>(pTexture));
		RecordLoadedTexture(pTexture);
		return TSmartPtr<CTexture>(pTexture);
	}

	std::vector<SCall> m_Calls;
	std::set<std::string> m_Failing;
	std::vector<TSmartPtr<CTestTexture>> m_Made;
};

// Scene files: each loaded object is an SG object named after the path; a
// load also fetches the path's ".png" through the texture manager, as scene
// files name their textures.
class CRecordingResources : public CResourceManager {
public:
	explicit CRecordingResources(CTextureManager* pTextures) : CResourceManager(pTextures) {}

	TSmartPtr<CRefObject> LoadObject(const char* path) override {
		m_Calls.push_back(path);
		if (!*path || m_Failing.count(path))
			return TSmartPtr<CRefObject>();
		TSmartPtr<CSGGroup> spObject(new CSGGroup(path));
		spObject->AddChild(new CSGObject("wheel"));
		if (m_bFetchTextures)
			GetTextureManager()->CreateTexture(String((std::string(path) + ".png").c_str()), 0);
		return TSmartPtr<CRefObject>(spObject);
	}

	std::vector<std::string> m_Calls;
	std::set<std::string> m_Failing;
	bool m_bFetchTextures = false;
};

// Sound data that the recording device hands out: present, never played.
class CStubAudioData : public CAudioData {
public:
	bool SetData(I32, byte*, UI32, UI32, I32) override { return true; }
};

// Records what the database asks of the device. A sample without data
// stands for a file that could not be read.
class CRecordingAudio : public CAudioDevice {
public:
	TSmartPtr<CSample> LoadSample(const String& name) override {
		m_Paths.push_back(name.GetText());
		TSmartPtr<CSample> spSample(new CSample());
		if (!m_bInvalid)
			spSample->SetData(new CStubAudioData());
		return spSample;
	}
	void StopSample(CSample* pSample) override { m_Released.push_back(pSample); }

	std::vector<std::string> m_Paths;
	std::vector<CSample*> m_Released;
	bool m_bInvalid = false;
};

class ResourceLoadTest : public ::testing::Test {
protected:
	ResourceLoadTest()
		: m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()), m_Resources(&m_Textures) {
		m_Platform.SetAudioDevice(&m_Audio);
		SetDBSampleLoader(&m_Audio);
		m_db.GetRootNode()->SetName("SG");
	}
	~ResourceLoadTest() override { SetDBSampleLoader(nullptr); }

	DBRef Add(const DBRef& parent, const char* type, const char* name, const char* url) {
		DBRef node = parent.CreateChild(type, name);
		node.SetString("url", url);
		return node;
	}
	UI32 Reports() const { return m_Platform.GetMissingResources().GetCount(); }
	std::string ReportedName(const char* url) const {
		return m_Platform.GetMissingResources().Find(String(url)).m_NodeName.GetText();
	}

	CTempRoots m_Roots;
	CPlatform m_Platform;
	CRecordingTextures m_Textures;
	CRecordingResources m_Resources;
	CRecordingAudio m_Audio;
	CDatabase m_db;
};

} // namespace

TEST_F(ResourceLoadTest, EveryResourceIsTriedAndEachFailureReported) {
	const DBRef root = m_db.GetRoot();
	const DBRef group = root.CreateChild("node", "group");
	Add(group, "res", "a", "file:models/a.sg");
	Add(group, "res", "b", "file:models/b.sg");
	Add(group.CreateChild("node", "inner"), "res", "c", "file:models/c.sg");
	m_Resources.m_Failing.insert("models/b.sg");

	EXPECT_FALSE(group.LoadResources(&m_Resources, 0));
	EXPECT_EQ(m_Resources.m_Calls, (std::vector<std::string>{"models/a.sg", "models/b.sg", "models/c.sg"}));
	ASSERT_EQ(Reports(), 1u);
	EXPECT_EQ(ReportedName("file:models/b.sg"), "b");
	EXPECT_TRUE(group.FindChild("a").HasResource());
	EXPECT_FALSE(group.FindChild("b").HasResource());

	// Loaded resources answer at once; only the failed one is tried again.
	m_Resources.m_Calls.clear();
	EXPECT_FALSE(group.LoadResources(&m_Resources, 0));
	EXPECT_EQ(m_Resources.m_Calls, (std::vector<std::string>{"models/b.sg"}));
	EXPECT_EQ(Reports(), 1u);

	TArray<DBRef> collected;
	group.CollectResources(collected);
	EXPECT_EQ(collected.GetCount(), 3u);
	group.UnloadResources();
	EXPECT_FALSE(group.FindChild("a").HasResource());

	// Nothing to load is success; a null reference is not.
	EXPECT_TRUE(root.CreateChild("node", "empty").LoadResources(&m_Resources, 0));
	EXPECT_FALSE(DBRef().LoadResources(&m_Resources, 0));
	EXPECT_EQ(DBRef(root).GetResource(), nullptr);
	EXPECT_FALSE(DBRef(root).HasResource());
}

TEST_F(ResourceLoadTest, TextureSwitchesAndCallerBitsBecomeLoadFlags) {
	struct SCase {
		const char* off; // switch turned off, or null
		UI32 callerFlags;
		UI32 expected;
	} cases[] = {
		{nullptr, 0, 0x3F},
		{nullptr, 0x1, 0x3F | 0x400},
		{nullptr, 0x40, 0x3F | 0x40},
		{nullptr, 0x41 | 0x2 | 0x4, 0x3F | 0x40 | 0x400},
		{"clampu", 0, 0x3E},
		{"clampv", 0, 0x3D},
		{"linear", 0, 0x3B},
		{"ignore_alpha", 0, 0x37},
		{"mipmap", 0, 0x2F},
		{"full_color", 0, 0x1F},
	};
	int i = 0;
	for (const SCase& c : cases) {
		const std::string name = "t" + std::to_string(i++);
		DBRef tex = Add(m_db.GetRoot(), "tex", name.c_str(), "file:textures/crate.png");
		if (c.off)
			tex.SetBool(c.off, false);
		m_Textures.m_Calls.clear();
		EXPECT_TRUE(tex.LoadResources(&m_Resources, c.callerFlags)) << name;
		ASSERT_EQ(m_Textures.m_Calls.size(), 1u) << name;
		EXPECT_EQ(m_Textures.m_Calls[0].path, "textures/crate.png");
		EXPECT_EQ(m_Textures.m_Calls[0].flags, c.expected) << name;
		// Bit 0 of the caller's flags is the load flag while the load runs.
		EXPECT_EQ(m_Textures.m_Calls[0].loadFlag, (c.callerFlags & 1) != 0) << name;
		EXPECT_TRUE(m_Textures.m_Calls[0].collecting);
	}
	EXPECT_FALSE(m_Textures.GetLoadFlag());
	EXPECT_EQ(m_Textures.GetResourceList(), nullptr);
}

TEST_F(ResourceLoadTest, CollectedTexturesDecideReadinessAndHearReloads) {
	m_Resources.m_bFetchTextures = true;
	DBRef res = Add(m_db.GetRoot(), "res", "crate", "file:models/crate.sg");
	auto* pResource = static_cast<CDBResource*>(res.GetNode());
	ASSERT_TRUE(res.LoadResources(&m_Resources, 0));
	ASSERT_EQ(m_Textures.m_Made.size(), 1u);
	EXPECT_TRUE(pResource->IsReady());
	m_Textures.m_Made[0]->m_bReady = false;
	EXPECT_FALSE(pResource->IsReady());

	// A reload collects afresh and tells each texture bit 1 of the flags.
	ASSERT_TRUE(res.ReloadResources(&m_Resources, 2));
	ASSERT_EQ(m_Textures.m_Made.size(), 2u);
	EXPECT_TRUE(pResource->IsReady()); // the first texture is no longer collected
	EXPECT_EQ(m_Textures.m_Made[1]->m_aReloadFlags, std::vector<bool>{true});
	EXPECT_TRUE(m_Textures.m_Made[0]->m_aReloadFlags.empty());

	// A texture that died is passed over.
	m_Textures.m_Made.clear();
	EXPECT_TRUE(pResource->IsReady());
	ASSERT_TRUE(res.ReloadResources(&m_Resources, 4)); // loaded, so bit 2 lets it reload
	EXPECT_EQ(m_Resources.m_Calls.size(), 3u);
}

TEST_F(ResourceLoadTest, ReloadWithBit2SkipsResourcesThatGiveNoObject) {
	DBRef res = Add(m_db.GetRoot(), "res", "idle", "file:models/idle.sg");
	EXPECT_FALSE(res.ReloadResources(&m_Resources, 4));
	EXPECT_TRUE(m_Resources.m_Calls.empty());
	EXPECT_TRUE(res.ReloadResources(&m_Resources, 0));
	EXPECT_EQ(m_Resources.m_Calls.size(), 1u);
}

TEST_F(ResourceLoadTest, SampleSettingsReachTheAudioDevice) {
	DBRef sample = Add(m_db.GetRoot(), "sample", "shot", "file:sounds/shot.wav");
	sample.SetBool("loop", true);
	sample.SetReal("volume", 0.5f);
	sample.SetReal("range", 40.0f);
	sample.SetReal("pitch", 1.25f);
	sample.SetReal("cooldown", 0.75f);
	sample.SetReal("doppler", 2.0f);
	sample.SetBool("smooth", false);
	sample.SetString("output", "sfx");

	ASSERT_TRUE(sample.LoadResources(&m_Resources, 0));
	ASSERT_EQ(m_Audio.m_Paths.size(), 1u);
	EXPECT_EQ(m_Audio.m_Paths[0], "sounds/shot.wav");
	ASSERT_NE(sample.GetResource(), nullptr);
	SSampleParams expected;
	expected.m_bLoop = true;
	expected.m_fVolume = 0.5f;
	expected.m_fRange = 40.0f;
	expected.m_fPitch = 1.25f;
	expected.m_fCooldown = 0.75f;
	expected.m_fDoppler = 2.0f;
	expected.m_bSmooth = false;
	expected.m_strOutput = "sfx";
	EXPECT_TRUE(static_cast<CSample*>(sample.GetResource())->GetParams() == expected);

	// Unloading gives the sample back to the device.
	CRefObject* pObject = sample.GetResource();
	sample.UnloadResources();
	ASSERT_EQ(m_Audio.m_Released.size(), 1u);
	EXPECT_EQ(static_cast<CRefObject*>(m_Audio.m_Released[0]), pObject);
	EXPECT_EQ(m_Audio.GetSampleCount(), 0u);

	// A sample whose file could not be read is not kept.
	m_Audio.m_bInvalid = true;
	EXPECT_FALSE(sample.LoadResources(&m_Resources, 0));
	EXPECT_EQ(Reports(), 1u);
}

TEST_F(ResourceLoadTest, ALinkSharesTheSourcesObject) {
	const DBRef root = m_db.GetRoot();
	DBRef source = Add(root, "res", "source", "file:models/truck.sg");
	DBRef link = Add(root.CreateChild("node", "level"), "res", "truck", "/source");
	DBRef near = Add(root, "res", "near", "source"); // resolved from the parent

	ASSERT_TRUE(link.LoadResources(&m_Resources, 0));
	EXPECT_EQ(m_Resources.m_Calls.size(), 1u);
	EXPECT_NE(link.GetResource(), nullptr);
	EXPECT_EQ(link.GetResource(), source.GetResource());
	// Without a load, the object is fetched through the link on request.
	EXPECT_EQ(near.GetResource(), source.GetResource());
	EXPECT_EQ(m_Resources.m_Calls.size(), 1u);
	EXPECT_EQ(static_cast<CDBResource*>(link.GetNode())->GetSourceResource(), source.GetNode());
	EXPECT_EQ(root.FindResource(DBUrl("level.truck")), source.GetResource());

	// Unloading the source leaves the linking node its object.
	source.UnloadResources();
	EXPECT_FALSE(source.HasResource());
	EXPECT_TRUE(link.HasResource());

	// A node name picks one scene-graph node out of the object.
	DBRef wheel = Add(root, "res", "wheel", "file:models/car.sg");
	wheel.SetString("nodename", "WHEEL");
	ASSERT_TRUE(wheel.LoadResources(&m_Resources, 0));
	auto* pWheel = static_cast<CSGObject*>(wheel.GetResource());
	ASSERT_NE(pWheel, nullptr);
	EXPECT_STREQ(pWheel->GetName().GetText(), "wheel");
	wheel.SetString("nodename", "door");
	EXPECT_EQ(wheel.GetResource(), nullptr);
	// A texture is no scene-graph object: a node name gives nothing.
	DBRef tex = Add(root, "res", "picture", "file:t.png");
	static_cast<CDBResource*>(tex.GetNode())->SetObject(new CTexture(String("t.png"), 0));
	tex.SetString("nodename", "wheel");
	EXPECT_EQ(tex.GetResource(), nullptr);
}

// Links that lead back to the node: itself, through another node, or through
// an ancestor whose subtree holds it. Each must end, fail and be reported.
TEST_F(ResourceLoadTest, LinksThatComeBackFailWithoutEndlessRecursion) {
	const DBRef root = m_db.GetRoot();
	const DBRef selfGroup = root.CreateChild("node", "self");
	Add(selfGroup, "res", "me", "me");
	const DBRef cycle = root.CreateChild("node", "cycle");
	Add(cycle, "res", "a", "b");
	Add(cycle, "res", "b", "a");
	const DBRef up = root.CreateChild("node", "up");
	Add(up.CreateChild("node", "inner"), "res", "child", "..");

	for (const DBRef& group : {selfGroup, cycle, up}) {
		const std::string name = group.GetName().GetText();
		EXPECT_FALSE(group.LoadResources(&m_Resources, 0)) << name;
		EXPECT_FALSE(group.ReloadResources(&m_Resources, 0)) << name;
		TArray<DBRef> nodes;
		group.CollectResources(nodes);
		for (const DBRef& node : nodes) {
			auto* pResource = static_cast<CDBResource*>(node.GetNode());
			EXPECT_EQ(pResource->GetObject(), nullptr) << name;
			EXPECT_EQ(pResource->GetSourceResource(), name == "self" ? pResource : nullptr) << name;
			static const String none;
			const String& url = node.GetString("url", none);
			EXPECT_EQ(ReportedName(url.GetText()), node.GetName().GetText()) << name;
		}
	}
	EXPECT_TRUE(m_Resources.m_Calls.empty());
	EXPECT_EQ(Reports(), 4u); // "me", "b", "a", ".."
	// The whole tree walks too: the ancestor link reaches the root.
	EXPECT_FALSE(root.LoadResources(&m_Resources, 0));
}

// Urls from saves or network messages must not reach outside the device's
// folder: such a path is refused before any file is asked for, and the
// resource is reported once however often it is tried.
TEST_F(ResourceLoadTest, UrlsThatLeaveTheFolderAreRefusedAndReportedOnce) {
	const char* refused[] = {"file:../secret.sg", "file:a/../../secret.sg", "file:/etc/passwd",
		"file:\\windows\\x.sg", "file:C:/x.sg", "file:..", "file:a/b/../../../x.sg"};
	const DBRef group = m_db.GetRoot().CreateChild("node", "bad");
	int i = 0;
	for (const char* url : refused)
		Add(group, "res", ("r" + std::to_string(i++)).c_str(), url);
	Add(group, "tex", "t", "file:../t.png");
	Add(group, "sample", "s", "file:/s.wav");
	// An empty url loads nothing; "file:" alone asks for the empty path,
	// which no manager has.
	Add(group, "res", "empty", "");
	Add(group, "res", "bare", "file:");

	EXPECT_FALSE(group.LoadResources(&m_Resources, 0));
	EXPECT_FALSE(group.ReloadResources(&m_Resources, 0));
	EXPECT_EQ(m_Resources.m_Calls, (std::vector<std::string>{"", ""}));
	EXPECT_TRUE(m_Textures.m_Calls.empty());
	EXPECT_TRUE(m_Audio.m_Paths.empty());
	// Every url once, the empty one included.
	EXPECT_EQ(Reports(), 7u + 2u + 2u);
	EXPECT_EQ(ReportedName("file:/etc/passwd"), "r2");

	// ".." that stays inside is an ordinary path.
	DBRef fine = Add(m_db.GetRoot(), "res", "fine", "file:models/../crate.sg");
	EXPECT_TRUE(fine.LoadResources(&m_Resources, 0));
	EXPECT_EQ(m_Resources.m_Calls.back(), "models/../crate.sg");
}

TEST_F(ResourceLoadTest, FileFolderIsTheFirstFolderOfTheFilePath) {
	struct SCase {
		const char* url;
		bool ok;
		const char* folder;
	} cases[] = {
		{"file:models/trucks/a.sg", true, "models"},
		{"file:models\\a.sg", true, "models"},
		{"file:a.sg", false, ""},
		{"file:", false, ""},
		{"models.a", false, ""},
	};
	for (const SCase& c : cases) {
		DBRef res = Add(m_db.GetRoot(), "res", "r", c.url);
		String folder("unchanged");
		EXPECT_EQ(static_cast<CDBResource*>(res.GetNode())->GetFileFolder(folder), c.ok) << c.url;
		EXPECT_STREQ(folder.GetText(), c.ok ? c.folder : "unchanged") << c.url;
	}
}

TEST_F(ResourceLoadTest, ReloadInsideALibraryGoesToTheLibrary) {
	DBRef library = m_db.GetRoot().CreateChild("library", "lib");
	library.SetString("url", "nowhere");
	DBRef res = Add(library.CreateChild("node", "weapons"), "res", "mesh", "file:models/gun.sg");
	EXPECT_EQ(res.FindLibrary(), library.GetNode());
	EXPECT_TRUE(res.ReloadResources(&m_Resources, 0));
	EXPECT_TRUE(m_Resources.m_Calls.empty());
	// Loading walks as anywhere else.
	EXPECT_TRUE(library.LoadResources(&m_Resources, 0));
	EXPECT_EQ(m_Resources.m_Calls.size(), 1u);
	EXPECT_EQ(DBRef(m_db.GetRoot()).FindLibrary(), nullptr);
}

// The managers' own behaviour, without recording: the base texture manager
// makes no texture (the engine texture manager does) but records what it is
// given in the resource list; the base audio device loads nothing.
TEST_F(ResourceLoadTest, BaseManagersHandOutWhatTheBundleHas) {
	CTextureManager textures;
	EXPECT_EQ(textures.CreateTexture(String("t.png"), 0x3F), nullptr);
	EXPECT_EQ(textures.LoadTexture("t.png", 0x3F), nullptr);
	TArray<CProxyObject*> collected;
	textures.SetResourceList(&collected);
	TSmartPtr<CTexture> spTexture(new CTexture(String("models/t.png"), 0x3F));
	textures.RecordLoadedTexture(spTexture);
	textures.ClearResourceList();
	textures.RecordLoadedTexture(spTexture);
	ASSERT_EQ(collected.GetCount(), 1u);
	EXPECT_EQ(collected[0]->m_pObject, spTexture.Get());
	spTexture.Release();
	EXPECT_EQ(collected[0]->m_pObject, nullptr);
	collected[0]->Release();

	// The base audio device is silent: it loads nothing, so nothing is shared.
	CAudioDevice audio;
	EXPECT_EQ(audio.FindOrCreateSample(String("sounds/s.wav"), SSampleParams()), nullptr);
	EXPECT_EQ(audio.GetSampleCount(), 0u);

	CResourceManager resources(&textures);
	EXPECT_EQ(resources.LoadObject("models/none.sg"), nullptr);
	EXPECT_EQ(resources.LoadObject(""), nullptr);
}

// A box node keeps the box it found only weakly: the box may go first (its
// atlas reloaded), and the node then looks its name up again, and dies clean.
TEST_F(ResourceLoadTest, ABoxNodeOutlivesTheBoxItFound) {
	struct SResolver : IDBBoxResolver {
		TSmartPtr<CRefObject> spBox;
		int iCalls = 0;
		TSmartPtr<CRefObject> FindBox(const char* name) override {
			++iCalls;
			return std::string(name) == "corner" ? spBox : nullptr;
		}
	} resolver;
	resolver.spBox = new CTexture(String("atlas.png"), 0);
	SetDBBoxResolver(&resolver);
	DBRef folder = m_db.GetRoot().CreateChild("node", "style");
	folder.CreateChild("box", "box_bg").SetString("box", "corner");
	EXPECT_EQ(folder.GetBox("box_bg", nullptr), resolver.spBox.Get());
	EXPECT_EQ(folder.GetBox("BOX_BG", nullptr), resolver.spBox.Get());
	EXPECT_EQ(resolver.iCalls, 1);
	// The node's link is a holder of the box's weak record beside the box.
	EXPECT_EQ(resolver.spBox->GetProxy()->m_uiCount, 2u);
	resolver.spBox.Release();
	CTexture fallback(String("f.png"), 0);
	EXPECT_EQ(folder.GetBox("box_bg", &fallback), &fallback);
	EXPECT_EQ(resolver.iCalls, 2);
	resolver.spBox = new CTexture(String("atlas.png"), 0);
	EXPECT_EQ(folder.GetBox("box_bg", nullptr), resolver.spBox.Get());
	resolver.spBox.Release();
	folder.Delete(true);
	SetDBBoxResolver(nullptr);
}
