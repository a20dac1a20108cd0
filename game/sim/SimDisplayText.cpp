#include "game/sim/SimDisplayText.h"

#include "game/sim/operatives/SimOperative.h"
#include "game/sim/SimLookup.h"
#include "game/sim/Simulation.h"

namespace vorn {

namespace {

String ReadText(const DBConstRef& node, const char* key, const String& fallback) {
	return node.GetString(key, fallback);
}

const String& NoText() {
	static const String s_Empty;
	return s_Empty;
}

} // namespace

String GetNodeTitle(const DBConstRef& node) { return ReadText(node, "title", NoText()); }
String GetNodeText(const DBConstRef& node) { return ReadText(node, "text", NoText()); }
String GetNodeUIHints(const DBConstRef& node) { return ReadText(node, "ui_hints", NoText()); }
String GetNodeIcon(const DBConstRef& node) { return ReadText(node, "icon", NoText()); }
String GetNodeUsage(const DBConstRef& node) { return ReadText(node, "usage", NoText()); }

// The plain text is the default of the action text, so only a missing
// action text falls back; a present empty one stays empty.
String GetNodeActionTitle(const DBConstRef& node) { return ReadText(node, "action_title", GetNodeTitle(node)); }
String GetNodeActionText(const DBConstRef& node) { return ReadText(node, "action_text", GetNodeText(node)); }

DBRef MakeTitleDescriptionRef(const char* name) {
	CSimulation* pSim = GetOperativeSimulation();
	if (!pSim)
		return DBRef();
	return DBRef(FindSimChild(pSim->GetTitleDescriptions(), name, &CDBNode::s_ClassDesc));
}

} // namespace vorn
