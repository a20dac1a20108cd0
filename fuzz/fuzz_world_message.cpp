// A world's message channel against hostile peers. The first byte picks the
// mode: even, the rest is one packet for a world networked in a joined room
// (objects 1 to 4, a player 5 and an entity 6 listening), handed to its
// mailbox as from peer 1 (the host) or 2 by the byte's second bit; odd, the
// rest is a world locator's stream form. Must hold: no crash or leak; a
// packet of an unknown class, or one that fails to read, reaches nobody;
// whatever was read is released again.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/scene/objects/SGObject.h"
#include "engine/world/World.h"

#include <cstdint>
#include <cstdlib>

using namespace vorn;

namespace {

UI32 g_uiDelivered = 0;

class CJoinedManager : public CNetworkManager {
public:
	I32 GetRoomState() const override { return 1; }
};

class CListener : public CWorldObject {
public:
	void OnWorldMessage(CWorldMsg& msg) override {
		++g_uiDelivered;
		CWorldObject::OnWorldMessage(msg);
	}
};

class CPlayer : public CWorldPlayer {
public:
	void OnWorldMessage(CWorldMsg&) override { ++g_uiDelivered; }
};

class CEntity : public CWorldEntity {
public:
	UI32 GetId() const override { return 6; }
	void OnWorldMessage(CWorldMsg&) override { ++g_uiDelivered; }
};

constinit TObjectCreator<CListener> s_ListenerCreator(0, 0, 0, "listener");
constinit TObjectCreator<CPlayer> s_PlayerCreator(0, 0, 0, "player");

struct SRoom {
	TSmartPtr<CDatabase> spDb;
	CJoinedManager manager;
	TSmartPtr<CWorld> spWorld;
	TSmartPtr<CEntity> spEntity;

	SRoom() : spDb(new CDatabase()) {
		RegisterWorldClasses(spDb);
		spDb->GetFactory("worldobject")->Register(&s_ListenerCreator);
		spDb->GetFactory("worldplayer")->Register(&s_PlayerCreator);
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		TSmartPtr<CDBResource> spScene(new CDBResource());
		spScene->SetName("scene");
		spScene->SetObject(MakeRef<CSGGroup>("scene"));
		level.AddChild(DBRef(spScene.Get()), false);
		spWorld = MakeRef<CWorld>(&manager);
		if (!spWorld->Init(level))
			abort();
		spWorld->SetNetworkGame(true, 2, false);
		spWorld->SetNetworkHostPeer(1);
		const DBRef object = spDb->GetRoot().GetOrCreateChild("object");
		object.SetString("type", "listener");
		const DBRef player = spDb->GetRoot().GetOrCreateChild("player");
		player.SetString("type", "player");
		for (UI32 id = 1; id <= 4; ++id)
			if (!spWorld->CreateObject(object, nullptr, id))
				abort();
		if (!spWorld->CreatePlayer(player, 5))
			abort();
		spEntity = MakeRef<CEntity>();
		spWorld->AddEntity(spEntity);
	}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size < 1)
		return 0;
	const uint8_t mode = data[0];
	++data;
	--size;
	if (mode & 1) {
		CConstBufferStream stream(data, UI32(size));
		CStreamReader reader;
		reader.Begin(&stream, true);
		CWorldLocator locator;
		if (locator.Read(reader) && locator.m_def.IsValid())
			abort(); // a stream names no definition
		return 0;
	}
	static SRoom* s_pRoom = new SRoom();
	g_uiDelivered = 0;
	Event_NetMsg event;
	event.m_uiSender = (mode & 2) ? 2 : 1;
	event.m_uiLength = UI32(size);
	event.m_pData = data;
	s_pRoom->spWorld->GetMailbox().m_evReceive.Raise(event);
	// What the factory cannot make, or cannot read whole, reaches nobody.
	CConstBufferStream stream(data, UI32(size));
	CStreamReader reader;
	reader.Begin(&stream, true);
	TSmartPtr<CSerializable> spRead(s_pRoom->spWorld->GetMessageFactory()->ReadObject(reader));
	if (!spRead && g_uiDelivered != 0)
		abort();
	if (g_uiDelivered > 1)
		abort();
	return 0;
}
