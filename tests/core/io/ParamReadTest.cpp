// A parameter value is read from its chunk either through the variant object
// (when the factory's constructor wants to see variants) or straight from the
// payload (when it does not). The two must give the same value, result, stream
// position and error state for every kind, every cut and every limit.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/reflection/VariantArray.h"
#include "engine/core/reflection/VariantRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// Leaves WantsVariants at the base's answer, which makes the factory build variant objects. The
// counter proves later that objects really passed through here.
class CSeesVariants : public IFactoryConstructor {
public:
	bool OnObjectCreated(CSerializable*) override {
		++m_iSeen;
		return true;
	}
	int m_iSeen = 0;
};

class CIgnoresVariants : public IFactoryConstructor {
public:
	bool OnObjectCreated(CSerializable*) override { return true; }
	// With this answer the factory may skip the variant object and read the payload straight from
	// the stream.
	bool WantsVariants() const override { return false; }
};

// A creator of a real variant registered under an integer kind's id: its
// chunks must not be taken for that kind's payload.
class CImpostorCreator : public CObjectCreator {
public:
	CImpostorCreator() : CObjectCreator(FourCC("SI32"), 0, 0, "impostor") {}
	// Hands the chunk to the real variant's creator, so four bytes under an integer id become a
	// real number.
	CSerializable* CreateFromStream(CStreamReader& reader) const override {
		return CVariantReal::s_Creator.CreateFromStream(reader);
	}
	CSerializable* Create() const override { return new CVariantReal(); }
};
// Factories are given this object's address, so it lives at file scope, where it outlasts the
// local factories in the tests.
CImpostorCreator g_Impostor;

// Builds chunk bytes by appending. The numeric and raw calls return the builder itself, so a chunk
// can be written as one chain.
struct SBytes {
	std::vector<byte> v;
	SBytes& U32(UI32 w) {
		// Lowest byte first: 0x1A2B3C4D is stored as 4D 3C 2B 1A.
		for (int i = 0; i < 4; ++i)
			v.push_back(byte(w >> (8 * i)));
		return *this;
	}
	SBytes& U16(UI16 w) {
		v.push_back(byte(w));
		v.push_back(byte(w >> 8));
		return *this;
	}
	SBytes& Raw(const std::vector<byte>& b) {
		v.insert(v.end(), b.begin(), b.end());
		return *this;
	}
};

std::vector<byte> Words(std::initializer_list<UI32> words) {
	SBytes b;
	for (UI32 w : words)
		b.U32(w);
	return b.v;
}

// The count is passed apart from the text so that the two may disagree, as with a count of 0x7FFF
// and no characters behind it. No terminator is added; the caller puts it into the text when
// wanted.
std::vector<byte> Text8(const std::string& s, UI16 count) {
	SBytes b;
	b.U16(count);
	for (size_t i = 0; i < s.size(); ++i)
		b.v.push_back(byte(s[i]));
	return b.v;
}

std::vector<byte> Text16(const std::u16string& s) {
	SBytes b;
	// The count includes the terminator: five characters give a count of 6 and, with the count
	// itself, 14 bytes.
	b.U16(UI16(s.size() + 1));
	for (char16_t c : s)
		b.U16(UI16(c));
	b.U16(0);
	return b.v;
}

struct SKind {
	const char* id;
	std::vector<byte> payload;
};

UI32 IdOf(const char* id) {
	// The first character goes into the lowest byte, so U32 writes the id to the stream in reading
	// order.
	return UI32(byte(id[0])) | UI32(byte(id[1])) << 8 | UI32(byte(id[2])) << 16 | UI32(byte(id[3])) << 24;
}

// One payload per kind, with repeats where a kind has more than one path: zero and non-zero bools,
// a NaN, texts short and long, and counts that are empty or over the limit. A new kind added here
// is picked up by both the single and the list test.
std::vector<SKind> Kinds() {
	const UI32 oneAndHalf = 0x3FC00000; // 1.5f
	const UI32 negTwo = 0xC0000000;     // -2.0f
	// A NaN never equals itself, so it can be compared only by its bytes, as Outcome does.
	const UI32 nan = 0x7FC00001;
	return {
		{"SI32", Words({0xFFFFFFFBu})},
		{"UI32", Words({0xFFFFFFFBu})},
		{"SI64", Words({0x89ABCDEFu, 0xF1234567u})},
		{"UI64", Words({0x89ABCDEFu, 0xF1234567u})},
		{"SI16", {0xFE, 0xFF}},
		{"UI16", {0xFE, 0xFF}},
		{"_SI8", {0xFD}},
		{"_UI8", {0xC8}},
		{"bool", {0x02}},
		{"bool", {0x00}},
		{"REAL", Words({oneAndHalf})},
		{"REAL", Words({nan})},
		{"_R32", Words({negTwo})},
		{"FIXD", Words({0x00018000u})},
		{"VEC2", Words({oneAndHalf, negTwo})},
		{"VE2F", Words({negTwo, oneAndHalf})},
		{"VE2X", Words({0xFFFF8000u, 0x00020000u})},
		{"VEC3", Words({oneAndHalf, negTwo, nan})},
		{"VE3F", Words({negTwo, oneAndHalf, 0})},
		{"VE3X", Words({0x00018000u, 0xFFFE0000u, 1})},
		{"COL4", Words({oneAndHalf, negTwo, 0, 0x3F800000u})},
		{"RECT", Words({0x3F800000u, 0x40000000u, oneAndHalf, negTwo})},
		{"MT33", Words({1, 2, 3, 4, 5, 6, 7, 8, 0x3F800000u})},
		{"M33F", Words({0x3F800000u, 0, 0, 0, 0x3F800000u, 0, 0, 0, oneAndHalf})},
		{"M33X", Words({0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000})},
		{"MT43", Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
		{"STRI", Text8(std::string("short\0", 6), 6)},
		{"STRI", Text8(std::string("a text longer than the inline room\0", 35), 35)},
		{"STRI", Text8("no terminator kept", 18)},
		{"STRI", Text8("", 0)},
		{"STRI", Text8("", 0x7FFF)}, // over the count limit
		{"STRW", Text16(u"w\u00e9rld")},
		{"STRW", Text8("", 0)},
		{"INTA", Words({2, 7, 9})},
		{"VARI", {}},
		{"XXXX", Words({1})}, // unknown: skipped whole
	};
}

// Everything a read leaves behind, as text for the comparison.
std::string Outcome(bool ok, const SMetaValue& value, CStreamReader& reader) {
	std::string s = ok ? "ok" : "failed";
	char head[64];
	// The position and error state are part of the text, so two reads that agree on the value but
	// stop at different places still differ.
	std::snprintf(head, sizeof(head), " type %08X at %u error %d", value.GetTypeWord(), reader.Tell(),
		reader.HasError() ? 1 : 0);
	s += head;
	if (const String* p = value.Get<String>())
		s += " text '" + std::string(p->GetText(), size_t(p->GetLength())) + "'";
	else if (const StringW* p = value.Get<StringW>())
		s += " units " + std::to_string(p->GetLength()) + " first " + std::to_string(p->GetLength() ? (*p)[0] : 0);
	else if (const void* pCell = value.GetCell()) {
		size_t size = 0;
		// Values are dumped as raw bytes, as many as the type holds. A type without a case keeps
		// size 0, so only its type word is compared.
		switch (value.GetType()) {
		case META_TYPE_INT: case META_TYPE_UINT: case META_TYPE_REAL: size = 4; break;
		case META_TYPE_INT64: case META_TYPE_UINT64: case META_TYPE_VECTOR2: size = 8; break;
		case META_TYPE_BOOL: size = 1; break;
		case META_TYPE_VECTOR3: size = 12; break;
		case META_TYPE_COLOR: case META_TYPE_RECT: size = 16; break;
		case META_TYPE_MATRIX33: size = 36; break;
		default: break;
		}
		for (size_t i = 0; i < size; ++i) {
			// Room for a space, two digits and the closing zero.
			char b[4];
			std::snprintf(b, sizeof(b), " %02X", static_cast<const byte*>(pCell)[i]);
			s += b;
		}
	}
	return s;
}

// What precedes the chunk and how it is framed: nothing, an old magic and version pair, or a
// marker chunk after which chunks carry a version word of 0 or of 1.
enum EStart { PLAIN, LEGACY, VERSIONS_ON, VERSION_OUT_OF_RANGE };

std::vector<byte> Stream(const SKind& kind, EStart start) {
	SBytes b;
	if (start == LEGACY)
		b.U32(0x1A2B3C4D).U32(1); // no container header: reals are 16.16
	if (start == VERSIONS_ON || start == VERSION_OUT_OF_RANGE)
		b.U32(FourCC("NFO0")).U32(0);
	const bool versioned = start == VERSIONS_ON || start == VERSION_OUT_OF_RANGE;
	// The version word counts towards the chunk's size: a four-byte payload is announced as 8 when
	// versioned and as 4 otherwise.
	b.U32(IdOf(kind.id)).U32(UI32(kind.payload.size() + (versioned ? 4 : 0)));
	if (versioned)
		b.U32(start == VERSION_OUT_OF_RANGE ? 1 : 0);
	return b.Raw(kind.payload).v;
}

// One read of the bytes with a value that starts empty, or bound to an I32.
std::string ReadOnce(CObjectFactory& factory, const std::vector<byte>& bytes, UI32 cut, EStart start, bool bound) {
	// The cut is given as the stream's size, so the reader meets a true end of data there although
	// the vector holds more.
	CConstBufferStream stream(bytes.data(), cut);
	CStreamReader reader;
	reader.SetContext(&factory);
	// True means that no header is expected. Only the legacy start passes false, which makes the
	// reader take the magic and version words before the chunk.
	reader.Begin(&stream, start != LEGACY);
	// 77 is a marker: it shows whether a failed or unbound read touched the variable. It is
	// declared before the value that may be bound to it, so it outlives that value.
	I32 variable = 77;
	SMetaValue value;
	if (bound)
		value.Bind(META_TYPE_INT, &variable);
	const bool ok = value.ReadVariant(reader);
	return Outcome(ok, value, reader) + " variable " + std::to_string(variable);
}

} // namespace

TEST(ParamRead, DirectPayloadsMatchTheVariantObjects) {
	CSeesVariants sees;
	CIgnoresVariants ignores;
	// Three factories with the same creators: one that must build objects, one whose constructor
	// declines them, and one with no constructor at all.
	CObjectFactory slow(0, 0, 0), fast(0, 0, 0), bare(0, 0, 0);
	for (CObjectFactory* f : {&slow, &fast, &bare})
		RegisterAllVariantCreators(*f);
	slow.SetConstructor(&sees);
	fast.SetConstructor(&ignores);
	// Without these checks all three could take the same path, and the comparison below would
	// prove nothing.
	ASSERT_FALSE(slow.MayReadVariantsDirectly());
	ASSERT_TRUE(fast.MayReadVariantsDirectly());
	ASSERT_TRUE(bare.MayReadVariantsDirectly());

	for (const SKind& kind : Kinds()) {
		for (EStart start : {PLAIN, LEGACY, VERSIONS_ON, VERSION_OUT_OF_RANGE}) {
			const std::vector<byte> bytes = Stream(kind, start);
			// Every cut, from nothing to the whole chunk.
			for (UI32 cut = 0; cut <= bytes.size(); ++cut) {
				// An SI32 chunk with the plain start has 12 bytes, so it is read at 13 cuts, each
				// unbound and bound: 26 reads per factory.
				for (bool bound : {false, true}) {
					// The object path sets the expected text; the two direct paths are measured
					// against it.
					const std::string want = ReadOnce(slow, bytes, cut, start, bound);
					EXPECT_EQ(ReadOnce(fast, bytes, cut, start, bound), want)
						<< kind.id << " start " << start << " cut " << cut << " bound " << bound;
					EXPECT_EQ(ReadOnce(bare, bytes, cut, start, bound), want)
						<< kind.id << " start " << start << " cut " << cut << " bound " << bound;
				}
			}
		}
	}
	// The slow factory really went through the objects.
	EXPECT_GT(sees.m_iSeen, 0);
}

TEST(ParamRead, AnotherCreatorUnderAKindsIdIsNotTakenForThatKind) {
	CSeesVariants sees;
	CObjectFactory slow(0, 0, 0), fast(0, 0, 0);
	for (CObjectFactory* f : {&slow, &fast}) {
		RegisterVariantCreators(*f);
		f->Register(&g_Impostor); // found first for "SI32"
	}
	// The other factory stays without a constructor, so it is free to read directly and must
	// notice by itself that the creator found is not the usual one.
	slow.SetConstructor(&sees);
	// The payload is the bit pattern of 1.5. Taken for an integer it would read as 1069547520.
	const std::vector<byte> bytes = SBytes().U32(FourCC("SI32")).U32(4).U32(0x3FC00000u).v;
	const std::string want = ReadOnce(slow, bytes, UI32(bytes.size()), PLAIN, false);
	// Pins the expected type first; otherwise both paths could make the same mistake and still
	// agree.
	EXPECT_NE(want.find("type 00000601"), std::string::npos) << want; // read as the real 1.5
	EXPECT_EQ(ReadOnce(fast, bytes, UI32(bytes.size()), PLAIN, false), want);
}

TEST(ParamRead, ParameterListsReadTheSameBothWays) {
	// A list holding every kind, a repeated name and a '?' name, read into
	// objects through both factories, gives equal lists.
	CSeesVariants sees;
	CIgnoresVariants ignores;
	CObjectFactory slow(0, 0, 0), fast(0, 0, 0);
	for (CObjectFactory* f : {&slow, &fast})
		RegisterAllVariantCreators(*f);
	slow.SetConstructor(&sees);
	fast.SetConstructor(&ignores);

	std::vector<SKind> kinds = Kinds();
	SBytes b;
	// The list opens with its number of parameters: the kinds plus the two added by hand after the
	// loop.
	b.U32(UI32(kinds.size() + 2));
	UI32 n = 0;
	auto name = [&b](const std::string& s) {
		// The length counts the closing zero: "p0" is written as 03 00, the two characters and 00.
		b.U16(UI16(s.size() + 1));
		for (char c : s)
			b.v.push_back(byte(c));
		b.v.push_back(0);
	};
	for (const SKind& kind : kinds) {
		name("p" + std::to_string(n++));
		b.U32(IdOf(kind.id)).U32(UI32(kind.payload.size())).Raw(kind.payload);
	}
	// Repeats "p0" in another case and with another type, so both paths have to treat the clash in
	// the same way.
	name("P0");
	b.U32(FourCC("UI32")).U32(4).U32(5);
	name("?q");
	b.U32(FourCC("REAL")).U32(4).U32(0x40000000u);

	// Each call reads the same bytes into a new parameter list and turns it into text, so nothing
	// carries over between the factories.
	auto read = [&b](CObjectFactory& factory) {
		CMetaData meta;
		CConstBufferStream stream(b.v.data(), UI32(b.v.size()));
		CStreamReader reader;
		reader.SetContext(&factory);
		reader.Begin(&stream, true);
		// The whole list must read although it holds a text over the count limit and a chunk of
		// unknown kind.
		EXPECT_TRUE(meta.ReadParameters(reader, true));
		std::string s;
		// The reader is already at the end of the list here, so the position and error printed
		// with each value are the final ones.
		for (UI32 i = 0; i < meta.GetParamCount(); ++i)
			s += std::string(meta.GetParamName(i).GetText()) + ":" +
				 Outcome(true, *meta.GetParamValue(i), reader) + ";";
		return s;
	};
	const std::string want = read(slow);
	EXPECT_EQ(read(fast), want);
}
