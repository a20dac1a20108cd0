// The world's side of sound: sounds that follow world objects, made by the
// audio manager through the hook the world installs, the tile map's preset
// ids, and the mix zones a game world sets up from its level.
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioOutputs.h"
#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/db/Database.h"
#include "engine/world/sound/SoundActor.h"
#include "game/world/GameWorldMap.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::tilemap;

TEST(WorldSound, ActorSoundsFollowTheirObjectThroughTheHook) {
	CAudioManager manager;
	TSmartPtr<CSample> spSample(new CSample());
	TSmartPtr<CDatabase> spDb = test::MakeWorldDatabase();
	TSmartPtr<CGameWorldMap> spWorld = test::MakeInitialisedWorld<CGameWorldMap>(spDb);
	CWorldLocator locator;
	locator.m_transform.SetRow(3, Vec3f(1.0f, 2.0f, 3.0f));
	CWorldObject* pCreated = spWorld->CreateObject(test::MakeDefinition(spDb, "crate"), &locator, CWorld::LOCAL_ID);
	ASSERT_TRUE(IsKindOf(pCreated, &CGameObject::s_ClassDesc));
	CGameObject* pObject = static_cast<CGameObject*>(pCreated);
	CAudioManager::SetSoundActorCreator(nullptr);
	EXPECT_EQ(manager.CreateSoundActor(spSample, pObject).Get(), nullptr);
	InstallWorldSounds();
	EXPECT_EQ(manager.CreateSoundActor(nullptr, pObject).Get(), nullptr);
	CSound* pSound = manager.PlaySoundOnActor(spSample, pObject, 1.0f, 1.0f, 0.0f);
	ASSERT_NE(pSound, nullptr);
	EXPECT_EQ(pSound->GetList(), &manager.GetPlaying());
	Vec3f at;
	ASSERT_TRUE(pSound->GetPosition(at));
	EXPECT_EQ(at, Vec3f(1.0f, 2.0f, 3.0f));
	Matrix43 moved = pObject->GetWorldTransform();
	moved.SetRow(3, Vec3f(-4.0f, 0.0f, 8.0f));
	pObject->SetTransform(moved);
	pSound->Update(1.0f / 60.0f);
	ASSERT_TRUE(pSound->GetPosition(at));
	EXPECT_EQ(at, Vec3f(-4.0f, 0.0f, 8.0f));
	// Its object gone, the sound stays where it last was.
	spWorld->RemoveObjectById(pObject->GetId());
	pSound->Update(1.0f / 60.0f);
	ASSERT_TRUE(pSound->GetPosition(at));
	EXPECT_EQ(at, Vec3f(-4.0f, 0.0f, 8.0f));
	CAudioManager::SetSoundActorCreator(nullptr);
}

TEST(WorldSound, TilesNamePresetsInTheirTopByte) {
	CTileMap map;
	map.GetCell(MakeCellKey(4.0f, 8.0f)).m_uiFlags = 0x02000000u | FLAG_INDOOR;
	EXPECT_EQ(map.GetAudioPresetId(4.5f, 8.5f), 2u);
	EXPECT_EQ(map.GetAudioPresetId(-100.0f, 8.0f), 0u);
	map.GetCell(MakeCellKey(0.0f, 0.0f)).m_uiFlags = 0xFF000000u;
	EXPECT_EQ(map.GetAudioPresetId(0.0f, 0.0f), 255u);
}

TEST(WorldSound, GameWorldsSetUpTheirZonesWithTheLevelsDefault) {
	audio_soft::CAudioDeviceSoft mixer;
	mixer.Init(0); // buses and voices; this mixer has no output to open
	mixer.AddBus(String("dynamic_0"));
	TSmartPtr<CDatabase> spDb(new CDatabase());
	DBRef level = spDb->GetRoot().GetOrCreateChild("level");
	level.GetOrCreateChild("environment").SetString("default_audio_preset", "nowhere");
	TSmartPtr<CGameWorldMap> spWorld = MakeRef<CGameWorldMap>();
	ASSERT_TRUE(spWorld->Init(level));
	// No preset of that name: the default id stays 0.
	EXPECT_EQ(spWorld->GetAudioZones().GetDefaultPreset(), 0u);
	EXPECT_EQ(spWorld->GetAudioZones().GetZones().GetCount(), 16u);
	EXPECT_EQ(spWorld->GetAudioZones().GetSpareBuses().GetCount(), 1u);
	spWorld->GetTileMap().GetCell(MakeCellKey(8.0f, 0.0f)).m_uiFlags = 0x01000000u;
	EXPECT_EQ(spWorld->GetAudioPresetId(8.0f, 0.0f), 1u);
}
