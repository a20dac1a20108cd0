/*
 * UIDefNodes.h: the interface's definition node kinds, "ui_toggle_button"
 * and "ui_slider": the settings a toggle or a slider of a settings page
 * shows and drives, kept as database nodes whose parameters are bound to
 * their members. The application registers them with its database
 * (RegisterUINodeKinds, from RegisterAppNodeTypes), so the program,
 * dbcompile and the tests know them. Main thread only.
 */
#pragma once

#include "engine/db/DBKinds.h"
#include "engine/db/DBNode.h"

namespace vorn {

class CDatabase;

namespace db {

class CDBUIToggleButtonDef : public CDBNode {
	VORN_DECLARE_DBNODE(CDBUIToggleButtonDef)
public:
	CDBUIToggleButtonDef();

	const String& GetDisplayName() const { return m_strDisplayName; }
	const String& GetRef() const { return m_strRef; }

private:
	String m_strDisplayName;
	String m_strRef;
};

class CDBUISliderDef : public CDBNode {
	VORN_DECLARE_DBNODE(CDBUISliderDef)
public:
	CDBUISliderDef();

	const String& GetDisplayName() const { return m_strDisplayName; }
	const String& GetRef() const { return m_strRef; }
	const String& GetDisplayMode() const { return m_strDisplayMode; }
	Real GetMin() const { return m_fMin; }
	Real GetMax() const { return m_fMax; }
	Real GetStep() const { return m_fStep; }

private:
	String m_strDisplayName;
	String m_strRef;
	String m_strDisplayMode;
	Real m_fMin = 0;
	Real m_fMax = 1;
	Real m_fStep = 0;
};

} // namespace db

// The interface's node kinds, handed to a database once.
void RegisterUINodeKinds(CDatabase& database);

} // namespace vorn
