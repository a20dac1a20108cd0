// The portal culler: rooms and portals read from streams (two and three
// rooms) and written back, runs and indices outside their arrays refused,
// entries listed in every room that holds them, the room that holds the
// camera, the walk through visible portals only, the frustum narrowed to a
// clipped portal, the depth and visit bounds of a walk over a cyclic graph,
// and a pass after a child left while the camera is in no room.
#include "engine/scene/cull/SGPortalCuller.h"
#include "tests/scene/cull/CullerTestUtil.h"

#include <cmath>

using namespace vorn;
using namespace vorn::test;

namespace {

using Cells = TArray<CSGPortalCuller::SPortalCell>;

class PortalCullerTest : public ::testing::Test {
protected:
	TSmartPtr<CSGPortalCuller> Load(const char* name) {
		TSmartPtr<CSGPortalCuller> sp = LoadAs<CSGPortalCuller>(m_Manager, SceneFixture(name));
		EXPECT_EQ(CSGPortalCuller::ms_iDepth, 0);
		return sp;
	}

	// The rooms (not portals) whose entries list the object.
	static std::vector<UI32> RoomsOf(CSGPortalCuller& culler, CSGObject* pObject) {
		std::vector<UI32> rooms;
		const CSGCuller::Dynamic* pEntry = culler.FindDynamic(pObject);
		for (UI32 i = 0; pEntry && i < culler.GetRoomCount(); ++i)
			if (culler.GetCell(i).m_aEntries.Find(const_cast<CSGCuller::Dynamic*>(pEntry)) !=
				TArray<CSGCuller::Dynamic*>::NOT_FOUND)
				rooms.push_back(i);
		return rooms;
	}

	static UI32 TimesVisible(CSGPortalCuller& culler, CSGObject* pObject) {
		UI32 n = 0;
		for (const CSGCuller::Dynamic* p : culler.GetVisibleEntries())
			n += p->m_spObject.Get() == pObject ? 1 : 0;
		return n;
	}

	CResourceManager m_Manager {nullptr};
};

bool Inside(const SFrustum& f, const Vec3f& p) {
	for (const SFrustum::SPlane& plane : f.m_aPlanes)
		if (plane.Distance(p) < 0.0f)
			return false;
	return true;
}

} // namespace

TEST_F(PortalCullerTest, ReadsRoomsAndPortalsListsEntriesInEveryRoomThatHoldsThemAndWritesThemBack) {
	TSmartPtr<CSGPortalCuller> spRooms = Load("portal_two_rooms.qdc");
	ASSERT_TRUE(spRooms);
	ASSERT_EQ(spRooms->GetRoomCount(), 3u);
	EXPECT_EQ(spRooms->GetCell(2).m_uiFlags, CSGPortalCuller::CELL_PORTAL);
	EXPECT_EQ(spRooms->GetCell(2).m_uiLinkCount, 2u);
	EXPECT_EQ(RoomsOf(*spRooms, Named(spRooms, "in_a")), std::vector<UI32>({0}));
	EXPECT_EQ(RoomsOf(*spRooms, Named(spRooms, "in_b")), std::vector<UI32>({1}));
	EXPECT_EQ(RoomsOf(*spRooms, Named(spRooms, "both")), std::vector<UI32>({0, 1}));
	EXPECT_TRUE(RoomsOf(*spRooms, Named(spRooms, "away")).empty());
	ASSERT_EQ(spRooms->GetOutsideEntries().GetCount(), 1u);
	EXPECT_EQ(spRooms->GetOutsideEntries()[0]->m_spObject.Get(), Named(spRooms, "away"));

	const std::vector<byte> once = WriteScene(m_Manager, spRooms);
	EXPECT_EQ(once, SceneFixture("portal_two_rooms.qdc"));
	TSmartPtr<CSGObject> spClone = SG::Clone(spRooms);
	ASSERT_TRUE(IsKindOf(spClone, &CSGPortalCuller::s_ClassDesc));
	CSGPortalCuller& clone = static_cast<CSGPortalCuller&>(*spClone);
	EXPECT_EQ(RoomsOf(clone, Named(&clone, "both")), std::vector<UI32>({0, 1}));
	EXPECT_EQ(WriteScene(m_Manager, &clone), once);
}

TEST_F(PortalCullerTest, RefusesRunsAndIndicesOutsideTheirArrays) {
	for (const char* name : {"portal_bad_link_target.qdc", "portal_bad_link_run.qdc", "portal_bad_plane_run.qdc",
			 "portal_bad_portal_index.qdc", "portal_10001_links.qdc"})
		EXPECT_FALSE(Load(name)) << name;
}

TEST_F(PortalCullerTest, SeesTheNextRoomOnlyThroughAPortalInView) {
	TSmartPtr<CSGPortalCuller> spRooms = Load("portal_two_rooms.qdc");
	ASSERT_TRUE(spRooms);
	// In view of the camera but not through the opening (x -1..1).
	TSmartPtr<CSGSpatial> spAside = Crate(Vec3f(4.5f, 1, 1), 0.2f, "aside");
	spRooms->AddChild(spAside);
	ASSERT_EQ(RoomsOf(*spRooms, spAside), std::vector<UI32>({1}));
	CSGObject* pA = Named(spRooms, "in_a");
	CSGObject* pB = Named(spRooms, "in_b");
	struct {
		Vec3f target;
		bool a, b;
	} const cases[] = {
		{Vec3f(0, 2, 5), true, true},   // the portal ahead
		{Vec3f(20, 2, -8), false, false}, // aside: the portal is out of view
		{Vec3f(0, 2, -20), false, false}, // behind the camera
	};
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(0, 2, -8), Vec3f(0, 2, 5));
	for (const auto& c : cases) {
		Place(spCamera, Vec3f(0, 2, -8), c.target);
		spRooms->UpdateAndCull(spCamera, nullptr);
		EXPECT_EQ(spRooms->GetCameraCell(), 0);
		EXPECT_EQ(pA->IsInView(), c.a) << c.target.x << " " << c.target.z;
		EXPECT_EQ(pB->IsInView(), c.b) << c.target.x << " " << c.target.z;
		EXPECT_FALSE(spAside->IsInView());
		EXPECT_EQ(CSGPortalCuller::ms_iDepth, 0);
	}
	// Without narrowing, the portal's sphere test lets the whole view through.
	spRooms->SetExactClipping(false);
	Place(spCamera, Vec3f(0, 2, -8), Vec3f(0, 2, 5));
	spRooms->UpdateAndCull(spCamera, nullptr);
	EXPECT_TRUE(spAside->IsInView());
}

TEST_F(PortalCullerTest, CollectsARoomReachedThroughTwoPortalsOnceAndWalksOnlyAsDeepAsAllowed) {
	TSmartPtr<CSGPortalCuller> spRooms = Load("portal_three_rooms.qdc");
	ASSERT_TRUE(spRooms);
	// Wide enough to be seen through either opening into B.
	TSmartPtr<CSGSpatial> spWide = Crate(Vec3f(0, 2, 5), 3.0f, "wide");
	spRooms->AddChild(spWide);
	ASSERT_EQ(RoomsOf(*spRooms, spWide), std::vector<UI32>({1}));
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(0, 2, -8), Vec3f(0, 2, 12));
	spRooms->UpdateAndCull(spCamera, nullptr);
	EXPECT_TRUE(spWide->IsInView());
	EXPECT_EQ(TimesVisible(*spRooms, spWide), 1u);
	// A, the first portal, B, the second and third portals, then the second
	// portal from A, B again, the first and third portals.
	EXPECT_GE(spRooms->GetLastVisits(), 9u);

	// From the left, C shows through the first and third portals, four
	// steps from A.
	CSGObject* pC = Named(spRooms, "in_c");
	Place(spCamera, Vec3f(-2, 2, -8), Vec3f(-2, 2, 12));
	struct {
		I32 depth;
		bool b, c;
	} const cases[] = {{1, false, false}, {2, true, false}, {3, true, false}, {4, true, true}, {0, true, true}};
	for (const auto& c : cases) {
		spRooms->SetMaxDepth(c.depth);
		spRooms->UpdateAndCull(spCamera, nullptr);
		EXPECT_EQ(spWide->IsInView(), c.b) << c.depth;
		EXPECT_EQ(pC->IsInView(), c.c) << c.depth;
		EXPECT_EQ(CSGPortalCuller::ms_iDepth, 0);
	}
}

TEST_F(PortalCullerTest, FindsTheRoomThatHoldsTheCamera) {
	TSmartPtr<CSGPortalCuller> spRooms = Load("portal_two_rooms.qdc");
	ASSERT_TRUE(spRooms);
	I32 cell = 3; // the cell count: not a cell
	EXPECT_TRUE(spRooms->FindCameraCell(Vec3f(0, 2, 5), cell));
	EXPECT_EQ(cell, 1);
	EXPECT_TRUE(spRooms->FindCameraCell(Vec3f(0, 2, 0), cell)) << "on the wall both rooms hold it";
	EXPECT_EQ(cell, 1) << "the stored room is kept";
	cell = -1;
	EXPECT_FALSE(spRooms->FindCameraCell(Vec3f(50, 2, 0), cell));
	EXPECT_EQ(cell, -1);

	// A room without planes holds every point; the first one is chosen.
	CSGPortalCuller culler;
	Cells cells;
	cells.SetCount(3);
	cells[0].m_uiPlaneCount = 1;
	TArray<SFrustum::SPlane> planes;
	planes.SetCount(1);
	planes[0].m_vNormal = Vec3f(1, 0, 0);
	ASSERT_TRUE(culler.SetCells(cells, TArray<UI16>(), planes, TArray<CSGPortalCuller::SPortal>()));
	for (const float x : {5.0f, -5.0f}) {
		cell = 0;
		EXPECT_TRUE(culler.FindCameraCell(Vec3f(x, 0, 0), cell));
		EXPECT_EQ(cell, x > 0 ? 0 : 1) << x;
	}
}

TEST_F(PortalCullerTest, NarrowsTheFrustumToTheVisiblePartOfAPortal) {
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(0, 0, 0), Vec3f(0, 0, 1));
	const SFrustum& view = spCamera->GetFrustum();
	CSGPortalCuller culler;
	SFrustum out;

	// A square opening two units wide at z 5, corners in either order.
	const Vec3f square[4] = {Vec3f(-1, -1, 5), Vec3f(1, -1, 5), Vec3f(1, 1, 5), Vec3f(-1, 1, 5)};
	for (const bool bReverse : {false, true}) {
		CSGPortalCuller::SPortal portal;
		for (int i = 0; i < 4; ++i)
			portal.m_aCorners[i] = square[bReverse ? 3 - i : i];
		ASSERT_TRUE(culler.ClipFrustum(out, portal, view, spCamera));
		EXPECT_TRUE(Inside(out, Vec3f(0, 0, 10)));
		EXPECT_TRUE(Inside(out, Vec3f(1.9f, 1.9f, 10)));
		EXPECT_FALSE(Inside(out, Vec3f(2.2f, 0, 10)));
		EXPECT_FALSE(Inside(out, Vec3f(0, -2.2f, 10)));
		EXPECT_FALSE(Inside(out, Vec3f(0, 0, 4.9f))) << "the near plane is the portal's";
	}

	// Clipped to a triangle (the view's corner beyond x + y = 8), the
	// portal gives its near plane only.
	CSGPortalCuller::SPortal corner = {{Vec3f(-2, 10, 5), Vec3f(10, -2, 5), Vec3f(20, 10, 5), Vec3f(10, 20, 5)}};
	ASSERT_TRUE(culler.ClipFrustum(out, corner, view, spCamera));
	EXPECT_NEAR(out.m_aPlanes[0].m_vNormal.z, 1.0f, 1e-5f);
	EXPECT_NEAR(out.m_aPlanes[0].m_fDistance, -5.0f, 1e-4f);
	for (int i = 1; i < 6; ++i) {
		EXPECT_EQ(out.m_aPlanes[i].m_vNormal, view.m_aPlanes[i].m_vNormal) << i;
		EXPECT_EQ(out.m_aPlanes[i].m_fDistance, view.m_aPlanes[i].m_fDistance) << i;
	}

	// Wholly behind one plane: nothing is seen through it.
	CSGPortalCuller::SPortal behind = {{Vec3f(-1, -1, -5), Vec3f(1, -1, -5), Vec3f(1, 1, -5), Vec3f(-1, 1, -5)}};
	EXPECT_FALSE(culler.ClipFrustum(out, behind, view, spCamera));
	EXPECT_FALSE(CSGPortalCuller::IsPortalVisible(behind, view));
	EXPECT_TRUE(CSGPortalCuller::IsPortalVisible(corner, view));

	// A twisted quadrilateral that clips to ten vertices: every edge is
	// ranked and the planes stay finite.
	CSGPortalCuller::SPortal twisted = {{Vec3f(13.334328f, 25.084825f, 18.644397f),
		Vec3f(11.845585f, -28.98995f, 23.86366f), Vec3f(18.43012f, 24.678993f, 11.964052f),
		Vec3f(-16.706388f, -21.632176f, -2.6172554f)}};
	SFrustum moved = view;
	moved.m_aPlanes[0].m_fDistance += 5.0f * spCamera->GetNear();
	ASSERT_TRUE(culler.ClipFrustum(out, twisted, moved, spCamera));
	for (const SFrustum::SPlane& plane : out.m_aPlanes)
		EXPECT_TRUE(std::isfinite(plane.m_fDistance) && std::isfinite(plane.m_vNormal.LengthSq()));
}

TEST_F(PortalCullerTest, BoundsAWalkOverACyclicGraphOfAThousandRooms) {
	// 25 x 40 rooms without planes, each linked to its four neighbours: the
	// simple paths from one room are beyond counting.
	const UI32 W = 25, D = 40;
	Cells cells;
	TArray<UI16> links;
	cells.SetCount(W * D);
	for (UI32 z = 0; z < D; ++z)
		for (UI32 x = 0; x < W; ++x) {
			CSGPortalCuller::SPortalCell& cell = cells[z * W + x];
			cell.m_uiFirstLink = UI16(links.GetCount());
			const I32 dx[4] = {1, 0, -1, 0}, dz[4] = {0, 1, 0, -1};
			for (int k = 0; k < 4; ++k) {
				const I32 nx = I32(x) + dx[k], nz = I32(z) + dz[k];
				if (nx >= 0 && nx < I32(W) && nz >= 0 && nz < I32(D)) {
					links.Add(UI16(UI32(nz) * W + UI32(nx)));
					++cell.m_uiLinkCount;
				}
			}
		}
	CSGPortalCuller culler;
	ASSERT_TRUE(culler.SetCells(cells, links, TArray<SFrustum::SPlane>(), TArray<CSGPortalCuller::SPortal>()));
	TSmartPtr<CSGSpatial> spCrate = Crate(Vec3f(0, 0, 3));
	culler.AddChild(spCrate);
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(0, 0, 0), Vec3f(0, 0, 1));
	culler.SetMaxDepth(0);
	culler.UpdateAndCull(spCamera, nullptr);
	EXPECT_EQ(CSGPortalCuller::ms_iDepth, 0);
	EXPECT_LE(culler.GetLastVisits(), W * D * CSGPortalCuller::VISITS_PER_CELL);
	EXPECT_LE(culler.GetLastDepth(), CSGPortalCuller::DEFAULT_DEPTH_CAP + 1);
	EXPECT_EQ(culler.GetLastDepth(), CSGPortalCuller::DEFAULT_DEPTH_CAP + 1);
	EXPECT_TRUE(spCrate->IsInView());
	EXPECT_EQ(TimesVisible(culler, spCrate), 1u);
}

TEST_F(PortalCullerTest, APassWithTheCameraInNoRoomCullsNoReleasedEntry) {
	TSmartPtr<CSGPortalCuller> spRooms = Load("portal_two_rooms.qdc");
	ASSERT_TRUE(spRooms);
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(0, 2, -8), Vec3f(0, 2, 5));
	spRooms->UpdateAndCull(spCamera, nullptr);
	CSGObject* pB = Named(spRooms, "in_b");
	ASSERT_EQ(TimesVisible(*spRooms, pB), 1u);
	const CSGCuller::Dynamic* pEntry = spRooms->FindDynamic(pB);
	const UI32 visible = spRooms->GetVisibleEntries().GetCount();
	spRooms->RemoveChild(pB); // the last reference: the crate dies
	EXPECT_EQ(spRooms->GetVisibleEntries().GetCount(), visible - 1);
	EXPECT_EQ(spRooms->GetVisibleEntries().Find(const_cast<CSGCuller::Dynamic*>(pEntry)),
		TArray<CSGCuller::Dynamic*>::NOT_FOUND);

	// Outside every room the previous pass's list is culled again.
	CSGObject* pA = Named(spRooms, "in_a");
	pA->SetFlags(pA->GetFlags() & ~SG_FLAG_IN_VIEW);
	Place(spCamera, Vec3f(0, 2, -30), Vec3f(0, 2, 5));
	spRooms->UpdateAndCull(spCamera, nullptr);
	EXPECT_EQ(spRooms->GetCameraCell(), 0) << "kept from the last pass that found one";
	EXPECT_TRUE(pA->IsInView());
}
