// Sound emitters over the audio manager and the real mixer: a looping
// emitter kept alive by its triggers and its end sound played once, one-shot
// emitters firing flat or at their position, and sounds that follow a scene
// node through its parent.
#include "engine/audio/AudioManager.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/scene/objects/SGObject.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/world/sound/SoundActor.h"
#include "engine/world/sound/SoundEmitter.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

#include <set>

using namespace vorn;
using namespace vorn::audio_test;

namespace {

// Drives SSoundEmitter against a real CAudioManager, with the render rig's device serving both the
// platform and the sample loader. The fixture builds a small database holding a looping hum, an
// end sound and a ranged shot, and the tests look them up by name. Emitters hand their sounds to
// the manager, and the tests judge the result by the manager list, playing or stopping, that a
// CSound is on. Time moves by the steps passed to the emitter and the manager, so the hold test
// advances both by the same amount.
class SoundEmitterTest : public ::testing::Test {
protected:
	// The order matters: the device and the sample loader are in place before LoadResources asks
	// for the samples, and the manager is initialised before any emitter uses it.
	void SetUp() override {
		m_Platform.Get().SetAudioDevice(&m_Rig.Device());
		SetDBSampleLoader(&m_Rig.Device());
		m_spDb = new CDatabase();
		CDBConsole console(m_spDb, 0);
		console.Execute("node snd {\n"
						"  sample hum { string url = \"file:sine1k_44100.wav\"; real volume = 0.5; bool loop = true; }\n"
						"  sample end { string url = \"file:mono16_1000.wav\"; real volume = 0.5; }\n"
						"  sample shot { string url = \"file:sine1k_22050.wav\"; real volume = 0.5; real range = 40; }\n"
						"}\n");
		CDBConsole::FreeLexicons();
		At("hum").LoadResources(nullptr, 0);
		At("end").LoadResources(nullptr, 0);
		At("shot").LoadResources(nullptr, 0);
		m_Manager.Init();
		InstallWorldSounds();
	}
	// Undoes SetUp backwards, so the manager shuts down while the loader and the device are still
	// set.
	void TearDown() override {
		CAudioManager::SetSoundActorCreator(nullptr);
		m_Manager.Shutdown();
		SetDBSampleLoader(nullptr);
		m_Platform.Get().SetAudioDevice(nullptr);
	}
	DBRef At(const char* name) const { return m_spDb->GetRoot().FindChild("snd").FindChild(name); }
	CSample* Sample(const char* name) const { return static_cast<CSample*>(At(name).GetResource()); }
	// The sounds of the sample on the manager's lists.
	std::set<CSound*> Sounds(const char* name) const {
		std::set<CSound*> out;
		// A sound told to stop moves to the stopping list and can still be there on the next look,
		// so both lists are scanned. The set counts a sound once.
		for (const CAudioManager::CSoundList* pList : {&m_Manager.GetPlaying(), &m_Manager.GetStopping()})
			for (CSound* p = pList->GetFirst(); p; p = p->GetNext())
				if (p->GetSample() == Sample(name))
					out.insert(p);
		return out;
	}

	CFixturePlatform m_Platform;
	CRenderRig m_Rig;
	TSmartPtr<CDatabase> m_spDb;
	CAudioManager m_Manager;
};

} // namespace

TEST_F(SoundEmitterTest, ALoopLivesWhileHeldAndItsEndSoundPlaysOnce) {
	SSoundEmitter emitter;
	emitter.Set(At("hum"), nullptr, false, At("end"), 0.1f);
	ASSERT_NE(emitter.GetSound(), nullptr);
	EXPECT_EQ(emitter.GetSound()->GetList(), nullptr) << "made, not yet playing";
	emitter.PlayOnce(1.0f, 0.0f, 1.0f);
	std::set<CSound*> ends;
	// The trigger above holds the loop for 1.0 s. Four steps of 0.25 s use that up exactly, with
	// no rounding, so the loop plays through step 4 and is off the playing list at step 5.
	for (int step = 1; step <= 8; ++step) {
		emitter.Play(0.25f);
		m_Manager.Update(0.25f);
		const bool bPlaying = emitter.GetSound()->GetList() == &m_Manager.GetPlaying();
		EXPECT_EQ(bPlaying, step <= 4) << step;
		// The sounds are gathered by address over all steps, so an end sound that stays listed for
		// several steps counts once, and a second one would raise the size to 2.
		for (CSound* p : Sounds("end"))
			ends.insert(p);
		EXPECT_EQ(ends.size(), step <= 4 ? 0u : 1u) << step;
	}
	// Triggered again it plays, and its end sound comes once more after.
	emitter.PlayOnce(-1.0f, 0.0f, 1.0f);
	// The negative duration leaves the hold time at the 0.1 s given to Set.
	EXPECT_EQ(emitter.GetHoldTime(), 0.1f);
	emitter.Play(0.25f);
	EXPECT_EQ(emitter.GetSound()->GetList(), &m_Manager.GetPlaying());
	// The end sound of the first stop may still be listed, so what was there before is noted and
	// just the newcomers are counted.
	const std::set<CSound*> before = Sounds("end");
	emitter.StopLoop(true);
	EXPECT_EQ(emitter.GetSound()->GetList(), &m_Manager.GetStopping());
	UI32 fresh = 0;
	for (CSound* p : Sounds("end"))
		fresh += before.count(p) ? 0 : 1;
	EXPECT_EQ(fresh, 1u);
	emitter.StopLoop(true);
	EXPECT_EQ(Sounds("end").size(), before.size() + 1) << "once only";
	emitter.Stop();
	EXPECT_FALSE(emitter.IsBound());
	EXPECT_EQ(emitter.GetSound(), nullptr);
}

TEST_F(SoundEmitterTest, OneShotsFireFlatOrAtTheirPlace) {
	SSoundEmitter flat;
	flat.PlayOnce(0.0f, 0.0f, 1.0f); // unbound: nothing
	EXPECT_TRUE(Sounds("shot").empty());
	flat.Set(At("shot"), nullptr, true, DBRef(), 0.1f);
	// A one-shot emitter holds no sound of its own. Its sound appears on the manager's lists when
	// it is triggered.
	EXPECT_EQ(flat.GetSound(), nullptr);
	flat.PlayOnce(0.0f, 0.0f, 1.0f);
	ASSERT_EQ(Sounds("shot").size(), 1u);
	Vec3f where;
	EXPECT_FALSE((*Sounds("shot").begin())->GetPosition(where));

	// Takes the flat shot off the playing list. It may linger on the stopping list, which is why
	// the search below accepts just a sound that is playing.
	m_Manager.StopAll(false);
	m_Manager.Update(1.0f / 60.0f);
	SSoundEmitter placed;
	placed.SetSoundAtPosition(At("shot"), Vec3f(1, 2, 3), true, DBRef(), 0.1f);
	// The position given here wins over the (1, 2, 3) the emitter was set up with.
	placed.PlayAt(Vec3f(4, 5, 6), 0.0f, 0.0f, 1.0f);
	std::set<CSound*> shots = Sounds("shot");
	CSound* pPlaced = nullptr;
	for (CSound* p : shots)
		if (p->GetList() == &m_Manager.GetPlaying())
			pPlaced = p;
	ASSERT_NE(pPlaced, nullptr);
	ASSERT_TRUE(pPlaced->GetPosition(where));
	EXPECT_EQ(where, Vec3f(4, 5, 6));
	EXPECT_EQ(pPlaced->m_fRange, 40.0f);
}

TEST_F(SoundEmitterTest, ASoundFollowsASceneNodeThroughItsParent) {
	TSmartPtr<CSGNode> spParent(new CSGNode("parent"));
	TSmartPtr<CSGSpatial> spChild(new CSGSpatial("child"));
	spParent->AddChild(spChild);
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(10.0f, 0.0f, 0.0f));
	spParent->SetTransform(m);
	spParent->UpdateTransformRoot(nullptr, 0);
	m.SetRow(3, Vec3f(0.0f, 1.0f, 0.0f));
	// The child moves after the parent's update and no further update is called, yet the sound
	// must start at the combined place: (10, 0, 0) + (0, 1, 0) = (10, 1, 0).
	spChild->SetTransform(m);

	SSoundEmitter emitter;
	emitter.Set(At("hum"), spChild, false, DBRef(), 0.1f);
	CSound* pSound = emitter.GetSound();
	ASSERT_NE(pSound, nullptr);
	Vec3f where;
	ASSERT_TRUE(pSound->GetPosition(where));
	EXPECT_EQ(where, Vec3f(10.0f, 1.0f, 0.0f));
	spChild.Release();
	spParent.Release();
	// The test has let go of both nodes, so this update must manage without them and keep the last
	// position.
	pSound->Update(1.0f / 60.0f);
	ASSERT_TRUE(pSound->GetPosition(where));
	EXPECT_EQ(where, Vec3f(10.0f, 1.0f, 0.0f)) << "where its node last was";
}
