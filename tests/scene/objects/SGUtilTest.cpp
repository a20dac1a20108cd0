// The SG helpers: finding by name, boxes recomputed from children, ray picks
// and the printed tree.
#include "engine/core/io/Log.h"
#include "engine/scene/objects/SGUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

using namespace vorn;

namespace {

// Appends all output to one string, so a line printed in several calls is still compared as a
// whole. A single call is cut at 1,023 characters.
class CStringLog : public ILog {
public:
	void Printv(const char* format, va_list args) override {
		char line[1024];
		vsnprintf(line, sizeof(line), format, args);
		m_Text += line;
	}
	std::string m_Text;
};

// Makes a node whose box reaches one unit each way from x on the x axis, with the translation in
// row 3. The result is a bare pointer: the caller must hand it to AddChild or a smart pointer.
CSGNode* BoxNode(const char* name, float x) {
	CSGNode* pNode = new CSGNode(name);
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(x, 0, 0));
	pNode->SetTransform(m);
	pNode->m_Box.m_vExtent = Vec3f(1, 1, 1);
	return pNode;
}

} // namespace

TEST(SGUtil, FindWalksGroupsIgnoringCase) {
	TSmartPtr<CSGGroup> spRoot = MakeRef<CSGGroup>("root");
	CSGGroup* pGroup = new CSGGroup("group");
	CSGObject* pGrandchild = new CSGObject("deep");
	pGroup->AddChild(pGrandchild);
	spRoot->AddChild(new CSGSpatial("leaf"));
	spRoot->AddChild(pGroup);
	EXPECT_EQ(SG::Find(spRoot, "ROOT"), spRoot.Get());
	EXPECT_EQ(SG::Find(spRoot, "Deep"), pGrandchild);
	EXPECT_EQ(SG::Find(spRoot, "missing"), nullptr);
	// The leaf is the only spatial in this tree, so both lookups must end at the same object.
	EXPECT_EQ(SG::FindByClass(spRoot, &CSGSpatial::s_ClassDesc), SG::Find(spRoot, "leaf"));
	Matrix43 out = Matrix43::Identity();
	// The grandchild can be found by name, but it is a plain object with no transform, so there is
	// no world position to give. The leaf below is a spatial and has one.
	EXPECT_FALSE(SG::GetWorldTransform(spRoot, "deep", out));
	EXPECT_TRUE(SG::GetWorldTransform(spRoot, "leaf", out));
}

TEST(SGUtil, ComputeBoxStoresWhatTheChildrenSpanAndNothingWhenTheyGiveNothing) {
	TSmartPtr<CSGNode> spNode = MakeRef<CSGNode>("parent");
	spNode->AddChild(BoxNode("left", -2));
	spNode->AddChild(BoxNode("right", 2));
	Vec3f min, max;
	// The left box spans -3 to -1 in x and the right one 1 to 3, so together they give -3 to 3:
	// centre 0, extent 3. The radius reaches a corner: sqrt(9 + 1 + 1) = sqrt(11).
	SG::ComputeBox(min, max, spNode);
	EXPECT_EQ(spNode->m_Box.m_vCentre, Vec3f(0, 0, 0));
	EXPECT_EQ(spNode->m_Box.m_vExtent, Vec3f(3, 1, 1));
	EXPECT_FLOAT_EQ(spNode->m_Local.m_Sphere.m_fRadius, std::sqrt(11.0f));
	EXPECT_EQ(min, Vec3f(-3, -1, -1));

	// Children without a place contribute nothing: the node keeps its box.
	TSmartPtr<CSGNode> spEmpty = MakeRef<CSGNode>("empty");
	spEmpty->AddChild(new CSGObject("plain"));
	SG::ComputeBox(min, max, spEmpty);
	EXPECT_EQ(spEmpty->m_Box.m_vExtent, Vec3f(0, 0, 0));
	EXPECT_EQ(spEmpty->m_Local.m_Sphere.m_fRadius, 0.0f);
	// With nothing to span, the range comes back inverted, the minimum above the maximum. A caller
	// must test for that before using the two as a box.
	EXPECT_GT(min.x, max.x);
}

// A child turned 45 degrees about y: its box is the span of its eight
// corners turned and moved by hand, not its extent carried over unturned.
TEST(SGUtil, ComputeBoxSpansTheTurnedCornersOfARotatedChild) {
	const float k = std::sqrt(0.5f);
	const Vec3f centre(0.5f, 0, 0), extent(1, 2, 3), at(4, 1, 0);
	CSGNode* pChild = new CSGNode("turned");
	Matrix43 m = Matrix43::Identity();
	// The rows are where the x and z axes land, so a point is turned by adding x times row 0 and z
	// times row 2. The hand calculation below follows the same convention.
	m.SetRow(0, Vec3f(k, 0, -k));
	m.SetRow(2, Vec3f(k, 0, k));
	m.SetRow(3, at);
	pChild->SetTransform(m);
	pChild->m_Box.m_vCentre = centre;
	pChild->m_Box.m_vExtent = extent;
	TSmartPtr<CSGNode> spNode = MakeRef<CSGNode>("parent");
	spNode->AddChild(pChild);

	// Starts inverted, so that the first corner replaces both ends.
	Vec3f lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
	// The three low bits of the counter choose the sign on x, y and z, which visits each corner
	// once. In x the turned span is about 1.53 to 7.18, an extent of 2.83, where the unturned
	// extent would be 1.
	for (int corner = 0; corner < 8; ++corner) {
		const float x = centre.x + ((corner & 1) ? extent.x : -extent.x);
		const float y = centre.y + ((corner & 2) ? extent.y : -extent.y);
		const float z = centre.z + ((corner & 4) ? extent.z : -extent.z);
		const Vec3f p(k * x + k * z + at.x, y + at.y, -k * x + k * z + at.z);
		lo = Vec3f(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
		hi = Vec3f(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
	}
	Vec3f min, max;
	SG::ComputeBox(min, max, spNode);
	const Vec3f got[] = {min, max, spNode->m_Box.m_vCentre, spNode->m_Box.m_vExtent};
	const Vec3f want[] = {lo, hi, (lo + hi) * 0.5f, (hi - lo) * 0.5f};
	for (int i = 0; i < 4; ++i) {
		// A small tolerance is needed, since the two calculations may round differently.
		EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << i;
		EXPECT_NEAR(got[i].y, want[i].y, 1e-5f) << i;
		EXPECT_NEAR(got[i].z, want[i].z, 1e-5f) << i;
	}
}

TEST(SGUtil, ARayPicksTheNearestBoxAhead) {
	TSmartPtr<CSGNode> spBox = BoxNode("box", 0);
	spBox->UpdateTransformRoot(nullptr, 0);
	const Vec3f along(0, 0, 1), away(0, 0, -1);
	// From z = -10 the near face at z = -1 is 9 away. An origin inside the box counts as a hit at
	// distance 0, and a box behind the ray is no hit at all.
	const struct {
		Vec3f origin;
		const Vec3f* direction;
		bool hit;
		float distance;
	} cases[] = {{Vec3f(0, 0, -10), &along, true, 9.0f}, {Vec3f(0, 0.5f, 0), &along, true, 0.0f},
		{Vec3f(0, 0, -10), &away, false, 0.0f}};
	for (const auto& c : cases) {
		// A new query for each ray, since the result is stored in it. It holds pointers to the
		// origin and direction, which live in the table and outlast the call.
		SSGRayQuery query;
		query.m_pOrigin = &c.origin;
		query.m_pDirection = c.direction;
		query.m_pClass = &CSGNode::s_ClassDesc;
		SG::RayPick(spBox, query);
		EXPECT_EQ(query.m_spHit.Get() != nullptr, c.hit);
		// A miss leaves the largest float in place, the starting value that any real hit is nearer
		// than.
		EXPECT_FLOAT_EQ(query.m_fDistance, c.hit ? c.distance : 3.4028235e38f);
	}
}

TEST(SGUtil, DebugPrintShowsOneLinePerNodeWithItsFlagsAndParameters) {
	TSmartPtr<CSGGroup> spRoot = MakeRef<CSGGroup>("root");
	CSGSpatial* pNode = new CSGSpatial("name");
	pNode->SetHidden(true);
	pNode->SetTransform(Matrix43::Identity());
	pNode->SetReal("speed", 1.5f);
	pNode->SetString("type", "crate");
	spRoot->AddChild(pNode);
	CStringLog log;
	SG::DebugPrint(spRoot, &log, false, true, 0);
	// Each level indents by two spaces and parameters sit one level below their node. The flag
	// column keeps its width: the group, with nothing set, prints two blanks where the hidden node
	// prints "HD".
	EXPECT_EQ(log.m_Text, "[CSGGroup](  ) 'root'\r\n"
						  "  [CSGSpatial](HD) 'name'\r\n"
						  "    real speed = 1.500000\r\n"
						  "    string type = \"crate\"\r\n");
	log.m_Text.clear();
	// A null root gives a warning line and no crash.
	SG::DebugPrint(nullptr, &log, true, true, 0);
	EXPECT_EQ(log.m_Text, "WARNING: SG::DebugPrint( NULL )\r\n");
}
