/*
 * SGUtil.h: the SG helpers every user of the scene graph calls: find a node
 * by name (SGObject.h) or by class, clone a tree, hide and show, visit a
 * tree, read a named node's world transform, recompute boxes and bounds,
 * pick a node with a ray and print a tree. Walks are depth first in
 * pre-order through groups (every child, whatever the active one); other
 * objects end the descent. The helpers keep no state. Main thread only.
 */
#pragma once

#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

class ILog;

// The in-out argument of SG::RayPick.
struct SSGRayQuery {
	const Vec3f* m_pOrigin = nullptr;
	const Vec3f* m_pDirection = nullptr;
	// Candidates descend from this class.
	const SClassDesc* m_pClass = nullptr;
	// The nearest node found so far.
	TSmartPtr<CSGObject> m_spHit;
	// The caller sets the largest distance it accepts; a pick lowers it.
	float m_fDistance = 3.4028235e38f;
	// 0 means every layer.
	UI32 m_uiLayerMask = 0;
};

namespace SG {

CSGObject* FindByClass(CSGObject* pRoot, const SClassDesc* pClass);
// A deep copy: groups clone their children, animators are not copied.
TSmartPtr<CSGObject> Clone(const CSGObject* pNode);
// The previous value of the hidden bit; false for null.
bool Hide(CSGObject* pNode);
bool Show(CSGObject* pNode);
typedef void (*VisitFunc)(CSGObject* pNode, void* pUser);
void ForEach(CSGObject* pRoot, VisitFunc pfnVisit, void* pUser);
// The world matrix of the named node as the passes left it; false (out
// untouched) when none of the name has a transform.
bool GetWorldTransform(CSGObject* pRoot, const char* name, Matrix43& out);
// The node's box in its parent's frame (minimum, maximum); nodes with
// children store the box and sphere they find.
void ComputeBox(Vec3f& outMin, Vec3f& outMax, CSGObject* pNode);
void RecomputeBounds(CSGObject* pNode);
// The nearest node of the query's class whose oriented box the ray meets.
void RayPick(CSGObject* pNode, SSGRayQuery& query);
// One "[class](flags) 'name'" line per node, indented by depth, with the
// spatial fields and the parameters when asked; a null log discards.
void DebugPrint(CSGObject* pNode, ILog* pLog, bool bSpatial, bool bParameters, int depth);

} // namespace SG

} // namespace vorn
