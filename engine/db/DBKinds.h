/*
 * DBKinds.h: the class ids and type names of every node kind that a database
 * knows from its construction, in the order the database registers them.
 * Compiled database files, saves and network streams name node classes by
 * these ids, and the template dump lists types in this order: the table is a
 * file format, change no row.
 * Each library that owns node kinds exports one registration function that
 * hands its creators to a CDBKindTable. The database registers its own rows;
 * the libraries above it are named by the table of registration functions
 * that the engine application hands over at start-up (SetDBKindRegistrations).
 * The database constructor calls them all and registers the collected
 * creators in table order. Nothing registers itself from a static initialiser.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class CObjectCreator;

// One row: a class id (four bytes in stream order) and its type name.
struct SDBKind {
	UI32 uiClassId;
	const char* pszTypeName;
};

namespace dbkind {

// Registered while the database's registration phase is 1, in this order.
inline constexpr SDBKind Node = {FourCC("DBNO"), "node"};
inline constexpr SDBKind GreaterNode = {FourCC("DBNG"), "node_greater"};
inline constexpr SDBKind LesserNode = {FourCC("DBNL"), "node_lesser"};
inline constexpr SDBKind LeafNode = {FourCC("DBNe"), "leaf"};
inline constexpr SDBKind VolatileNode = {FourCC("DBNv"), "volatile"};
inline constexpr SDBKind VolatileLeafNode = {FourCC("DBNV"), "volatile_leaf"};
inline constexpr SDBKind Library = {FourCC("DBLi"), "library"};
inline constexpr SDBKind Resource = {FourCC("DBRE"), "res"};
inline constexpr SDBKind Texture = {FourCC("DBTX"), "tex"};
inline constexpr SDBKind Sample = {FourCC("DBSA"), "sample"};
inline constexpr SDBKind DrawPlate = {FourCC("DBDP"), "plate"};
inline constexpr SDBKind TextureAtlas = {FourCC("DBTA"), "atlas"};
inline constexpr SDBKind ParticleEmitter = {FourCC("DBEM"), "emitter"};
inline constexpr SDBKind Box = {FourCC("DBBX"), "box"};
inline constexpr SDBKind BlendTreeNode = {FourCC("DbTN"), "bt_node"};
inline constexpr SDBKind BlendTreePlay = {FourCC("DbTP"), "bt_play"};
inline constexpr SDBKind BlendTreeSelect = {FourCC("DbTS"), "bt_select"};
inline constexpr SDBKind BlendTreeBlend = {FourCC("DbTB"), "bt_blend"};
inline constexpr SDBKind BlendTreeImpulse = {FourCC("DbTI"), "bt_impulse"};
inline constexpr SDBKind Factory = {FourCC("DBFA"), "dbfactory"};
inline constexpr SDBKind Blob = {FourCC("DBLB"), "blob"};
inline constexpr SDBKind Template = {FourCC("DBTE"), "template"};
inline constexpr SDBKind Link = {FourCC("vnwl"), "dblink"};
inline constexpr SDBKind FontExtendedCharacter = {FourCC("dbFE"), "fontext"};

// Registered after the value kinds, in phase 2, in this order.
inline constexpr SDBKind AudioOutputDef = {FourCC("aOut"), "audio_output"};
inline constexpr SDBKind AudioEffectSimpleDelay = {FourCC("afDy"), "audiofx_simple_delay"};
inline constexpr SDBKind AudioEffectMultiTap = {FourCC("afMT"), "audiofx_multitap"};
inline constexpr SDBKind AudioEffectReverb = {FourCC("afRv"), "audiofx_reverb"};
inline constexpr SDBKind AudioEffectFilter = {FourCC("afFl"), "audiofx_filter"};
// Appended after the rows above so that their places stay.
inline constexpr SDBKind AudioEffectBase = {FourCC("afbs"), "audiofx_base"};

} // namespace dbkind

// The whole table: the first ENGINE_KIND_COUNT rows in phase 1, the rest in phase 2.
inline constexpr UI32 ENGINE_KIND_COUNT = 24;
inline constexpr UI32 DB_KIND_COUNT = 30;
inline constexpr SDBKind g_aDBKinds[DB_KIND_COUNT] = {
	dbkind::Node,
	dbkind::GreaterNode,
	dbkind::LesserNode,
	dbkind::LeafNode,
	dbkind::VolatileNode,
	dbkind::VolatileLeafNode,
	dbkind::Library,
	dbkind::Resource,
	dbkind::Texture,
	dbkind::Sample,
	dbkind::DrawPlate,
	dbkind::TextureAtlas,
	dbkind::ParticleEmitter,
	dbkind::Box,
	dbkind::BlendTreeNode,
	dbkind::BlendTreePlay,
	dbkind::BlendTreeSelect,
	dbkind::BlendTreeBlend,
	dbkind::BlendTreeImpulse,
	dbkind::Factory,
	dbkind::Blob,
	dbkind::Template,
	dbkind::Link,
	dbkind::FontExtendedCharacter,
	dbkind::AudioOutputDef,
	dbkind::AudioEffectSimpleDelay,
	dbkind::AudioEffectMultiTap,
	dbkind::AudioEffectReverb,
	dbkind::AudioEffectFilter,
	dbkind::AudioEffectBase,
};

// Collects the creators of the table's rows from the libraries that own them.
class CDBKindTable {
public:
	CDBKindTable();

	// Puts the creator into the row of its class id. False when no row has
	// that id and type name (a creator that does not belong to the table).
	bool Add(CObjectCreator* pCreator);
	// The creator of a row, or null when no library supplied it.
	CObjectCreator* Get(UI32 row) const { return row < DB_KIND_COUNT ? m_apCreators[row] : nullptr; }

private:
	CObjectCreator* m_apCreators[DB_KIND_COUNT];
};

// A library's registration function: hands the creators of its rows to the table.
typedef void (*PFN_RegisterDBNodeKinds)(CDBKindTable& table);

// The database's own rows.
void RegisterDBNodeKinds(CDBKindTable& table);

// The registration functions of the libraries above the database whose node
// kinds are rows of the table, handed over before the first database is made;
// every database made afterwards calls them in this order (copied, null
// entries skipped; at most MAX_DB_KIND_REGISTRATIONS, false and nothing
// changed for more). A row that
// none of them fills is reported once and stays empty. Main thread only.
inline constexpr UI32 MAX_DB_KIND_REGISTRATIONS = 16;
bool SetDBKindRegistrations(const PFN_RegisterDBNodeKinds* apfnRegister, UI32 count);

} // namespace vorn
