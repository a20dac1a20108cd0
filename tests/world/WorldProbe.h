// Probe classes for the engine world's tests: an object, a player and an
// entity that log what the world calls on them into one shared log, and a
// world set up on a level whose scene is an empty group. Definitions pick
// the probe's behaviour: "fail_setup", "fail_spawn", "no_model".
#pragma once

#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/world/World.h"
#include "engine/world/collision/Collision.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorn::test {

// Records the calls a world makes on its objects, player and entities as strings in one static
// log, which tests compare as a whole. The probe object writes its entry first and then runs an
// optional hook or the base class, so the log shows the order of calls and a test can act from
// inside a tick or a contact. MakeProbeDatabase registers the classes, MakeProbeDef writes a
// definition, MakeProbeWorld runs Init on a level, and only then can Spawn be used. The log
// outlives each test, so a test has to clear it itself.
inline std::vector<std::string>& ProbeLog() {
	static std::vector<std::string> s_Log;
	return s_Log;
}

inline std::string Joined(const std::vector<std::string>& log) {
	std::string out;
	for (const std::string& entry : log)
		out += (out.empty() ? "" : ", ") + entry;
	return out;
}

class CProbeObject : public CWorldObject {
public:
	bool Setup() override {
		if (!CWorldObject::Setup() || m_def.GetBool("fail_setup", false))
			return false;
		if (!m_def.GetBool("no_model", false))
			m_spModel = MakeRef<CSGNode>("model");
		return true;
	}
	// The base class's answer is dropped: "fail_spawn" reports failure only after the base spawn
	// has run, so the world has to take back an object that is already set up.
	bool Spawn(const CWorldLocator* pLocator) override {
		CWorldObject::Spawn(pLocator);
		return !m_def.GetBool("fail_spawn", false);
	}
	void Tick(Real dt) override {
		Log("tick");
		if (m_onTick)
			m_onTick(this, dt);
		// Touches the object after its hook: the world must keep it alive.
		++m_uiTicks;
	}
	void PrepareRender() override {
		Log("prepare");
		if (m_onPrepare)
			m_onPrepare(this);
	}
	void ReleaseModel() override {
		Log("release");
		CWorldObject::ReleaseModel();
	}
	void Kill() override {
		Log("kill");
		CWorldObject::Kill();
	}
	void OnWorldMessage(CWorldMsg& msg) override {
		// The sender comes before the receiver's own name: a message from sender 7 to "a" logs
		// "message 7 a".
		Log("message " + std::to_string(msg.m_uiSender.Get()));
		m_uiMessages++;
		CWorldObject::OnWorldMessage(msg);
	}
	void OnContact(const SContactInfo& info) override {
		Log("contact");
		m_LastContact = info;
		if (info.m_pHit) {
			// The hit belongs to the caller, so it is copied and the stored pointer turned to the
			// copy; otherwise m_LastContact would point at a hit that may be gone when the test
			// reads it. A null hit stays null.
			m_Hit = *info.m_pHit;
			m_LastContact.m_pHit = &m_Hit;
		}
		if (m_onContact)
			m_onContact(this, info);
	}
	void OnRigidbodyTouch(CRigidbody* pBody) override { Log(pBody ? "rigid touch" : "rigid touch null"); }
	void OnTouch(CWorldObject* pOther) override { Log("touch " + std::string(pOther->GetName().GetText())); }

	void Log(const std::string& what) { ProbeLog().push_back(what + " " + GetName().GetText()); }

	std::function<void(CProbeObject*, Real)> m_onTick;
	std::function<void(CProbeObject*)> m_onPrepare;
	std::function<void(CProbeObject*, const SContactInfo&)> m_onContact;
	UI32 m_uiTicks = 0;
	UI32 m_uiMessages = 0;
	SContactInfo m_LastContact;
	SColHit m_Hit;
};

class CProbePlayer : public CWorldPlayer {
public:
	void Update(Real) override { ProbeLog().push_back("player"); }
	void PrepareRender() override { ProbeLog().push_back("player prepare"); }
	void OnReleased() override { ProbeLog().push_back("player released"); }
	void OnWorldMessage(CWorldMsg&) override { ProbeLog().push_back("player message"); }
};

class CProbeEntity : public CWorldEntity {
public:
	explicit CProbeEntity(UI32 uiId = 0) : m_uiId(uiId) {}
	UI32 GetId() const override { return m_uiId; }
	void OnWorldMessage(CWorldMsg&) override { ProbeLog().push_back("entity message"); }
	UI32 m_uiId;
};

// Constant initialisation makes the creators ready before any dynamic initialiser runs, and inline
// gives the whole test program one of each, so their addresses can be registered from any test
// file.
inline constinit TObjectCreator<CProbeObject> s_ProbeCreator(0, 0, 0, "probe");
inline constinit TObjectCreator<CProbePlayer> s_ProbePlayerCreator(0, 0, 0, "probe_player");
// Made by the object factory but no world object.
inline constinit TObjectCreator<CSGNode> s_NotAnObjectCreator(0, 0, 0, "not_an_object");

inline TSmartPtr<CDatabase> MakeProbeDatabase() {
	TSmartPtr<CDatabase> spDb(new CDatabase());
	RegisterWorldClasses(spDb);
	spDb->GetFactory("worldobject")->Register(&s_ProbeCreator);
	spDb->GetFactory("worldobject")->Register(&s_NotAnObjectCreator);
	spDb->GetFactory("worldplayer")->Register(&s_ProbePlayerCreator);
	return spDb;
}

// A second call with the same name reuses the node under "defs" and overwrites its type.
inline DBRef MakeProbeDef(CDatabase* pDb, const char* pszName, const char* pszType = "probe") {
	DBRef def = pDb->GetRoot().GetOrCreateChild("defs").GetOrCreateChild(pszName);
	def.SetString("type", pszType);
	return def;
}

// A level node whose "scene" resource holds the group, already loaded.
inline DBRef MakeLevel(CDatabase* pDb, CSGGroup* pScene, const char* pszName = "level") {
	DBRef level = pDb->GetRoot().GetOrCreateChild(pszName);
	TSmartPtr<CDBResource> spScene(new CDBResource());
	spScene->SetName("scene");
	spScene->SetObject(pScene);
	level.AddChild(DBRef(spScene.Get()), false);
	return level;
}

inline TSmartPtr<CWorld> MakeProbeWorld(CDatabase* pDb, CNetworkManager* pNetwork = nullptr) {
	TSmartPtr<CWorld> spWorld = MakeRef<CWorld>(pNetwork);
	// An ASSERT cannot be used in a function that returns a value, so a failed Init is reported
	// here but the world is still returned.
	EXPECT_TRUE(spWorld->Init(MakeLevel(pDb, MakeRef<CSGGroup>("scene"))));
	return spWorld;
}

inline CProbeObject* Spawn(CWorld* pWorld, const DBRef& def, const char* pszName) {
	CWorldLocator locator;
	locator.m_strName = pszName;
	// The cast is not checked, so the definition must be of type "probe"; a null from a failed
	// spawn stays null.
	return static_cast<CProbeObject*>(pWorld->SpawnLocal(def, &locator));
}

} // namespace vorn::test
