// Boxes on the two-triangle floor, checked numerically: a box woken at rest
// stays put and falls asleep, a dropped box settles through the three lists
// without gaining energy it was not allowed and follows its recorded trace
// (tests/golden/world/box_drop.csv; VORN_UPDATE_GOLDEN=1 records it again),
// and stacks of boxes stand, also a column of ten that is never let sleep.
#include "tests/TestPaths.h"
#include "tests/world/physics/PhysicsTestUtil.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

// Records each step of one body: its pose and energy measure, and whether
// the step raised the measure by more than the body's allowance.
struct STracer {
	STracer(CPhysics& physics, CRigidbody& body) : m_pBody(&body) {
		m_Before.Subscribe(physics.m_evBeforeStep, this, &STracer::OnBefore);
		m_After.Subscribe(physics.m_evAfterStep, this, &STracer::OnAfter);
		m_Body.Subscribe(physics.m_evBody, this, &STracer::OnBody);
	}
	// A body falls asleep and freezes within one update: the body event
	// sees each list it moves to.
	void OnBody(CRigidbody& body) {
		if (&body == m_pBody)
			m_strLists += std::string(ListName(*body.GetPhysics(), body)) + " ";
	}
	void OnBefore(SUpdateIterationEvent&) { m_fBefore = m_pBody->GetEnergy(CRigidbody::CURRENT); }
	void OnAfter(SUpdateIterationEvent&) {
		SRigidbodyState& s = m_pBody->GetState(CRigidbody::CURRENT);
		const float e = m_pBody->GetEnergy(CRigidbody::CURRENT);
		if (e - m_fBefore > m_pBody->m_fEnergyAllowance + 1e-4f)
			++m_nOverdrawn;
		char line[256];
		std::snprintf(line, sizeof line, "%d,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f\n", m_nSteps, s.m_vPosition.x,
			s.m_vPosition.y, s.m_vPosition.z, s.m_qOrientation.x, s.m_qOrientation.y, s.m_qOrientation.z,
			s.m_qOrientation.w, e);
		m_strTrace += line;
		++m_nSteps;
	}

	CRigidbody* m_pBody;
	float m_fBefore = 0.0f;
	int m_nSteps = 0;
	int m_nOverdrawn = 0;
	std::string m_strTrace = "step,x,y,z,qx,qy,qz,qw,energy\n";
	std::string m_strLists;
	TEventListener<SUpdateIterationEvent> m_Before, m_After;
	TEventListener<CRigidbody> m_Body;
};

std::vector<std::vector<double>> ParseCsv(const std::string& text) {
	std::vector<std::vector<double>> rows;
	std::istringstream in(text);
	std::string line;
	std::getline(in, line);
	while (std::getline(in, line)) {
		std::vector<double> row;
		std::istringstream cells(line);
		std::string cell;
		while (std::getline(cells, cell, ','))
			row.push_back(std::strtod(cell.c_str(), nullptr));
		rows.push_back(row);
	}
	return rows;
}

// The trace against its checked-in copy, within 1e-4 per value.
void ExpectTrace(const std::string& name, const std::string& trace) {
	const std::string path = std::string(VORN_SOURCE_DIR) + "/tests/golden/world/" + name;
	if (std::getenv("VORN_UPDATE_GOLDEN")) {
		std::ofstream(path) << trace;
		return;
	}
	std::ifstream in(path);
	ASSERT_TRUE(in) << "no " << path << " (VORN_UPDATE_GOLDEN=1 records it)";
	std::stringstream golden;
	golden << in.rdbuf();
	const auto want = ParseCsv(golden.str()), got = ParseCsv(trace);
	ASSERT_EQ(want.size(), got.size());
	for (size_t r = 0; r < want.size(); ++r) {
		ASSERT_EQ(want[r].size(), got[r].size()) << "row " << r;
		for (size_t c = 0; c < want[r].size(); ++c)
			ASSERT_NEAR(want[r][c], got[r][c], 1e-4) << "row " << r << " column " << c;
	}
}

} // namespace

TEST_F(PhysicsFixture, ABoxWokenAtRestStaysAndSleeps) {
	ASSERT_TRUE(m_spFloor);
	PhysicsScene scene(m_spFloor.Get());
	CRigidbody* box = scene.AddBox(Vec3f(0.3f, 0.5f, 0.2f), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, false);
	scene.Physics().ActivateBody(box);
	ASSERT_TRUE(box->IsActive());
	float worstHeight = 0.0f, worstTilt = 0.0f;
	for (int i = 0; i < 1000; ++i) {
		scene.Step();
		worstHeight = std::fmax(worstHeight, std::fabs(box->GetState(0).m_vPosition.y - 0.5f));
		worstTilt = std::fmax(worstTilt, TiltDegrees(*box));
	}
	EXPECT_LT(worstHeight, 0.02f);
	EXPECT_LT(worstTilt, 1.0f);
	EXPECT_TRUE(box->IsResting()) << ListName(scene.Physics(), *box);
}

TEST_F(PhysicsFixture, ADroppedBoxSettlesThroughTheListsOnItsTrace) {
	ASSERT_TRUE(m_spFloor);
	PhysicsScene scene(m_spFloor.Get());
	CRigidbody* box = scene.AddBox(Vec3f(0.3f, 2.0f, 0.2f), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, false);
	STracer tracer(scene.Physics(), *box);
	scene.Physics().ActivateBody(box);
	int restedAt = -1;
	for (int i = 0; i < 240; ++i) {
		scene.Step();
		if (restedAt < 0 && box->IsResting())
			restedAt = tracer.m_nSteps;
	}
	EXPECT_EQ(tracer.m_strLists, "active sleeping frozen ");
	EXPECT_GE(restedAt, 0);
	EXPECT_LE(restedAt, 120);
	EXPECT_NEAR(box->GetState(0).m_vPosition.y, 0.5f, 0.02f);
	EXPECT_EQ(tracer.m_nOverdrawn, 0);
	ExpectTrace("box_drop.csv", tracer.m_strTrace);
}

namespace {

// n boxes 0.01 apart, woken from rest; after 1000 steps the height each lost.
std::vector<float> StackLosses(CStaticCollision* pFloor, int n, float* pWorstTilt, bool* pAllRest) {
	PhysicsScene scene(pFloor);
	std::vector<CRigidbody*> boxes;
	for (int i = 0; i < n; ++i)
		boxes.push_back(scene.AddBox(Vec3f(0.3f, 0.5f + 1.01f * float(i), 0.2f), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, false));
	for (CRigidbody* p : boxes)
		scene.Physics().ActivateBody(p);
	scene.Step(1000);
	std::vector<float> losses;
	*pWorstTilt = 0.0f;
	*pAllRest = true;
	for (int i = 0; i < n; ++i) {
		losses.push_back(0.5f + 1.01f * float(i) - boxes[i]->GetState(0).m_vPosition.y);
		*pWorstTilt = std::fmax(*pWorstTilt, TiltDegrees(*boxes[i]));
		*pAllRest = *pAllRest && boxes[i]->IsResting();
	}
	return losses;
}

} // namespace

TEST_F(PhysicsFixture, AStackOfThreeBoxesStands) {
	ASSERT_TRUE(m_spFloor);
	float tilt = 0.0f;
	bool bRest = false;
	const std::vector<float> losses = StackLosses(m_spFloor.Get(), 3, &tilt, &bRest);
	for (float loss : losses)
		EXPECT_LT(std::fabs(loss), 0.1f);
	EXPECT_LT(tilt, 5.0f);
	EXPECT_TRUE(bRest);
	// Taller stacks are reported, not held to a limit.
	for (int n : {5, 10}) {
		const std::vector<float> more = StackLosses(m_spFloor.Get(), n, &tilt, &bRest);
		std::printf("stack of %d: height lost", n);
		for (float loss : more)
			std::printf(" %.4f", loss);
		std::printf(" (tilt up to %.2f degrees, %s)\n", tilt, bRest ? "at rest" : "moving");
	}
}

// Kept awake, a stack is solved every step for good: a solver whose passes
// leave the pile soft lets this column lean and fall within four seconds.
TEST_F(PhysicsFixture, ATallStackKeptAwakeStands) {
	ASSERT_TRUE(m_spFloor);
	PhysicsScene scene(m_spFloor.Get());
	std::vector<CRigidbody*> boxes;
	for (int i = 0; i < 10; ++i)
		boxes.push_back(scene.AddBox(Vec3f(0.3f, 0.5f + 1.01f * float(i), 0.2f), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, true));
	float worstTilt = 0.0f, worstDrift = 0.0f;
	for (int step = 0; step < 600; ++step) {
		scene.Step();
		for (CRigidbody* p : boxes) {
			const Vec3f& at = p->GetState(CRigidbody::CURRENT).m_vPosition;
			worstTilt = std::fmax(worstTilt, TiltDegrees(*p));
			worstDrift = std::fmax(worstDrift, std::hypot(at.x - 0.3f, at.z - 0.2f));
		}
	}
	// The boxes land one after another on the way in and the top one rocks
	// on its edge for a moment; a falling column tips its boxes past 30
	// degrees and leaves the column's footprint.
	EXPECT_LT(worstTilt, 30.0f);
	EXPECT_LT(worstDrift, 0.25f);
	for (size_t i = 0; i < boxes.size(); ++i) {
		EXPECT_TRUE(boxes[i]->IsActive());
		EXPECT_NEAR(boxes[i]->GetState(CRigidbody::CURRENT).m_vPosition.y, 0.5f + float(i), 0.05f) << "box " << i;
		EXPECT_LT(TiltDegrees(*boxes[i]), 2.0f) << "box " << i;
	}
}
