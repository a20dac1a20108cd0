/*
 * Implements stream reading and writing for the test classes, their registration and a deep
 * comparison. A node handles its own fields here and passes each child to the factory found in the
 * stream's context, which leads back into the child's Read or Write, so whole trees pass through
 * by recursion. Read and Write must keep the same field order.
 */
#include "tests/core/TestObjects.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CTestNode, CSerializable, FourCC("TNOD"), 0, 1, "tnode");
VORN_DEFINE_SERIALIZABLE(CTestLeaf, CSerializable, FourCC("TLEF"), 0, 0, "leaf");
VORN_DEFINE_SERIALIZABLE(CTestAuto, CAutoSerializable, FourCC("TAUT"), 0, 0, "auto");

int CTestLeaf::s_iLive = 0;

namespace {

// Builds the value from single bytes, lowest first, so the host's byte order does not matter: 01
// 02 00 00 gives 513. A short read leaves the value untouched.
bool ReadU32(CStreamReader& reader, UI32& value) {
	byte b[4];
	if (!reader.Read(b, 4))
		return false;
	value = UI32(b[0]) | (UI32(b[1]) << 8) | (UI32(b[2]) << 16) | (UI32(b[3]) << 24);
	return true;
}

bool WriteU32(CStreamWriter& writer, UI32 value) {
	const byte b[4] = {byte(value), byte(value >> 8), byte(value >> 16), byte(value >> 24)};
	return writer.Write(b, 4);
}

} // namespace

bool CTestNode::Read(CStreamReader& reader) {
	UI32 count = 0;
	if (!ReadU32(reader, m_uiValue))
		return false;
	// Version 0 has no name; reading one anyway would consume the bytes of the child count.
	if (reader.GetObjectVersion() >= 1 && !reader.ReadString(m_Name))
		return false;
	if (!ReadU32(reader, count))
		return false;
	// Every child takes at least 8 bytes: a larger count is damage, not a reason to allocate.
	if (count > reader.BytesLeft() / 8) {
		// The count itself was read without trouble, so the stream has to be marked as failed by
		// hand.
		reader.SetError();
		return false;
	}
	CObjectFactory* pFactory = reader.GetContext();
	if (!pFactory)
		return false;
	for (UI32 i = 0; i < count; ++i) {
		TSmartPtr<CSerializable> pChild(pFactory->ReadObject(reader));
		// The stream's error state decides, not the pointer: a null child without an error is
		// still added.
		if (reader.HasError())
			return false;
		m_Children.Add(pChild);
	}
	return true;
}

bool CTestNode::Write(CStreamWriter& writer) const {
	if (!WriteU32(writer, m_uiValue))
		return false;
	// Written at the highest version, which carries the name.
	if (!writer.WriteString(m_Name))
		return false;
	if (!WriteU32(writer, m_Children.GetCount()))
		return false;
	// Needed even for a node without children; by now the value, name and count are already
	// written, so a failure leaves partial output.
	CObjectFactory* pFactory = writer.GetContext();
	if (!pFactory)
		return false;
	for (UI32 i = 0; i < m_Children.GetCount(); ++i)
		if (!pFactory->WriteObject(m_Children[i], writer))
			return false;
	return true;
}

CTestLeaf::CTestLeaf() {
	++s_iLive;
}

CTestLeaf::~CTestLeaf() {
	--s_iLive;
}

bool CTestLeaf::Read(CStreamReader& reader) {
	return ReadU32(reader, m_uiValue);
}

bool CTestLeaf::Write(CStreamWriter& writer) const {
	return WriteU32(writer, m_uiValue);
}

void RegisterTestObjects(CObjectFactory& factory) {
	factory.Register(&CTestNode::s_Creator);
	factory.Register(&CTestLeaf::s_Creator);
	factory.Register(&CTestAuto::s_Creator);
}

bool TestObjectsEqual(const CSerializable* pA, const CSerializable* pB) {
	if (!pA || !pB)
		return pA == pB;
	// Equal descriptors are what make the static casts below valid for both objects.
	if (pA->GetClassDesc() != pB->GetClassDesc())
		return false;
	if (pA->GetClassDesc() == &CTestLeaf::s_ClassDesc)
		return static_cast<const CTestLeaf*>(pA)->m_uiValue == static_cast<const CTestLeaf*>(pB)->m_uiValue;
	if (pA->GetClassDesc() == &CTestAuto::s_ClassDesc) {
		const CTestAuto* a = static_cast<const CTestAuto*>(pA);
		const CTestAuto* b = static_cast<const CTestAuto*>(pB);
		return a->a.Get() == b->a.Get() && a->b.Get() == b->b.Get();
	}
	if (pA->GetClassDesc() == &CTestNode::s_ClassDesc) {
		const CTestNode* a = static_cast<const CTestNode*>(pA);
		const CTestNode* b = static_cast<const CTestNode*>(pB);
		if (a->m_uiValue != b->m_uiValue || !(a->m_Name == b->m_Name) ||
			a->m_Children.GetCount() != b->m_Children.GetCount())
			return false;
		// Children are compared pairwise in order, so the same children in another order count as
		// different.
		for (UI32 i = 0; i < a->m_Children.GetCount(); ++i)
			if (!TestObjectsEqual(a->m_Children[i], b->m_Children[i]))
				return false;
		return true;
	}
	return true;
}

} // namespace vorn
