/*
 * DBBlendTree.h: the database node kinds of animation blend trees: the plain
 * blend-tree node and its play, select, blend and impulse forms.
 * RegisterSceneNodeKinds hands them to the database's kind table; the engine
 * application passes it to SetDBKindRegistrations (DBKinds.h). The scene
 * graph fills in their behaviour.
 * Nodes are reference counted and live in the database tree. Main thread only.
 */
#pragma once

#include "engine/db/DBKinds.h"
#include "engine/db/DBNode.h"

namespace vorn {

class CDBBlendTreeNode : public CDBNode {
	VORN_DECLARE_DBNODE(CDBBlendTreeNode)
};

class CDBBlendTreePlay : public CDBBlendTreeNode {
	VORN_DECLARE_DBNODE(CDBBlendTreePlay)
};

class CDBBlendTreeSelect : public CDBBlendTreeNode {
	VORN_DECLARE_DBNODE(CDBBlendTreeSelect)
};

class CDBBlendTreeBlend : public CDBBlendTreeNode {
	VORN_DECLARE_DBNODE(CDBBlendTreeBlend)
};

class CDBBlendTreeImpulse : public CDBBlendTreeNode {
	VORN_DECLARE_DBNODE(CDBBlendTreeImpulse)
};

// Hands this library's rows of the database's kind table to the table.
void RegisterSceneNodeKinds(CDBKindTable& table);

} // namespace vorn
