/*
 * Defines the five blend-tree node kinds, a plain node and four forms derived from it, and offers
 * their creators to the database's kind table. A new kind needs both a definition and an Add line
 * here.
 */
#include "engine/scene/DBBlendTree.h"

namespace vorn {

VORN_DEFINE_DBNODE(CDBBlendTreeNode, CDBNode, dbkind::BlendTreeNode);
VORN_DEFINE_DBNODE(CDBBlendTreePlay, CDBBlendTreeNode, dbkind::BlendTreePlay);
VORN_DEFINE_DBNODE(CDBBlendTreeSelect, CDBBlendTreeNode, dbkind::BlendTreeSelect);
VORN_DEFINE_DBNODE(CDBBlendTreeBlend, CDBBlendTreeNode, dbkind::BlendTreeBlend);
VORN_DEFINE_DBNODE(CDBBlendTreeImpulse, CDBBlendTreeNode, dbkind::BlendTreeImpulse);

void RegisterSceneNodeKinds(CDBKindTable& table) {
	table.Add(&CDBBlendTreeNode::s_Creator);
	table.Add(&CDBBlendTreePlay::s_Creator);
	table.Add(&CDBBlendTreeSelect::s_Creator);
	table.Add(&CDBBlendTreeBlend::s_Creator);
	table.Add(&CDBBlendTreeImpulse::s_Creator);
}

} // namespace vorn
