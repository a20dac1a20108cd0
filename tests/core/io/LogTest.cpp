/*
 * Checks that formatted text reaches a capturing log unchanged, and that CStdLog accepts text and
 * describes itself through a parent chain from ILog to IObject.
 */
#include "engine/core/io/Log.h"
#include "tests/core/CaptureLog.h"

#include <gtest/gtest.h>

using namespace vorn;

TEST(Log, PrintfReachesTheSinkThroughPrintv) {
	CCaptureLog log;
	ILog* pLog = &log;
	pLog->Printf("%s=%d\r\n", "count", 7);
	// The percent sign arrives as an argument, so it must not be taken for a format.
	pLog->Printf("%s", "100% plain");
	EXPECT_EQ(log.Text(), "count=7\r\n100% plain");
}

TEST(Log, StdLogDiscardsAndDescribesItself) {
	CStdLog log;
	log.Printf("%s", "nothing");
	DebugPrint("TMatrix44::ApplyInverse: Size too small in %s.\n", "x");
	const SClassDesc* pDesc = log.GetClassDesc();
	ASSERT_STREQ(pDesc->pszName, "CStdLog");
	ASSERT_EQ(pDesc->pParent, &ILog::s_ClassDesc);
	EXPECT_STREQ(pDesc->pParent->pszName, "ILog");
	EXPECT_EQ(pDesc->pParent->pParent, &IObject::s_ClassDesc);
}
