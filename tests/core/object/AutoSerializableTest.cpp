/*
 * Writes objects whose members register themselves with their owner, then compares the bytes and
 * reads them back. Passing this to each member is what enrols it, so the classes list no fields
 * for Write and Read. Reading follows the same reversed order as writing, which makes the
 * declaration order part of the stored format.
 */
#include "engine/core/object/AutoSerializable.h"
#include "engine/core/io/MemoryStream.h"
#include "tests/core/TestObjects.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn;

namespace {

// Members hold a plain value, a bool and a whole serializable object.
class CRecord : public CAutoSerializable {
public:
	TMember<UI32> first{this, 1};
	TMember<bool> flag{this};
	TMemberClass<CTestLeaf> leaf{this};
};

std::vector<byte> Bytes(const CMemoryStream& s) {
	return std::vector<byte>(s.GetData(), s.GetData() + s.GetSize());
}

} // namespace

TEST(AutoSerializable, MembersGoOutInReverseOrderOfConstruction) {
	CTestAuto rec;
	rec.a = 0x11223344;
	rec.b = 0x5566;
	CMemoryStream out;
	CStreamWriter writer;
	writer.SetStream(&out);
	ASSERT_TRUE(rec.Write(writer));
	const std::vector<byte> expected = {0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
	EXPECT_EQ(Bytes(out), expected);

	EXPECT_TRUE(IsKindOf(&rec, &CAutoSerializable::s_ClassDesc));
	EXPECT_STREQ(CAutoSerializable::s_ClassDesc.pParent->pszName, "CSerializable");
}

TEST(AutoSerializable, RoundTripOfRawAndClassMembers) {
	CRecord rec;
	rec.first = 0xCAFE;
	rec.flag = true;
	rec.leaf->m_uiValue = 9;
	CMemoryStream out;
	CStreamWriter writer;
	writer.SetStream(&out);
	ASSERT_TRUE(rec.Write(writer));
	// The leaf's body without a chunk header, the bool byte, then the u32.
	const std::vector<byte> expected = {9, 0, 0, 0, 1, 0xFE, 0xCA, 0, 0};
	EXPECT_EQ(Bytes(out), expected);

	// Any nonzero byte reads as true.
	out.GetData()[4] = 0x7F;
	// Writing left the stream at its end, so it goes back before the reader starts.
	out.Seek(0, SEEK_ORIGIN_START);
	CStreamReader reader;
	reader.Begin(&out, true);
	CRecord back;
	ASSERT_TRUE(back.Read(reader));
	EXPECT_EQ(back.first.Get(), 0xCAFEu);
	EXPECT_TRUE(back.flag.Get());
	EXPECT_EQ(back.leaf->m_uiValue, 9u);
}

TEST(AutoSerializable, ReadStopsAtTheFirstMemberThatFails) {
	// The leaf and the flag are whole, but the u32 has only one of its four bytes.
	const byte bytes[] = {9, 0, 0, 0, 1, 0xFE};
	CConstBufferStream in(bytes, sizeof(bytes));
	CStreamReader reader;
	reader.Begin(&in, true);
	CRecord back;
	EXPECT_FALSE(back.Read(reader));
	// The failed member keeps the 1 it was constructed with.
	EXPECT_EQ(back.first.Get(), 1u);

	CAutoSerializable empty;
	EXPECT_TRUE(empty.Read(reader));
}
