// Unsigned parameters by path from a node: the walk down to the node, the
// default for anything missing, and writes that add a parameter but never
// a node.
#include "game/scenario/NodeParams.h"

#include "engine/db/Database.h"

#include <gtest/gtest.h>

using namespace vorn;

TEST(NodeParams, UnsignedParametersFollowThePathAndFallBackToTheDefault) {
	CDatabase db;
	const DBRef ui = db.GetRoot().GetOrCreateChild("ui");
	const DBRef mail = ui.GetOrCreateChild("mail");
	mail.SetUI32("unread", 4000000000u);
	ui.SetUI32("state", 3);

	struct {
		DBRef from;
		const char* path;
		UI32 want;
	} reads[] = {
		{ui, "state", 3},
		{ui, "mail.unread", 4000000000u}, // above the signed range
		{mail, "unread", 4000000000u},
		{mail, "/ui.state", 3},           // from the root
		{ui, "mail.missing", 77},
		{ui, "nowhere.unread", 77},
		{ui, "", 77},
		{ui, nullptr, 77},
		{DBRef(), "state", 77},
	};
	for (const auto& r : reads)
		EXPECT_EQ(GetNodeUI32(r.from, r.path, 77), r.want) << (r.path ? r.path : "(null)");

	struct {
		DBRef to;
		const char* path;
	} writes[] = {
		{ui, "state"},          // replaced
		{ui, "mail.claimable"}, // added
		{ui, "nowhere.count"},  // no such node: nothing
		{ui, nullptr},
		{DBRef(), "state"},
	};
	for (const auto& w : writes)
		SetNodeUI32(w.to, w.path, 9);
	EXPECT_EQ(ui.GetUI32("state", 0), 9u);
	EXPECT_EQ(mail.GetUI32("claimable", 0), 9u);
	EXPECT_EQ(ui.GetChildCount(), 1);
	EXPECT_FALSE(ui.FindChild("nowhere").IsValid());
}
