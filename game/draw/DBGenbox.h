/*
 * DBGenbox.h: the "ui_genbox" node kind, which names an atlas box and how a
 * screen places and draws it. Nothing reads its members directly: the
 * values travel as the node's ordinary parameters. The game registers it
 * with its database (RegisterGameDrawNodeKinds). Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBNode.h"

namespace vorn {

class CDatabase;

namespace db {

class CDBGenbox : public CDBNode {
	VORN_DECLARE_DBNODE(CDBGenbox)
public:
	CDBGenbox();

private:
	String m_strGenbox;
	Vec2f m_vPPos{0, 0};
	Vec2f m_vVPos{0, 0};
	String m_strAlign;
	String m_strBlend;
	Color4 m_Color;
	Real m_fRotation = 0;
	bool m_bPixelAlign = true;
};

} // namespace db

// The game's drawing node kinds, handed to a database once.
void RegisterGameDrawNodeKinds(CDatabase& database);

} // namespace vorn
