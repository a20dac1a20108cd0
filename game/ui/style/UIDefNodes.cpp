/*
 * Defines two database node classes whose constructors tie named parameters to members and their
 * defaults, and gives a database the creators that build them.
 */
#include "game/ui/style/UIDefNodes.h"

#include "engine/db/Database.h"

namespace vorn {

namespace db {

namespace {

constexpr SDBKind TOGGLE_BUTTON_KIND = {FourCC("uiTB"), "ui_toggle_button"};
constexpr SDBKind SLIDER_KIND = {FourCC("uiSR"), "ui_slider"};

} // namespace

VORN_DEFINE_DBNODE(CDBUIToggleButtonDef, CDBNode, TOGGLE_BUTTON_KIND);
VORN_DEFINE_DBNODE(CDBUISliderDef, CDBNode, SLIDER_KIND);

CDBUIToggleButtonDef::CDBUIToggleButtonDef() {
	SetString("display_name", "", &m_strDisplayName);
	SetString("ref", "", &m_strRef);
}

CDBUISliderDef::CDBUISliderDef() {
	SetString("display_name", "", &m_strDisplayName);
	SetString("ref", "", &m_strRef);
	SetString("display_mode", "percent", &m_strDisplayMode);
	// Repeats the members' initial values, so a slider node that sets none of these runs from 0 to
	// 1 with step 0.
	SetReal("min", 0, &m_fMin);
	SetReal("max", 1, &m_fMax);
	SetReal("step", 0, &m_fStep);
}

} // namespace db

void RegisterUINodeKinds(CDatabase& database) {
	for (CObjectCreator* pCreator : {static_cast<CObjectCreator*>(&db::CDBUIToggleButtonDef::s_Creator),
			 static_cast<CObjectCreator*>(&db::CDBUISliderDef::s_Creator)}) {
		// A class id that already has a creator is passed over, so a second call on the same
		// database registers nothing twice.
		if (!database.GetObjectFactory().FindCreator(pCreator->GetClassId()))
			database.RegisterCreator(pCreator);
	}
}

} // namespace vorn
