/*
 * Runs the engine self test between two readings of the weak record statistics, then checks a test
 * object's constructor values and descriptor.
 */
#include "engine/core/SelfTest.h"

#include <gtest/gtest.h>

using namespace vorn;

TEST(SelfTest, PassesAndLeavesNoWeakRecordsBehind) {
	const SWeakRecordStats before = GetWeakRecordStats();
	EXPECT_TRUE(RunEngineSelfTest());
	const SWeakRecordStats after = GetWeakRecordStats();
	EXPECT_EQ(after.uiUsed, before.uiUsed);
	EXPECT_EQ(after.uiHeap, before.uiHeap);
}

TEST(SelfTest, TestObjectReportsTheRootDescriptor) {
	TSmartPtr<CTestObjectCXX> p = MakeRef<CTestObjectCXX>(5, 3);
	// The object answers with IObject's own descriptor.
	EXPECT_EQ(p->GetClassDesc(), &IObject::s_ClassDesc);
	EXPECT_EQ(p->m_iFirst, 5);
	EXPECT_EQ(p->m_iSecond, 3);
}
