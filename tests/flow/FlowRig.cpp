/*
 * Builds the rig around one machine that the fake world and the console share, and loads the
 * fixture under a "scripts" node, where Script finds a script by name for Setup to start.
 */
#include "tests/flow/FlowRig.h"

#include "tests/TestPaths.h"

#include <gtest/gtest.h>

namespace vorn::test {

SFlowRig::SFlowRig(const char* fixture)
	: platform(SourcePath("/tests/fixtures/flow"), SourcePath("/tests/fixtures/flow")) {
	spMachine = MakeRef<CFlowMachine>();
	// Plain pointers; spMachine is what keeps the machine alive.
	world.m_pMachine = spMachine;
	console.m_pMachine = spMachine;
	root = console.m_Database.GetRoot().GetOrCreateChild("scripts");
	EXPECT_EQ(console.m_Database.LoadTextInto(fixture, root), 1) << fixture;
}

DBRef SFlowRig::Script(const char* name) const { return root.FindChild(name); }

void SFlowRig::Setup(const char* script, CRefObject* pOwner) {
	const DBRef node = Script(script);
	EXPECT_TRUE(node.IsValid()) << script;
	spMachine->Setup(&world, node, pOwner);
}

} // namespace vorn::test
