/*
 * WorldMessage.h: the messages world objects send each other by id
 * (CWorldMsg with its sender and target, WMsg_Spawn carrying a locator,
 * WMsg_Stream carrying up to 1024 payload bytes) and the registration of
 * the world's classes in the database's factories. A message is one object
 * chunk of the "worldmsg" factory, its fields in chain order (the last
 * declared member first); CWorld::SendMessage carries it (World.h).
 * The sender of a message keeps it; delivery only borrows it.
 */
#pragma once

#include "engine/core/io/MemoryStream.h"
#include "engine/core/object/AutoSerializable.h"
#include "engine/world/WorldObject.h"

namespace vorn {

class CDatabase;

// The scope of a message lives in bits 0 to 3 of its delivery flags.
constexpr UI32 WMSG_SCOPE_MASK = 0xF;
constexpr UI32 WMSG_SCOPE_HOST = 1;
constexpr UI32 WMSG_SCOPE_OWNER = 2;
// Sent to the other peers of a network game.
constexpr UI32 WMSG_NETWORK = 0x10000;
// Delivered on this device.
constexpr UI32 WMSG_LOCAL = 0x20000;

class CWorldMsg : public CAutoSerializable {
	VORN_DECLARE_SERIALIZABLE(CWorldMsg)
public:
	CWorldMsg() {}
	virtual UI32 GetDeliveryFlags() const { return WMSG_LOCAL; }

	TMember<UI32> m_uiSender{this};
	TMember<UI32> m_uiTarget{this};
};

class WMsg_Spawn : public CWorldMsg {
	VORN_DECLARE_SERIALIZABLE(WMsg_Spawn)
public:
	TMemberClass<CWorldLocator> m_locator{this};
};

class WMsg_Stream : public CWorldMsg {
	VORN_DECLARE_SERIALIZABLE(WMsg_Stream)
public:
	static constexpr UI32 MAX_PAYLOAD = 1024;

	explicit WMsg_Stream(UI32 uiDeliveryFlags = WMSG_LOCAL);

	// The ids, then a 16-bit length of at most MAX_PAYLOAD and the bytes.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	UI32 GetDeliveryFlags() const override { return m_uiDeliveryFlags; }

	CMemoryStream m_payload;
	// Free for the sender and the receiver to compose and parse the payload
	// with; the message ties neither to it.
	CStreamWriter m_writer;
	CStreamReader m_reader;
	UI32 m_uiDeliveryFlags;
};

// The messages' creators in the database's "worldmsg" factory.
void RegisterWorldMessages(CDatabase* pDatabase);
// Once, by the application: the scene's world-object creators, then the
// messages.
void RegisterWorldClasses(CDatabase* pDatabase);

} // namespace vorn
