/*
 * Takes a level's locators from text to nodes: a container turns a name into a child of its items
 * node, AsGameLocator narrows such a reference to the locator class, and the locator's definition
 * path leads on to the node it spawns from.
 */
#include "game/world/GameLocator.h"

#include "engine/db/Database.h"

#include <cstdlib>

namespace vorn {

namespace {

bool IsDecimal(const String& text) {
	if (text.IsEmpty())
		return false;
	for (const char* p = text.GetText(); *p; ++p)
		if (*p < '0' || *p > '9')
			return false;
	return true;
}

} // namespace

DBRef CDBGameInstanceContainer::FindInstance(const String& name) const {
	const I32 count = m_Items.GetChildCount();
	if (name == String("_last"))
		return count > 0 ? m_Items.GetChild(count - 1) : DBRef();
	// A name of digits is settled here as an index, so a child actually named "12" cannot be found
	// by that name.
	if (IsDecimal(name)) {
		// More digits than an index holds select nothing.
		if (name.GetLength() > 9)
			return DBRef();
		// Nine digits, at most 999999999, fit an I32; leading zeros are accepted, so "007" reads
		// index 7.
		const I32 index = I32(std::strtol(name.GetText(), nullptr, 10));
		return index < count ? m_Items.GetChild(index) : DBRef();
	}
	for (I32 i = 0; i < count; ++i) {
		const DBRef child = m_Items.GetChild(i);
		if (child.IsValid() && child.GetName().Equals(name, true))
			return child;
	}
	return DBRef();
}

namespace db {

namespace {

constexpr SDBKind GAME_LOCATOR_KIND = {FourCC("dbGL"), "gloc"};

} // namespace

VORN_DEFINE_DBNODE(CDBGameLocator, CDBNode, GAME_LOCATOR_KIND);

CDBGameLocator::CDBGameLocator() {
	SetVector3("pos", Vec3f(0, 0, 0), &m_vPosition);
	SetVector3("lookat", Vec3f(0, 0, 0), &m_vLookAt);
	SetString("definition", "", &m_strDefinition);
	SetBool("noauto", false, &m_bNoAuto);
}

DBRef CDBGameLocator::GetObjectDefinition() const {
	if (m_strDefinition.IsEmpty() || !GetDatabase())
		return DBRef();
	return GetDatabase()->GetRoot().ResolvePath(m_strDefinition);
}

} // namespace db

void RegisterGameLocatorKinds(CDatabase& database) {
	// The lookup by class id makes a second call on the same database do nothing.
	if (!database.GetObjectFactory().FindCreator(db::CDBGameLocator::s_Creator.GetClassId()))
		database.RegisterCreator(&db::CDBGameLocator::s_Creator);
}

db::CDBGameLocator* AsGameLocator(const DBRef& instance) {
	CDBNode* pNode = instance.GetNode();
	return pNode && IsKindOf(pNode, &db::CDBGameLocator::s_ClassDesc) ? static_cast<db::CDBGameLocator*>(pNode) : nullptr;
}

} // namespace vorn
