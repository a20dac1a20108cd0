// The world-message classes and the channel that carries them: local
// delivery by id and the mailbox "WRLDwmsg" between peers.
#include "engine/world/World.h"
#include "engine/world/WorldAnimation.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/db/Database.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CWorldMsg, CAutoSerializable, 0x574D5347, 0, 0, nullptr);
VORN_DEFINE_SERIALIZABLE(WMsg_Spawn, CWorldMsg, 0x57537061, 0, 0, nullptr);
VORN_DEFINE_SERIALIZABLE(WMsg_Stream, CWorldMsg, 0x57537472, 0, 0, nullptr);

// ---- the stream message ---------------------------------------------------------------

WMsg_Stream::WMsg_Stream(UI32 uiDeliveryFlags) : m_payload(MAX_PAYLOAD, true, 64), m_uiDeliveryFlags(uiDeliveryFlags) {}

bool WMsg_Stream::Read(CStreamReader& reader) {
	UI16 length = 0;
	if (!CWorldMsg::Read(reader) || !reader.Read(&length, 2) || length > MAX_PAYLOAD)
		return false;
	m_payload.Clear();
	if (length == 0)
		return true;
	byte bytes[MAX_PAYLOAD];
	if (!reader.Read(bytes, length))
		return false;
	return m_payload.Write(bytes, length) == I32(length) && m_payload.Seek(0, 0);
}

bool WMsg_Stream::Write(CStreamWriter& writer) const {
	const UI32 size = m_payload.GetSize();
	if (size > 0xFFFF)
		return false;
	const UI16 length = UI16(size);
	return CWorldMsg::Write(writer) && writer.Write(&length, 2) && (size == 0 || writer.Write(m_payload.GetData(), size));
}

// ---- registration ---------------------------------------------------------------------

void RegisterWorldMessages(CDatabase* pDatabase) {
	CObjectFactory* pFactory = pDatabase ? pDatabase->GetFactory("worldmsg") : nullptr;
	if (!pFactory)
		return;
	pFactory->Register(&CWorldMsg::s_Creator);
	pFactory->Register(&WMsg_Spawn::s_Creator);
	pFactory->Register(&WMsg_Stream::s_Creator);
}

void RegisterWorldClasses(CDatabase* pDatabase) {
	CWorldAnimation::Register(pDatabase);
	RegisterWorldMessages(pDatabase);
}

// ---- the channel ----------------------------------------------------------------------

void CWorld::SendMessage(CWorldMsg& msg) {
	const UI32 uiFlags = msg.GetDeliveryFlags();
	if (m_bNetworked) {
		const UI32 uiScope = uiFlags & WMSG_SCOPE_MASK;
		if (uiScope == WMSG_SCOPE_HOST && !m_bNetworkHost)
			return;
		if (uiScope == WMSG_SCOPE_OWNER) {
			const UI32 uiOwner = (msg.m_uiSender.Get() >> 16) & 0xFF;
			if (uiOwner != 0 ? uiOwner != (m_uiNetworkPeer & 0xFF) : !m_bNetworkHost)
				return;
		}
		if ((uiFlags & WMSG_NETWORK) && m_pNetwork && m_pNetwork->GetRoomState() == 1 && m_pMessageFactory) {
			byte buffer[WMsg_Stream::MAX_PAYLOAD];
			CBufferStream stream(buffer, sizeof(buffer), true);
			CStreamWriter writer;
			writer.SetStream(&stream);
			const bool bWritten = m_pMessageFactory->WriteObject(&msg, writer);
			writer.Detach();
			// A message that does not fit is dropped here too, so no peer sees
			// what another one missed.
			if (!bWritten)
				return;
			m_messageMailbox.Send(buffer, stream.GetSize());
		}
	}
	if (uiFlags & WMSG_LOCAL)
		DispatchMessage(msg);
}

void CWorld::DispatchMessage(CWorldMsg& msg) {
	const SIdEntry* pEntry = FindIdEntry(msg.m_uiTarget.Get());
	if (!pEntry || !pEntry->m_spObject)
		return;
	// Taken out before the call: a receiver may change the table.
	const EIdKind eKind = pEntry->m_eKind;
	TSmartPtr<CRefObject> hold(pEntry->m_spObject);
	CRefObject* pFound = hold.Get();
	if (eKind == ID_OBJECT)
		static_cast<CWorldObject*>(pFound)->OnWorldMessage(msg);
	else if (eKind == ID_ENTITY)
		static_cast<CWorldEntity*>(pFound)->OnWorldMessage(msg);
	else if (eKind == ID_PLAYER)
		static_cast<CWorldPlayer*>(pFound)->OnWorldMessage(msg);
}

void CWorld::OnNetMessage(Event_NetMsg& event) {
	// Peers are not trusted: only a world in a joined network game takes
	// messages, only of classes meant for the network, and only within the
	// scope the sending peer may use.
	if (!m_bNetworked || !m_pNetwork || m_pNetwork->GetRoomState() != 1 || !m_pMessageFactory || !event.m_pData ||
		event.m_uiLength == 0 || event.m_uiLength > WMsg_Stream::MAX_PAYLOAD)
		return;
	CConstBufferStream stream(event.m_pData, event.m_uiLength);
	CStreamReader reader;
	reader.Begin(&stream, true);
	TSmartPtr<CSerializable> spRead(m_pMessageFactory->ReadObject(reader));
	if (!IsKindOf(spRead, &CWorldMsg::s_ClassDesc))
		return;
	CWorldMsg& msg = static_cast<CWorldMsg&>(*spRead);
	const UI32 uiFlags = msg.GetDeliveryFlags();
	if (!(uiFlags & WMSG_NETWORK))
		return;
	const UI32 uiSendingPeer = event.m_uiSender & 0xFF;
	const UI32 uiScope = uiFlags & WMSG_SCOPE_MASK;
	if (uiScope == WMSG_SCOPE_HOST && uiSendingPeer != (m_uiHostPeer & 0xFF))
		return;
	if (uiScope == WMSG_SCOPE_OWNER) {
		const UI32 uiOwner = (msg.m_uiSender.Get() >> 16) & 0xFF;
		// A sender made by SpawnLocal belongs to the host.
		const UI32 uiExpected = uiOwner != 0 ? uiOwner : (m_uiHostPeer & 0xFF);
		if (uiSendingPeer != uiExpected)
			return;
	}
	DispatchMessage(msg);
}

} // namespace vorn
