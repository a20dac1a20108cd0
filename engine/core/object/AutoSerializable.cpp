/*
 * Walks an owner's member chain to load or save it; members read before a failure keep their new
 * values.
 */
#include "engine/core/object/AutoSerializable.h"

namespace vorn {

const SClassDesc CAutoSerializable::s_ClassDesc = {"CAutoSerializable", &CSerializable::s_ClassDesc};

bool CAutoSerializable::Read(CStreamReader& reader) {
	for (CMember* pMember = m_pMembers; pMember; pMember = pMember->GetNext())
		if (!pMember->Read(reader))
			return false;
	return true;
}

bool CAutoSerializable::Write(CStreamWriter& writer) const {
	for (const CMember* pMember = m_pMembers; pMember; pMember = pMember->GetNext())
		if (!pMember->Write(writer))
			return false;
	return true;
}

CMember::CMember(CAutoSerializable* pOwner) {
	// The old head must become this member's successor before it is replaced, or the rest of the
	// chain is lost.
	SetNext(pOwner->m_pMembers);
	pOwner->m_pMembers = this;
}

} // namespace vorn
