/*
 * DBBlendTree.h: the database node kinds of animation blend trees: the plain
 * blend-tree node and its play, select, blend and impulse forms. The database
 * constructor registers them through RegisterSceneNodeKinds (DBKinds.h); the
 * scene graph fills in their behaviour.
 * Nodes are reference counted and live in the database tree. Main thread only.
 */
#pragma once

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

} // namespace vorn
