// The base camp's gate as a person hears and sees it: the world is built
// from the content (the stage's level scene, its sounds, the particles and
// "game_events"), the gate's "open" fires "gate_clank" at its frame 15, and
// world, particles and audio manager run at 60 frames a second into
// "<build>/listen/gate_clank.wav". The clank is printed once, heard within
// two frames of the event, and its sparks, drawn on Mesa, match the golden
// picture (also written to the test folder for a person to open).
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioOutputs.h"
#include "engine/audio/AudioPreset.h"
#include "engine/audio/DBAudioDefs.h"
#include "engine/audio/output/AudioDeviceSoftIOS.h"
#include "engine/audio/output/CaptureAudioOutput.h"
#include "engine/core/io/FileDevice.h"
#include "engine/core/math/RandomSeed.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/db/Database.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/console/EngineCommands.h"
#include "engine/draw/DBDrawPlate.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/objects/SGUtil.h"
#include "engine/scene/SGCamera.h"
#include "engine/world/World.h"
#include "engine/world/particles/DBParticleEmitter.h"
#include "engine/world/particles/ParticleManager.h"
#include "engine/world/sound/SoundActor.h"
#include "game/world/render/AppRenderMaterial.h"
#include "game/world/scene/GameCuller.h"
#include "engine/scene/cull/SGCuller.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/gles/GLTestContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;
using namespace vorn::audio_soft;

namespace {

// Each pass of the test loop moves the world, the particles and the sound by this one step. 44100
// / 60 is 735 exactly, so pass n stands for samples n * 735 up to (n + 1) * 735 and the recording
// can be indexed by loop frame.
constexpr Real DT = 1.0f / 60.0f;
constexpr UI32 FRAME = 735; // samples a frame at 44100 Hz
constexpr int WIDTH = 192, HEIGHT = 144;

std::string BuildFolder() {
	// Cut after the last slash, which stays: "/b/fixtures" gives "/b/", so callers append a bare
	// name.
	const std::string fixtures(VORN_FIXTURE_DIR);
	return fixtures.substr(0, fixtures.find_last_of('/') + 1);
}

std::string SourceText(const char* path) {
	// A file that does not open gives an empty string and no error; its nodes are then simply
	// absent from the database.
	std::ifstream in(std::string(VORN_SOURCE_DIR) + "/" + path);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

// The content's database, as the program's: the engine's node kinds, the
// text sources the world's reactions use, and the base camp's stage as the
// content build packed it. Console lines that "echo" are kept here, where
// the program would print them.
class CContentApp : public CEngineGameApp {
public:
	CContentApp() {
		static constexpr PFN_RegisterDBNodeKinds s_apfn[] = {RegisterDrawNodeKinds, RegisterWorldNodeKinds,
															  RegisterSceneNodeKinds, RegisterAudioNodeKinds};
		// The count must match the table above, which is static so that it outlives this
		// constructor.
		SetDBKindRegistrations(s_apfn, 4);
		m_spDb = new CDatabase();
		CDBConsole console(m_spDb, 0);
		for (const char* path : {"data/db/ios/audio.hxx", "data/db/ios/particles.hxx", "data/db/ios/game_events.hxx"})
			console.Execute(SourceText(path).c_str());
		CPlatform* pPlatform = Platform();
		// Read through the mounted archives, so they have to be mounted before the app is made. A
		// stage that does not open is passed over here; the test's check of
		// "/game.mission.environment" reports it.
		TSmartPtr<CFile> spStage = pPlatform->GetFileDevice()->OpenStream("data/exported/Basecamp/basecamp.hxx", 0);
		if (spStage)
			console.RunStream(spStage->GetStream(), false, "basecamp.hxx", 0);
		CDBConsole::FreeLexicons();
		CDBAudioPreset::ReleaseRegistry();
		// Hooked up after the content has run, so m_aPrinted holds nothing echoed while loading.
		m_spDb->RegisterCommand(ENGINE_CMD_ECHO, "echo", "prints", m_Echo, this, &CContentApp::OnEcho);
	}
	~CContentApp() override { CDBAudioPreset::ReleaseRegistry(); }
	CDatabase* GetDatabase(const char*) override { return m_spDb; }
	DBRef At(const char* path) const { return m_spDb->GetRoot().ResolvePath(path); }
	// Keeps one token only: the text has to be a single argument, as "gate clank" is, to be
	// compared whole.
	void OnEcho(Event_UserCommand& e) { m_aPrinted.push_back(GetCommandToken(e, 1).GetText()); }

	TSmartPtr<CDatabase> m_spDb;
	// Declared after m_spDb, so it is destroyed before the reference to the database is dropped.
	TEventListener<Event_UserCommand> m_Echo;
	std::vector<std::string> m_aPrinted;
};

// Root mean square of one loop frame: frame 2 covers samples 1470 to 2204. A frame past the end
// gives 0, the same as silence, so the caller checks the recording's length first.
double FrameRms(const std::vector<I16>& v, size_t frame) {
	double sum = 0;
	size_t n = 0;
	for (size_t i = frame * FRAME; i < (frame + 1) * FRAME && i < v.size(); ++i, ++n)
		sum += double(v[i]) * double(v[i]);
	return n ? std::sqrt(sum / double(n)) : 0.0;
}

} // namespace

TEST(WorldEventsListen, TheGateClanksOnceWithSparksWhereItStops) {
	VORN_REQUIRE_GL();
	const std::string content = BuildFolder() + "content";
	ASSERT_TRUE(std::filesystem::exists(content + "/objects.bar")) << "build the content target first";
	std::filesystem::create_directories(BuildFolder() + "listen");
	const std::string wavPath = BuildFolder() + "listen/gate_clank.wav";

	SGLTestScreen screen(WIDTH, HEIGHT, content.c_str());
	CPlatform& platform = *screen.m_pPlatform;
	for (const char* archive : {"shaders.bar", "data.bar", "frontend.bar", "objects.bar", "missions.bar"})
		ASSERT_TRUE(platform.GetFileDevice()->Mount(archive, 0)) << archive;

	SAudioOutputChoice choice;
	choice.m_strWavPath = String(wavPath.c_str());
	// With no thread the loop pumps the samples itself, and sound time follows the frame count
	// instead of the wall clock.
	choice.m_bCaptureThread = false;
	SetAudioOutputChoice(choice);
	SetOutputSampleRate(44100);
	SetOutputBufferFrames(FRAME);

	// These outlive the scope below, since the checks run after the app and the device are gone.
	// An eventFrame of -1 means nothing has been printed yet.
	std::vector<std::string> printed;
	int eventFrame = -1;
	std::vector<unsigned char> picture;
	{
		CAudioDeviceSoft_iOS device;
		platform.SetAudioDevice(&device);
		SetDBSampleLoader(&device);
		ASSERT_TRUE(device.Init(0));
		CContentApp app;
		ASSERT_TRUE(app.At("/game.mission.environment").IsValid()) << "no base camp stage in missions.bar";
		ASSERT_TRUE(app.At("/game_events.gate_clank").IsValid());
		TSmartPtr<CGenboxCollection> spBoxes = new CGenboxCollection();
		// Set before "/particles" loads, because loading is what puts PARTICLE_SPARK into this
		// collection.
		SetDefaultGenboxCollection(spBoxes);
		{
			CResourceManager resources(nullptr);
			resources.GetObjectFactory().Register(&CAppRenderMaterialArray::s_Creator);
			// The camp's scene is baked under the game's culler.
			resources.GetObjectFactory().Register(&CGameCuller::s_Creator);
			ASSERT_TRUE(app.At("/game.mission").LoadResources(&resources, 0));
			ASSERT_TRUE(app.At("/particles").LoadResources(&resources, 0));
			ASSERT_NE(spBoxes->Find("PARTICLE_SPARK").Get(), nullptr);
			SetupAudioOutputs(app.At("/game.audio.outputs"), 12);
			// Both random sources get fixed seeds, so the sparks can be held to a golden picture.
			SRandomSeed::Shared().Reseed(1);
			GetMathDevice()->Seed(7);

			CAudioManager audio;
			audio.Init();
			InstallWorldSounds();
			CParticleManager particles;
			particles.Init();
			TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
			spCamera->SetPerspective(Real(WIDTH) / Real(HEIGHT), 60.0f, 0.5f, 100.0f);
			spCamera->LookAt(Vec3f(-2.2f, 1.2f, 20.0f), Vec3f(-3.0f, 0.7f, 23.0f), Vec3f(0, 1, 0));
			particles.SetCamera(spCamera);
			spCamera->BuildViewMatrix();
			// The listener sits at the camera, about 3 units from the point it looks at. Neither
			// moves, so once is enough.
			audio.SetListener(spCamera->GetWorldMatrix(), 0.0f);
			{
				TSmartPtr<CWorld> spWorld = MakeRef<CWorld>();
				spWorld->SetEventManagers(&audio, &particles);
				ASSERT_TRUE(spWorld->Init(app.At("/game.mission.environment")));
				// The camp ships baked: the gate lives in its merged cell, an
				// entry of the culler.
				CSGObject* pGate = nullptr;
				if (auto* pCuller = static_cast<CSGCuller*>(SG::FindByClass(spWorld->GetSceneRoot(), &CSGCuller::s_ClassDesc)))
					for (const CSGCuller::Dynamic* p = pCuller->GetFirstEntry(); p && !pGate; p = p->GetNext())
						pGate = SG::Find(p->m_spObject, "gate");
				ASSERT_TRUE(IsKindOf(pGate, &CSGAnimation::s_ClassDesc));
				CSGAnimation* pAnimation = static_cast<CSGAnimation*>(pGate);
				const I32 open = pAnimation->FindAnimation("open");
				ASSERT_GE(open, 0);
				pAnimation->GetInstance(open)->AddEvent(String("gate_clank"), 15.0f, pGate);
				pAnimation->Play(open);
				for (int frame = 0; frame < 90; ++frame) {
					// The world goes first: the event fires in here, and the particles and audio
					// it starts are updated later in the same pass.
					spWorld->Update(DT);
					// Only the first print sets the frame; a second clank would show up in the
					// printed list instead.
					if (eventFrame < 0 && !app.m_aPrinted.empty())
						eventFrame = frame;
					particles.BeginFrame();
					particles.Update(0, DT);
					audio.Update(DT);
					device.Update(DT);
					// The cast is unchecked and rests on the wave path chosen above having made
					// the output a capture one.
					ASSERT_TRUE(static_cast<CCaptureAudioOutput*>(device.GetOutput())->Pump(FRAME));
					// A tenth of a second after the event: printed in pass 30, drawn in pass 36.
					// An event later than pass 83 leaves the picture empty, which the size check
					// at the end catches.
					if (eventFrame >= 0 && frame == eventFrame + 6) {
						screen.m_pDevice->SetClearColor(Color4(1.0f, 0.08f, 0.08f, 0.12f));
						screen.m_pDevice->SetRenderTarget(nullptr, 0, 0);
						spCamera->Apply();
						EXPECT_GT(particles.Render(nullptr), 0u);
						picture = ReadPixels(0, 0, WIDTH, HEIGHT);
					}
				}
				printed = app.m_aPrinted;
			}
			// The world is already released here, before the managers it was given are shut down.
			audio.Shutdown();
			particles.Clear();
			CAudioManager::SetSoundActorCreator(nullptr);
		}
		// The defaults point at locals of this test, so they are cleared before those go.
		// Resources are unloaded while the device is still the sample loader.
		SetDefaultGenboxCollection(nullptr);
		app.At("/").UnloadResources();
		SetDBSampleLoader(nullptr);
		platform.SetAudioDevice(nullptr);
	}
	// Back to the default choice, so a later test in this process does not record into this wave
	// file.
	SetAudioOutputChoice(SAudioOutputChoice());

	EXPECT_EQ(printed, std::vector<std::string>{"gate clank"});
	// Frame 15 of a 30-frame-a-second clip: half a second in.
	EXPECT_GE(eventFrame, 29);
	// Pass i ends at (i + 1) / 60 s, so half a second is reached at the end of pass 29; the two
	// passes above that leave room for rounding.
	EXPECT_LE(eventFrame, 31);
	const std::string bytes = CTempRoots::Read(wavPath);
	std::vector<I16> left;
	// Skips the 44-byte WAV header, then steps over 4-byte stereo frames of two 16-bit samples,
	// left first. A cut-off last frame is dropped.
	for (size_t i = 44; i + 4 <= bytes.size(); i += 4) {
		I16 l;
		std::memcpy(&l, bytes.data() + i, 2);
		left.push_back(l);
	}
	ASSERT_GE(left.size(), size_t(90) * FRAME);
	ASSERT_GE(eventFrame, 0);
	// Exactly zero is a fair demand: the samples are integers, so it means each one in that frame
	// is 0.
	EXPECT_EQ(FrameRms(left, size_t(eventFrame) - 1), 0.0) << "silent before the clank";
	// The louder of the next two frames counts: for an event in pass 30, samples 22785 to 24254.
	EXPECT_GT(std::max(FrameRms(left, size_t(eventFrame) + 1), FrameRms(left, size_t(eventFrame) + 2)), 0.0);

	ASSERT_EQ(picture.size(), size_t(WIDTH) * HEIGHT * 4);
	WritePNG(OutputPath("gate_sparks.png"), picture, WIDTH, HEIGHT);
	std::string why;
	EXPECT_TRUE(MatchesGolden("gate_sparks.png", picture, WIDTH, HEIGHT, 2, &why, "world")) << why;
}
