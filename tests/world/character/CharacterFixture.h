// Characters on scripted units in a bare game world (fixture
// levels/character_behaviour.hxx): a unit whose every answer the test sets,
// a recording puppet whose model holds the nodes its definition's "nodes"
// names, and a look at the effect instances the world's effects made, by
// the name of their definition.
#pragma once

#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/puppet/PuppetInputs.h"
#include "game/world/GameWorld.h"
#include "tests/TestPaths.h"
#include "tests/world/character/ScriptedCharacterUnit.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::test {

class CNamedNodesPuppet : public CFXPuppet {
public:
	// The behaviour tests read the commands from the log.
	CNamedNodesPuppet() { SetLogging(true); }
	bool ReadDefinition(const DBRef& definition, CGameWorld* pWorld) override {
		(void)pWorld;
		static const String s_strNone;
		TSmartPtr<CSGAnimation> spRoot = MakeRef<CSGAnimation>("body");
		const char* p = definition.GetString("nodes", s_strNone).GetText();
		while (*p) {
			while (*p == ' ')
				++p;
			const char* start = p;
			while (*p && *p != ' ')
				++p;
			if (p > start) {
				String name;
				name.Append(start, static_cast<I32>(p - start));
				spRoot->AddChild(MakeRef<CSGNode>(name.GetText()));
			}
		}
		m_spModel = spRoot;
		m_pLeftFoot = SG::Find(m_spModel, "leg_l");
		m_pRightFoot = SG::Find(m_spModel, "leg_r");
		m_bAlternatingAttacks = definition.GetBool("alternating_attacks", false);
		return true;
	}

	// Counted so a test sees whether the animation advanced; the body only
	// advances its model, so the feet and turn a test sets stay.
	void Update(Real dt) override {
		++uiUpdates;
		if (m_spModel)
			m_spModel->Update(dt);
		// The body's aim follows its command at once.
		m_vAimWorld = m_vAimDirection;
	}
	UI32 uiUpdates = 0;
	// Feet that came down this frame, as the test says.
	void SetFootsteps(UI32 bits) {
		m_uiFootsteps = bits;
		m_uiPrevFootsteps = 0;
	}
	// How many death variants the body offers: the inputs' death_type
	// maximum, as a tree with feedback would leave it.
	void SetDeathCount(I32 count) {
		if (!m_pInputs) {
			m_InputsCopy = DBRef(new CDBFXPuppet_BlendTreeInputs());
			m_pInputs = static_cast<CDBFXPuppet_BlendTreeInputs*>(m_InputsCopy.GetNode());
		}
		m_pInputs->Input(CDBFXPuppet_BlendTreeInputs::DEATH_TYPE).m_fMax = Real(count - 1);
	}

	static TSmartPtr<CFXPuppet> Make(const String& type) {
		(void)type;
		return TSmartPtr<CFXPuppet>(new CNamedNodesPuppet());
	}
};

struct CharacterWorldFixture : ::testing::Test {
	CharacterWorldFixture()
		: platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world")) {
		GetMathDevice()->Seed(11);
		CFXPuppet::SetCreateHook(&CNamedNodesPuppet::Make);
		spDb = test::MakeWorldDatabase();
		// Definitions are found by absolute paths, which need a named root.
		spDb->GetRoot().Rename("SG");
		CGameCharacter::Register(spDb);
		RegisterGameLocatorKinds(*spDb);
		EXPECT_EQ(spDb->LoadTextInto("levels/character_behaviour.hxx", spDb->GetRoot()), 1);
		level = spDb->GetRoot().FindChild("level");
		spWorld = MakeRef<CGameWorld>();
		EXPECT_TRUE(spWorld->Init(level));
	}
	~CharacterWorldFixture() override { CFXPuppet::SetCreateHook(nullptr); }

	// A unit of the definition at the position, facing +z, spawned; the
	// character, or null when the world dropped it.
	CGameCharacter* Spawn(CScriptedCharacterUnit** ppUnit, const Vec3f& position = Vec3f(2.5f, 0.0f, 3.5f),
		const char* def = "/defs.walker") {
		TSmartPtr<CScriptedCharacterUnit> spUnit(new CScriptedCharacterUnit());
		char name[24];
		std::snprintf(name, sizeof name, "unit%u", ++uiUnits);
		EXPECT_TRUE(PlaceCharacterUnit(
			level.FindChild("locators"), spUnit, name, spDb->GetRoot().ResolvePath(def), position));
		*ppUnit = spUnit;
		return SpawnCharacter(spWorld, spUnit);
	}

	// The definition names of the running effect instances, in the order
	// they were made, separated by spaces.
	std::string Effects() const {
		std::string names;
		const TArray<TSmartPtr<CDBGameFX>>& instances = spWorld->GetEffects().GetRunning();
		for (UI32 i = 0; i < instances.GetCount(); ++i) {
			if (!names.empty())
				names += ' ';
			names += instances[i]->GetDef().GetName().GetText();
		}
		return names;
	}
	// The first running instance of the definition name, or null.
	CDBGameFX* FindEffect(const char* name) const {
		const TArray<TSmartPtr<CDBGameFX>>& instances = spWorld->GetEffects().GetRunning();
		for (UI32 i = 0; i < instances.GetCount(); ++i)
			if (instances[i]->GetDef().GetName() == String(name))
				return instances[i];
		return nullptr;
	}
	// Lets the fired-and-forgotten instances go, and those nobody but the
	// world's effects holds any more.
	void FlushEffects() {
		CGameEffects& effects = spWorld->GetEffects();
		for (UI32 i = effects.GetRunning().GetCount(); i-- > 0;) {
			CDBGameFX* pEffect = effects.GetRunning()[i];
			if (pEffect->m_bFireAndForget || pEffect->GetRefCount() == 1)
				effects.Remove(pEffect);
		}
	}

	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	DBRef level;
	TSmartPtr<CGameWorld> spWorld;
	UI32 uiUnits = 0;
};

} // namespace vorn::test
