/*
 * Searches, visits, clones, hides, measures, ray-picks and prints scene subtrees below a given
 * node. The class search and the visitor share one stack-driven walk, while the box, pick and
 * print routines recurse by themselves. Bounds are stored in each node's own frame and handed up
 * in its parent's frame. Picking reads those stored boxes through the world matrices, so both must
 * be up to date before a ray is cast.
 */
#include "engine/scene/objects/SGUtil.h"

#include "engine/core/io/Log.h"

#include <cmath>
#include <cstdio>

namespace vorn {

namespace {

// Pre-order through groups with an explicit stack: scene files come from
// data and may nest deeply. f answers true to stop the walk.
template <typename F> CSGObject* Walk(CSGObject* pRoot, F f) {
	if (!pRoot)
		return nullptr;
	TArray<CSGObject*> stack;
	stack.Add(pRoot);
	while (!stack.IsEmpty()) {
		CSGObject* p = stack[stack.GetCount() - 1];
		// The node leaves the stack before f sees it, but its children are read afterwards, so f
		// must not destroy it. The stack holds bare pointers: releasing a node still waiting here
		// would leave one dangling.
		stack.RemoveAt(stack.GetCount() - 1);
		if (f(p))
			return p;
		if (IsKindOf(p, &CSGGroup::s_ClassDesc)) {
			const CSGGroup* pGroup = static_cast<const CSGGroup*>(p);
			// Pushed last to first, so that the first child is popped next and siblings are
			// visited in list order.
			for (UI32 i = pGroup->GetChildCount(); i > 0; --i)
				if (CSGObject* pChild = pGroup->GetChild(i - 1))
					stack.Add(pChild);
		}
	}
	return nullptr;
}

constexpr float kHuge = 3.4028235e38f;

} // namespace

CSGObject* SG::FindByClass(CSGObject* pRoot, const SClassDesc* pClass) {
	return Walk(pRoot, [pClass](CSGObject* p) { return IsKindOf(p, pClass); });
}

// A deep copy; null for a null node or when CreateNew gives nothing. Animators of spatial objects
// are not carried over.
TSmartPtr<CSGObject> SG::Clone(const CSGObject* pNode) {
	if (!pNode)
		return TSmartPtr<CSGObject>();
	TSmartPtr<CSGObject> spCopy = pNode->CreateNew();
	if (spCopy)
		spCopy->CopyFrom(*pNode, true);
	return spCopy;
}

bool SG::Hide(CSGObject* pNode) { return pNode && pNode->SetHidden(true); }

bool SG::Show(CSGObject* pNode) { return pNode && pNode->SetHidden(false); }

void SG::ForEach(CSGObject* pRoot, VisitFunc pfnVisit, void* pUser) {
	if (!pfnVisit)
		return;
	Walk(pRoot, [pfnVisit, pUser](CSGObject* p) {
		pfnVisit(p, pUser);
		return false;
	});
}

// Gives the matrix the last transform pass left, so a node moved since then reports its old place.
// On failure out keeps its value.
bool SG::GetWorldTransform(CSGObject* pRoot, const char* name, Matrix43& out) {
	const CSGObject* pNode = Find(pRoot, name);
	const CSpatial* pSpatial = pNode ? pNode->GetSpatial() : nullptr;
	if (!pSpatial)
		return false;
	out = pSpatial->m_World.m_mMatrix;
	return true;
}

// The box comes back in the parent's frame, or inverted (min above max) when there is nothing to
// enclose. An inverted child box drops out of the parent's fmin and fmax by itself. For a node
// this also rewrites the stored box and spheres on the way up.
void SG::ComputeBox(Vec3f& outMin, Vec3f& outMax, CSGObject* pNode) {
	outMin = Vec3f(kHuge, kHuge, kHuge);
	outMax = Vec3f(-kHuge, -kHuge, -kHuge);
	CSpatial* pSpatial = pNode ? pNode->GetSpatial() : nullptr;
	if (!pSpatial)
		return;
	if (IsKindOf(pNode, &CSGNode::s_ClassDesc)) {
		const CSGNode* pGroup = static_cast<const CSGNode*>(pNode);
		for (UI32 i = 0; i < pGroup->GetChildCount(); ++i) {
			Vec3f childMin, childMax;
			ComputeBox(childMin, childMax, pGroup->GetChild(i));
			outMin = Vec3f(std::fmin(outMin.x, childMin.x), std::fmin(outMin.y, childMin.y), std::fmin(outMin.z, childMin.z));
			outMax = Vec3f(std::fmax(outMax.x, childMax.x), std::fmax(outMax.y, childMax.y), std::fmax(outMax.z, childMax.z));
		}
		// Children that gave nothing leave the box inverted: storing its
		// extent would give the node an infinite negative box and radius.
		if (outMin.x <= outMax.x && outMin.y <= outMax.y && outMin.z <= outMax.z) {
			const Vec3f centre = (outMin + outMax) * 0.5f;
			const Vec3f extent = (outMax - outMin) * 0.5f;
			// Children with almost no size leave the node's earlier box and sphere in place, and
			// the code below then goes on with that earlier box.
			if (extent.LengthSq() > 0.0001f) {
				pSpatial->m_Box.m_vCentre = centre;
				pSpatial->m_Box.m_vExtent = extent;
				// The sphere reaches the box's corners: extent (3, 4, 0) gives radius 5. A later
				// transform pass that remakes the bounds replaces it with the merge of the
				// children's spheres.
				pSpatial->m_Local.m_Sphere = SSphere(centre, extent.Length());
				STransform::UpdateSphere(pSpatial->m_Local, pSpatial->m_World);
			}
		}
	}
	const Vec3f c = pSpatial->m_Box.m_vCentre, e = pSpatial->m_Box.m_vExtent;
	if (e.LengthSq() <= 0.0001f)
		return;
	const Matrix43& m = pSpatial->m_Local.m_mMatrix;
	const Vec3f X = m.Row(0), Y = m.Row(1), Z = m.Row(2);
	const Vec3f centre = m.TransformPoint(c);
	// The absolute values give the axis-aligned box around the turned one without visiting eight
	// corners. With a quarter turn about z, X = (0, 1, 0) and Y = (-1, 0, 0), extent (2, 1, 1)
	// becomes (1, 2, 1).
	const Vec3f extent(std::fabs(X.x * e.x) + std::fabs(Y.x * e.y) + std::fabs(Z.x * e.z),
		std::fabs(X.y * e.x) + std::fabs(Y.y * e.y) + std::fabs(Z.y * e.z),
		std::fabs(X.z * e.x) + std::fabs(Y.z * e.y) + std::fabs(Z.z * e.z));
	outMin = centre - extent;
	outMax = centre + extent;
}

void SG::RecomputeBounds(CSGObject* pNode) {
	if (!pNode)
		return;
	// Must come first: ComputeBox maps each node's new sphere through its world matrix.
	pNode->UpdateFromRoot(nullptr, 0);
	Vec3f min, max;
	ComputeBox(min, max, pNode);
}

namespace {

void Pick(CSGObject* pNode, SSGRayQuery& query) {
	// A zero mask on either side matches everything. A mismatch drops the whole subtree, whereas
	// the class filter below only decides what can be hit and still lets the walk descend.
	if (pNode->GetLayerMask() && query.m_uiLayerMask && !(pNode->GetLayerMask() & query.m_uiLayerMask))
		return;
	const CSpatial* pSpatial = pNode->GetSpatial();
	if (pSpatial && (!query.m_pClass || IsKindOf(pNode, query.m_pClass))) {
		const Matrix43& m = pSpatial->m_World.m_mMatrix;
		const Vec3f d = *query.m_pOrigin - m.Row(3);
		const float c[3] = {pSpatial->m_Box.m_vCentre.x, pSpatial->m_Box.m_vCentre.y, pSpatial->m_Box.m_vCentre.z};
		const float e[3] = {pSpatial->m_Box.m_vExtent.x, pSpatial->m_Box.m_vExtent.y, pSpatial->m_Box.m_vExtent.z};
		float nearT = 0.0f, farT = kHuge;
		bool bHit = true;
		for (int axis = 0; axis < 3 && bHit; ++axis) {
			const Vec3f A = m.Row(axis);
			// Dotting with the world rows brings the ray into the box's axes without an inverse,
			// which relies on those rows being perpendicular and of unit length.
			const float o = d.Dot(A), v = query.m_pDirection->Dot(A);
			const float lo = c[axis] - e[axis], hi = c[axis] + e[axis];
			if (std::fabs(v) >= 0.0001f) {
				// For a slab from -1 to 1 and o = -5, v = 1 gives entry 4 and exit 6. With v = -1
				// the exit is -4, below the starting nearT of 0, so a box behind the origin is
				// missed.
				float t1 = (lo - o) / v, t2 = (hi - o) / v;
				if (t1 > t2)
					std::swap(t1, t2);
				nearT = std::fmax(nearT, t1);
				farT = std::fmin(farT, t2);
				bHit = !(farT < nearT);
			} else {
				// A ray parallel to the slab never crosses its faces, so it can hit only if it
				// starts between them.
				bHit = lo <= o && o <= hi;
			}
		}
		// The caller's starting m_fDistance limits the reach, and each hit shortens it. On a tie
		// the node visited first stays; a box around the origin counts as distance 0.
		if (bHit && nearT < query.m_fDistance) {
			query.m_fDistance = nearT;
			query.m_spHit = pNode;
		}
	}
	if (IsKindOf(pNode, &CSGGroup::s_ClassDesc)) {
		const CSGGroup* pGroup = static_cast<const CSGGroup*>(pNode);
		for (UI32 i = 0; i < pGroup->GetChildCount(); ++i)
			if (CSGObject* pChild = pGroup->GetChild(i); pChild && pChild->GetSpatial())
				Pick(pChild, query);
	}
}

const char* TypeName(UI32 code) {
	switch (code) {
	case 0x101: return "int";
	case 0x102: case 0x602: return "vec2";
	case 0x103: case 0x603: return "vec3";
	case 0x104: case 0x604: case 0x10604: case 0x30604: return "argb";
	case 0x301: return "int64";
	case 0x401: return "uint64";
	case 0x501: return "bool";
	case 0x601: return "real";
	case 0x609: return "matrix33";
	case 0x701: return "string";
	case 0x801: return "stringw";
	case 0x20104: case 0x20604: return "rect";
	default: return "uint";
	}
}

// Two spaces a level.
int Indent(int depth) { return depth > 0 ? depth * 2 : 0; }

void PrintNode(CSGObject* pNode, ILog& log, bool bSpatial, bool bParameters, int depth) {
	const CSpatial* pSpatial = pNode->GetSpatial();
	char line[512];
	int used = snprintf(line, sizeof(line), "[%s](%s%s) '%s'", pNode->GetClassDesc()->pszName,
		pNode->IsHidden() ? "H" : " ", pSpatial && pSpatial->m_bDirty ? "D" : " ",
		pNode->GetName().IsEmpty() ? "" : pNode->GetName().GetText());
	if (bSpatial && pSpatial && used >= 0 && used < int(sizeof(line))) {
		const Vec3f l = pSpatial->m_Local.m_mMatrix.Row(3), w = pSpatial->m_World.m_mMatrix.Row(3);
		const SSphere& s = pSpatial->m_Local.m_Sphere;
		used += snprintf(line + used, sizeof(line) - size_t(used),
			" L(%.2f,%.2f,%.2f) W(%.2f,%.2f,%.2f) BP(%.2f,%.2f,%.2f) BR(%.2f)", l.x, l.y, l.z, w.x, w.y, w.z,
			s.m_vCentre.x, s.m_vCentre.y, s.m_vCentre.z, s.m_fRadius);
	}
	// The line keeps its end even when the text before it was cut.
	if (used < 0 || used > int(sizeof(line)) - 3)
		used = int(sizeof(line)) - 3;
	// At the limit, used is 509, and the three bytes fill 509 to 511 of the 512.
	line[used] = '\r';
	line[used + 1] = '\n';
	line[used + 2] = 0;
	log.Printf("%*s%s", Indent(depth), "", line);
	if (bParameters)
		for (UI32 i = 0; i < pNode->GetParamCount(); ++i) {
			const SMetaValue* pValue = pNode->GetParamValue(i);
			if (!pValue)
				continue;
			// The top byte is dropped before the lookup: 0x01000601 is looked up as 0x601 and
			// prints as "real".
			const UI32 code = pValue->GetType() & 0xFFFFFF;
			const String text = pValue->ToString();
			log.Printf(code == META_TYPE_STRING ? "%*s%s%s%s = \"%s\"\r\n" : "%*s%s%s%s = %s\r\n",
				depth == -1 ? 0 : Indent(depth + 1), "", TypeName(code), " ",
				pNode->GetParamName(i).IsEmpty() ? "" : pNode->GetParamName(i).GetText(),
				text.IsEmpty() ? "" : text.GetText());
		}
	if (!IsKindOf(pNode, &CSGGroup::s_ClassDesc))
		return;
	const CSGGroup* pGroup = static_cast<const CSGGroup*>(pNode);
	for (UI32 i = 0; i < pGroup->GetChildCount(); ++i)
		if (CSGObject* pChild = pGroup->GetChild(i))
			PrintNode(pChild, log, bSpatial, bParameters, depth + 1);
}

} // namespace

void SG::RayPick(CSGObject* pNode, SSGRayQuery& query) {
	if (!pNode || !query.m_pOrigin || !query.m_pDirection)
		return;
	Pick(pNode, query);
}

void SG::DebugPrint(CSGObject* pNode, ILog* pLog, bool bSpatial, bool bParameters, int depth) {
	CStdLog discard;
	ILog& log = pLog ? *pLog : discard;
	if (!pNode) {
		log.Printf("WARNING: SG::DebugPrint( NULL )\r\n");
		return;
	}
	PrintNode(pNode, log, bSpatial, bParameters, depth);
}

} // namespace vorn
