/*
 * SimNode.h: the one way to declare a node class of the campaign simulation
 * ("sim_" type names): its 4-character class id, type name and parent
 * descriptor, the binding of its database keys to members with typed
 * defaults, CreateNew, its creator, and its registration with a database.
 *
 *   // header, inside the class body:
 *   class CSimItem : public ISimItem, public CDBNode {
 *       VORN_DECLARE_SIMNODE(CSimItem)
 *   public:
 *       CSimItem();
 *   private:
 *       String m_strName;
 *       UI32 m_uiCost1;
 *   };
 *   // source:
 *   VORN_DEFINE_SIMNODE(CSimItem, CDBNode, "sItm", "sim_Item");
 *   CSimItem::CSimItem() {
 *       SimBindKey(*this, "name", "invalid", &m_strName);  // keys in declaration order
 *       SimBindKey(*this, "cost1", UI32(0), &m_uiCost1);
 *   }
 *   // and one line in RegisterSimNodeKinds (SimNode.cpp):
 *   CSimItem::RegisterCreator(db);
 *
 * Class ids compare exactly (byte for byte): "sEVT" and "sEvt" are two
 * classes. Nothing registers itself from a static initialiser (a static
 * library would drop it): CSimulation::RegisterNodeTypes calls
 * RegisterSimNodeKinds once per database. Main thread only.
 */
#pragma once

#include "engine/db/DBNode.h"

#include <type_traits>

namespace vorn {

class CDatabase;

// Registers the creator with the database (by class id and type name) and
// enters its type name in the start-up list of node type names.
void RegisterSimCreator(CDatabase& db, CObjectCreator* pCreator);

// Registers every node class of the simulation with the database.
void RegisterSimNodeKinds(CDatabase& db);

// Binds a database key to a member: the node gets the parameter with the
// default as the member's first value, and from then on reading the node
// fills the member and writing stores it. Call from the constructor, once per
// key, in the declaration order of the keys (that is the parameter order on
// streams and in dumps).
inline void SimBindKey(CMetaData& node, const char* key, std::type_identity_t<I32> def, I32* pMember) {
	node.SetInt(key, def, pMember);
}
inline void SimBindKey(CMetaData& node, const char* key, std::type_identity_t<UI32> def, UI32* pMember) {
	node.SetUInt(key, def, pMember);
}
inline void SimBindKey(CMetaData& node, const char* key, std::type_identity_t<I64> def, I64* pMember) {
	node.SetInt64(key, def, pMember);
}
inline void SimBindKey(CMetaData& node, const char* key, std::type_identity_t<UI64> def, UI64* pMember) {
	node.SetUInt64(key, def, pMember);
}
inline void SimBindKey(CMetaData& node, const char* key, std::type_identity_t<bool> def, bool* pMember) {
	node.SetBool(key, def, pMember);
}
inline void SimBindKey(CMetaData& node, const char* key, std::type_identity_t<Real> def, Real* pMember) {
	node.SetReal(key, def, pMember);
}
inline void SimBindKey(CMetaData& node, const char* key, const Vec2f& def, Vec2f* pMember) {
	node.SetVector2(key, def, pMember);
}
inline void SimBindKey(CMetaData& node, const char* key, const Vec3f& def, Vec3f* pMember) {
	node.SetVector3(key, def, pMember);
}
// A null default is the empty text.
inline void SimBindKey(CMetaData& node, const char* key, const char* def, String* pMember) {
	node.SetString(key, def, pMember);
}

} // namespace vorn

// Inside the body of a simulation node class: descriptor, creator, CreateNew
// (a new empty node of the class) and RegisterCreator.
#define VORN_DECLARE_SIMNODE(Class)                                           \
	VORN_DECLARE_DBNODE(Class)                                                \
	static void RegisterCreator(::vorn::CDatabase& db) { ::vorn::RegisterSimCreator(db, &s_Creator); }

// In the class's source file. Parent is the nearest described base
// (CDBNode, CSimCard, ...); ClassId is the 4-character literal, TypeName the
// "sim_" type name.
#define VORN_DEFINE_SIMNODE(Class, Parent, ClassId, TypeName) \
	VORN_DEFINE_SERIALIZABLE(Class, Parent, ::vorn::FourCC(ClassId), 0, 0, TypeName)
