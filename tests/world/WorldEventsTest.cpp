// A world's reactions to animation events: which children of "game_events"
// make which actions, and what running them does to the audio manager, the
// particle manager, the scene and the console; the emitters a reaction
// starts live until they are done and no longer.
#include "engine/audio/AudioManager.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/EngineCommands.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/world/WorldAnimation.h"
#include "engine/world/sound/SoundActor.h"
#include "tests/audio/AudioTestRig.h"
#include "tests/scene/anim/AnimRig.h"
#include "tests/world/SceneGate.h"
#include "tests/world/WorldProbe.h"
#include "tests/world/particles/ParticleRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

const char* const EVENTS_TEXT =
	"node snd {\n"
	"  sample hum { string url = \"file:sine1k_44100.wav\"; real volume = 0.5; bool loop = true; }\n"
	"  sample shot { string url = \"file:sine1k_22050.wav\"; real volume = 0.5; real range = 40; }\n"
	"}\n"
	"node game_events {\n"
	"  node parsed {\n"
	"    node SOUND { string a = \"/snd.shot\"; string b = \"/snd.nowhere\"; }\n"
	"    node sounds { string a = \"/snd.shot\"; }\n"
	"    node hide { string a = \"lamp\"; string b = \"nowhere\"; string c = \"door\"; }\n"
	"    node Animation { string a = \"door.open\"; string b = \".open\"; string c = \"door\"; string d = \"door.shut\";"
	"      string e = \"lamp.open\"; }\n"
	"    node script { string a = \"probe_cmd one\"; }\n"
	"  }\n"
	"  node sounds { node sound { string a = \"/snd.hum\"; string b = \"/snd.shot\"; } }\n"
	"  node placed { node sound_3d { string a = \"/snd.shot\"; } node sound_actor { string a = \"/snd.shot\"; } }\n"
	"  node sparks { node particle { string a = \"/particles.emitters.puff\"; string b = \"/particles.emitters.glow\"; } }\n"
	"  node scene { node toggle { string a = \"lamp\"; } node show { string a = \"crate\"; }\n"
	"    node animation { string a = \"door.open\"; } }\n"
	"  node lines { node script { string a = \"probe_cmd one\"; string b = \"probe_cmd two\"; } }\n"
	"  node mine { node toggle { string a = \"lamp\"; } node script { string a = \"probe_cmd mine\"; } }\n"
	"}\n";

// A puff emits for a fifth of a second; the glow has no duration and
// emits only while it is seen.
const char* const EMITTERS_TEXT =
	"node particles { node emitters {\n"
	"  emitter puff { real emit_rate = 50; real duration = 0.2; real life_time = 0.3; real width = 1;\n"
	"    real height = 1; string material = \"mat0\"; string box0 = \"left\"; }\n"
	"  emitter glow { real emit_rate = 5; real life_time = 0.3; real width = 1; real height = 1;\n"
	"    bool active_when_visible = true; string material = \"mat0\"; string box0 = \"left\"; }\n"
	"} }\n";

} // namespace

class WorldEvents : public ::testing::Test {
protected:
	void SetUp() override {
		m_Platform.Get().SetAudioDevice(&m_Audio.Device());
		SetDBSampleLoader(&m_Audio.Device());
		m_pRig = new particle_test::CParticleRig(EMITTERS_TEXT);
		CDatabase* pDb = m_pRig->m_spDb;
		CDBConsole console(pDb, 0);
		console.Execute(EVENTS_TEXT);
		CDBConsole::FreeLexicons();
		Db("/snd.hum").LoadResources(nullptr, 0);
		Db("/snd.shot").LoadResources(nullptr, 0);
		m_Manager.Init();
		InstallWorldSounds();
		pDb->RegisterCommand(0, "probe_cmd", "records its argument", m_Commands, this, &WorldEvents::OnCommand);

		TSmartPtr<CSGGroup> spScene = MakeRef<CSGGroup>("scene");
		TSmartPtr<CSGNode> spLamp = MakeRef<CSGNode>("lamp");
		TSmartPtr<CSGNode> spCrate = MakeRef<CSGNode>("crate");
		spCrate->SetHidden(true);
		TSmartPtr<CSGAnimation> spDoor = MakeRef<CSGAnimation>("door");
		spDoor->AddChild(MakeRef<CSGNode>("leaf"));
		AddInstance(*spDoor, "shake", MakeClip("leaf", CAnimationData::TYPE_VEC3, 0, "leaf", 10,
												std::vector<float>(30, 0.0f)));
		AddInstance(*spDoor, "open", MakeClip("leaf", CAnimationData::TYPE_VEC3, 0, "leaf", 10,
											   std::vector<float>(30, 0.0f)));
		TSmartPtr<CSGNode> spSource = MakeRef<CSGNode>("source");
		Matrix43 at = Matrix43::Identity();
		at.SetRow(3, Vec3f(3.0f, 0.0f, 10.0f));
		spSource->SetTransform(at);
		for (CSGObject* p : {static_cast<CSGObject*>(spLamp), static_cast<CSGObject*>(spCrate),
							 static_cast<CSGObject*>(spDoor), static_cast<CSGObject*>(spSource)})
			spScene->AddChild(p);
		m_spWorld = MakeRef<CWorld>();
		m_spWorld->SetEventManagers(&m_Manager, &m_pRig->m_Manager);
		m_Level = MakeLevel(pDb, spScene);
		ASSERT_TRUE(m_spWorld->Init(m_Level));
		m_pSource = SG::Find(m_spWorld->GetSceneRoot(), "source");
		m_pDoor = static_cast<CSGAnimation*>(SG::Find(m_spWorld->GetSceneRoot(), "door"));
	}
	void TearDown() override {
		m_spWorld.Release();
		CAudioManager::SetSoundActorCreator(nullptr);
		m_Manager.Shutdown();
		delete m_pRig;
		SetDBSampleLoader(nullptr);
		m_Platform.Get().SetAudioDevice(nullptr);
	}
	DBRef Db(const char* path) const { return m_pRig->m_spDb->GetRoot().ResolvePath(path); }
	CSample* Sample(const char* path) const { return static_cast<CSample*>(Db(path).GetResource()); }
	UI32 Playing(const char* path) const {
		UI32 n = 0;
		for (CSound* p = m_Manager.GetPlaying().GetFirst(); p; p = p->GetNext())
			n += p->GetSample() == Sample(path);
		return n;
	}
	// The event as an animation fires it: the count of earlier firings, the
	// node that placed it.
	CAnimationEvent Event(const char* name, UI32 fired, CSGObject* pSource = nullptr) {
		CAnimationEvent event;
		event.m_strName = name;
		event.m_uiFired = fired;
		event.m_pSource = pSource;
		return event;
	}
	void Fire(const char* name, UI32 fired, CSGObject* pSource = nullptr) {
		CAnimationEvent event = Event(name, fired, pSource);
		GetAnimationEventHandler().Raise(event);
	}
	void OnCommand(Event_UserCommand& e) { m_Lines.push_back(GetCommandToken(e, 1).GetText()); }

	audio_test::CFixturePlatform m_Platform;
	audio_test::CRenderRig m_Audio;
	particle_test::CParticleRig* m_pRig = nullptr;
	CAudioManager m_Manager;
	TEventListener<Event_UserCommand> m_Commands;
	std::vector<std::string> m_Lines;
	DBRef m_Level;
	TSmartPtr<CWorld> m_spWorld;
	CSGObject* m_pSource = nullptr;
	CSGAnimation* m_pDoor = nullptr;
};

TEST_F(WorldEvents, ChildrenMatchTheKindsWholeInAnyCaseAndEachParameterMakesAnAction) {
	CWorldEvent parsed;
	EXPECT_FALSE(m_spWorld->ParseEvent(Event("unheard_of", 0), parsed));
	ASSERT_TRUE(m_spWorld->ParseEvent(Event("PARSED", 0), parsed));
	std::string got;
	for (UI32 i = 0; i < parsed.m_actions.GetCount(); ++i) {
		const SWorldEventAction& a = parsed.m_actions[i];
		got += std::string(CWorldEvent::GetKindName(a.m_uiKind)) + " " +
			   (a.m_target.IsValid() ? a.m_target.GetName().GetText() : "-");
		if (a.m_uiKind == SWorldEventAction::ANIMATION)
			got += " " + std::to_string(I32(a.m_uiArgument));
		got += "; ";
	}
	// "sounds" is no kind; a path that names nothing still makes a sound
	// action, a scene name that names nothing makes none; ".open" and
	// "door" are no animation, nor is one of a node that does not animate.
	EXPECT_EQ(got, "sound shot; sound -; hide lamp; hide door; animation door 1; animation door -1; script script; ");
}

TEST_F(WorldEvents, LoopingSoundsStartOnTheFirstFiringOnlyAndOthersEveryTime) {
	Fire("sounds", 0);
	EXPECT_EQ(Playing("/snd.hum"), 1u);
	EXPECT_EQ(Playing("/snd.shot"), 1u);
	Fire("sounds", 1);
	EXPECT_EQ(Playing("/snd.hum"), 1u);
	EXPECT_EQ(Playing("/snd.shot"), 2u);
}

TEST_F(WorldEvents, PlacedSoundsNeedTheirSourceOrPlayAtTheOrigin) {
	Fire("placed", 0);
	ASSERT_EQ(Playing("/snd.shot"), 1u) << "no actor sound without a source";
	Vec3f where(1.0f, 1.0f, 1.0f);
	ASSERT_TRUE(m_Manager.GetPlaying().GetFirst()->GetPosition(where));
	EXPECT_EQ(where, Vec3f(0.0f, 0.0f, 0.0f));
	m_Manager.StopAll(true);
	m_Manager.Update(1.0f / 60.0f);
	Fire("placed", 0, m_pSource);
	ASSERT_EQ(Playing("/snd.shot"), 2u);
	for (CSound* p = m_Manager.GetPlaying().GetFirst(); p; p = p->GetNext()) {
		ASSERT_TRUE(p->GetPosition(where));
		EXPECT_EQ(where, Vec3f(3.0f, 0.0f, 10.0f));
	}
}

TEST_F(WorldEvents, SceneReactionsShowHideToggleAndPlayTheNamedAnimation) {
	CSGObject* pLamp = SG::Find(m_spWorld->GetSceneRoot(), "lamp");
	CSGObject* pCrate = SG::Find(m_spWorld->GetSceneRoot(), "crate");
	m_pDoor->Play(0);
	Fire("scene", 0);
	EXPECT_TRUE(pLamp->IsHidden());
	EXPECT_FALSE(pCrate->IsHidden());
	EXPECT_FALSE(m_pDoor->IsPlaying(0)) << "every animation is reset first";
	EXPECT_TRUE(m_pDoor->IsPlaying(1));
	Fire("scene", 1);
	EXPECT_FALSE(pLamp->IsHidden());
}

TEST_F(WorldEvents, EachScriptLineRunsOnceOnItsOwnConsole) {
	Fire("lines", 0);
	Fire("lines", 1);
	EXPECT_EQ(m_Lines, (std::vector<std::string>{"one", "two", "one", "two"}));
}

TEST_F(WorldEvents, APreparedEventRunsWithoutLookup) {
	TSmartPtr<CWorldEvent> spPrepared = MakeRef<CWorldEvent>();
	SWorldEventAction action;
	action.m_uiKind = SWorldEventAction::HIDE;
	action.m_target = DBRef(m_pSource);
	spPrepared->m_actions.Add(action);
	// The name has reactions of its own, which the prepared event replaces.
	CAnimationEvent event = Event("lines", 0);
	event.m_spUserObject = spPrepared.Get();
	GetAnimationEventHandler().Raise(event);
	EXPECT_TRUE(m_pSource->IsHidden());
	EXPECT_TRUE(m_Lines.empty());
}

// The program keeps worlds beside the one being played (the world map's, an
// interface's empty one): the event of an animation is run by the world
// that holds the animation, in its scene or in the model of one of its
// objects, and by no other; an animation of no world's runs nothing.
TEST_F(WorldEvents, OnlyTheWorldThatHoldsTheAnimationRunsItsEvent) {
	TSmartPtr<CWorld> spOther = MakeRef<CWorld>();
	spOther->SetEventManagers(&m_Manager, &m_pRig->m_Manager);
	ASSERT_TRUE(spOther->Init(m_Level));
	TSmartPtr<CWorld> spEmpty = MakeRef<CWorld>();
	CSGObject* pLamp = SG::Find(m_spWorld->GetSceneRoot(), "lamp");
	CSGObject* pOtherLamp = SG::Find(spOther->GetSceneRoot(), "lamp");
	ASSERT_NE(pOtherLamp, nullptr);
	ASSERT_NE(pOtherLamp, pLamp);
	// "mine" at frame 2 of the clip "open", played for a little over half a
	// second: once.
	const auto play = [](CSGAnimation* pAnimation) {
		const I32 open = pAnimation->FindAnimation("open");
		ASSERT_TRUE(pAnimation->AddEvent(open, String("mine"), 2.0f));
		pAnimation->Play(open);
		for (int i = 0; i < 6; ++i)
			pAnimation->Update(0.1f);
	};
	play(m_pDoor);
	EXPECT_TRUE(pLamp->IsHidden());
	EXPECT_FALSE(pOtherLamp->IsHidden());
	EXPECT_EQ(m_Lines, std::vector<std::string>{"mine"});
	play(static_cast<CSGAnimation*>(SG::Find(spOther->GetSceneRoot(), "door")));
	EXPECT_TRUE(pLamp->IsHidden());
	EXPECT_TRUE(pOtherLamp->IsHidden());
	EXPECT_EQ(m_Lines.size(), 2u);

	CDatabase* pDb = m_pRig->m_spDb;
	RegisterWorldClasses(pDb);
	AddModelResource(pDb, "gate", BuildTestGate());
	const DBRef def = MakeProbeDef(pDb, "gate_def", "animation");
	def.SetString("model", "/models.gate");
	CWorldLocator locator;
	locator.m_strName = "gate";
	CWorldObject* pGate = spOther->SpawnLocal(def, &locator);
	ASSERT_TRUE(IsKindOf(pGate, &CWorldAnimation::s_ClassDesc));
	play(static_cast<CWorldAnimation*>(pGate)->GetAnimation());
	EXPECT_TRUE(pLamp->IsHidden());
	EXPECT_FALSE(pOtherLamp->IsHidden());
	EXPECT_EQ(m_Lines.size(), 3u);

	play(BuildTestGate());
	EXPECT_TRUE(pLamp->IsHidden());
	EXPECT_FALSE(pOtherLamp->IsHidden());
	EXPECT_EQ(m_Lines.size(), 3u);
}

// The reactions' emitters: one without a duration is started once, one with
// a duration on every firing; the world holds each until its duration and
// its last particle are over, and the one kept on by visibility until the
// world goes.
TEST_F(WorldEvents, ParticleEmittersLiveUntilTheyAreDone) {
	Fire("sparks", 0, m_pSource);
	EXPECT_EQ(m_spWorld->GetEventEmitterCount(), 2u);
	Fire("sparks", 1, m_pSource);
	EXPECT_EQ(m_spWorld->GetEventEmitterCount(), 3u);
	std::vector<TWeakRef<CParticleEmitter>> emitters;
	for (CParticleEmitter* p = m_pRig->m_Manager.GetEmitters().GetFirst(); p; p = p->GetNext())
		emitters.push_back(TWeakRef<CParticleEmitter>(p));
	ASSERT_EQ(emitters.size(), 3u);
	bool bEmitted = false;
	UI32 frames = 0;
	while (m_spWorld->GetEventEmitterCount() > 1 && frames < 120) {
		m_spWorld->Update(1.0f / 30.0f);
		m_pRig->Frame(1.0f / 30.0f);
		bEmitted = bEmitted || m_pRig->m_Manager.GetLiveCount() > 0;
		++frames;
	}
	EXPECT_TRUE(bEmitted);
	// 0.2 s of emission, then 0.3 s of life: about fifteen frames.
	EXPECT_GE(frames, 15u);
	EXPECT_LE(frames, 18u);
	UI32 alive = 0;
	for (const TWeakRef<CParticleEmitter>& w : emitters)
		alive += w.Get() != nullptr;
	EXPECT_EQ(alive, 1u) << "the puffs are freed";
	m_spWorld.Release();
	EXPECT_EQ(emitters[0].Get(), nullptr);
	EXPECT_EQ(m_pRig->m_Manager.GetEmitters().GetFirst(), nullptr);
}
