/*
 * Declares the node kind's parameters, each with a name, a default and the member behind it, and
 * hands the kind's creator to a database.
 */
#include "game/draw/DBGenbox.h"

#include "engine/db/Database.h"

namespace vorn {

namespace db {

namespace {

constexpr SDBKind GENBOX_KIND = {FourCC("uiGB"), "ui_genbox"};

} // namespace

VORN_DEFINE_DBNODE(CDBGenbox, CDBNode, GENBOX_KIND);

CDBGenbox::CDBGenbox() {
	SetString("genbox", "HUD_CHARACTER_BOSS", &m_strGenbox);
	SetVector2("ppos", Vec2f(0, 0), &m_vPPos);
	SetVector2("vpos", Vec2f(0, 0), &m_vVPos);
	SetString("align", "center", &m_strAlign);
	SetString("blend", "default", &m_strBlend);
	SetColor("color", Color4(1, 1, 1, 1), &m_Color);
	SetReal("rotation", 0, &m_fRotation);
	SetBool("pixelalign", true, &m_bPixelAlign);
}

} // namespace db

void RegisterGameDrawNodeKinds(CDatabase& database) {
	// The lookup by class id lets a repeated call on the same database leave the existing
	// registration alone.
	if (!database.GetObjectFactory().FindCreator(db::CDBGenbox::s_Creator.GetClassId()))
		database.RegisterCreator(&db::CDBGenbox::s_Creator);
}

} // namespace vorn
