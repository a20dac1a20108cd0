/*
 * GameObject.h: CGameObject, a world object of the game. The "worldobject"
 * factory makes it for the definition types "game_obj" and "game_obj_map"
 * (RegisterGameObjects); Setup gives it its model, an empty scene node named
 * after its definition and placed at its locator. Code that moves objects
 * (the campaign's map markers) tests for this class before it sets a
 * transform. For now it has no collision body: setting the transform only
 * places the model. Owned by its world; others keep weak links. Main
 * thread only.
 */
#pragma once

#include "engine/db/DBRef.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/world/World.h"

namespace vorn {

class CDatabase;
struct STileCell;

class CGameObject : public CWorldObject {
	VORN_DECLARE_SERIALIZABLE(CGameObject)
public:
	bool Setup() override;
	// The name, then the locator's transform as the model's placement.
	void SetFromLocator(const CWorldLocator* pLocator) override;

	// The model as a scene node; null before Setup and after its release.
	CSGNode* GetNode() const;
	void SetTransform(const Matrix43& transform);
	// Rows 0 to 2 of the rotation are the axes; the third is the forward axis.
	void SetTransform(const Matrix33& rotation, const Vec3f& position);
	Matrix33 GetRotation() const;
	Vec3f GetPosition() const { return GetWorldTransform().Row(3); }

	// The object's on/off state as scripts and the interface query it: on
	// while the object is intact; kinds with a state of their own (a door is
	// on while open) answer theirs.
	virtual bool IsStateOn() const { return m_bStateOn; }
	void SetStateOn(bool bOn) { m_bStateOn = bOn; }

	// The tile map changed a cell under the object (or on its walls); the
	// object reads the flag when it next looks at its footprint.
	void MarkTilesTouched(const STileCell* pCell) {
		(void)pCell;
		m_uiTilesTouched = 1;
	}
	bool AreTilesTouched() const { return m_uiTilesTouched != 0; }
	void ClearTilesTouched() { m_uiTilesTouched = 0; }

	// The glow of the base-camp station the object belongs to, kept for the
	// object's drawing with the station's index.
	void SetStationHighlight(I32 index, Real value) {
		m_iStationIndex = index;
		m_fStationHighlight = value;
	}
	I32 GetStationIndex() const { return m_iStationIndex; }
	Real GetStationHighlight() const { return m_fStationHighlight; }
	// The object's looping effect by its definition (null: none); the same
	// definition again leaves the running one alone.
	void SetEffect(const DBRef& definition);
	const DBRef& GetEffect() const { return m_Effect; }
	// How often the looping effect was replaced.
	UI32 GetEffectChanges() const { return m_uiEffectChanges; }

private:
	bool m_bStateOn = true;
	UI8 m_uiTilesTouched = 0;
	I32 m_iStationIndex = -1;
	Real m_fStationHighlight = 0.0f;
	DBRef m_Effect;
	UI32 m_uiEffectChanges = 0;
};

// The game's object classes in the database's "worldobject" factory.
void RegisterGameObjects(CDatabase* pDatabase);

} // namespace vorn
