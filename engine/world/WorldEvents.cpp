// The world's reactions to animation events: the record of parsed actions,
// how the world reads them from "game_events" and how it carries them out.
#include "engine/world/World.h"
#include "engine/scene/cull/SGCuller.h"

#include "engine/audio/AudioManager.h"
#include "engine/audio/PlaySample.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/world/particles/ParticleManager.h"

#include <cmath>
#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(CWorldEvent, IObject);

namespace {

// Table order decides: the first name that matches gives the kind.
const char* const s_apszKindNames[SWorldEventAction::KIND_COUNT] = {
	"sound", "sound_3d", "sound_actor", "particle", "hide", "show", "toggle", "animation", "script"};

const String s_strNoText;

} // namespace

// The table index is the kind, so the names must stay in the order of the enum. "Sound_3D" gives
// 1, while "sound3d" matches nothing and gives -1.
I32 CWorldEvent::FindKind(const String& name) {
	for (UI32 kind = 0; kind < SWorldEventAction::KIND_COUNT; ++kind)
		if (name.Equals(String(s_apszKindNames[kind]), true))
			return I32(kind);
	return -1;
}

const char* CWorldEvent::GetKindName(UI32 kind) {
	return kind < SWorldEventAction::KIND_COUNT ? s_apszKindNames[kind] : "";
}

// ---- managers -------------------------------------------------------------------------

void CWorld::SetEventManagers(CAudioManager* pAudio, CParticleManager* pParticles) {
	m_pEventAudio = pAudio;
	m_pEventParticles = pParticles;
}

// A manager set through SetEventManagers wins over the application's. Without either the result is
// null, which RunEvent has to allow for.
CAudioManager* CWorld::GetEventAudio() const {
	if (m_pEventAudio)
		return m_pEventAudio;
	CEngineGameApp* pApp = EngineApp();
	return pApp ? pApp->GetAudioManager() : nullptr;
}

CParticleManager* CWorld::GetEventParticles() const {
	if (m_pEventParticles)
		return m_pEventParticles;
	CEngineGameApp* pApp = EngineApp();
	return pApp ? pApp->GetParticleManager() : nullptr;
}

// ---- parsing ----------------------------------------------------------------------------

bool CWorld::HoldsSceneNode(const CSGObject* pNode) const {
	// Climbs to the topmost group, remembering the last node passed. Meeting the scene root
	// settles it; otherwise that top node is looked up among the culler's entries and then among
	// the models of the active and inactive objects. A null node belongs to nothing.
	const CSGObject* pTop = pNode;
	for (const CSGObject* p = pNode; p; p = p->GetParentGroup()) {
		if (p == m_spSceneRoot.Get())
			return true;
		pTop = p;
	}
	if (!pTop)
		return false;
	// A baked scene's cells are the culler's entries, not its children.
	if (IsKindOf(m_pObjectGroup, &CSGCuller::s_ClassDesc) && static_cast<const CSGCuller*>(m_pObjectGroup)->FindDynamic(pTop))
		return true;
	for (const TDoubleLinkList<CWorldObject>* pList : {&m_activeObjects, &m_inactiveObjects})
		for (const CWorldObject* pObject = pList->GetFirst(); pObject; pObject = pObject->GetNext())
			if (pObject->GetModel().Get() == pTop)
				return true;
	return false;
}

void CWorld::OnAnimationEvent(CAnimationEvent& event) {
	// The animation is preferred as the node to test, with the source as the fallback. An event
	// that names neither skips the ownership test and is still handled.
	const CSGObject* pNode = event.m_pAnimation;
	if (!pNode && IsKindOf(event.m_pSource, &CSGObject::s_ClassDesc))
		pNode = static_cast<const CSGObject*>(event.m_pSource);
	if (pNode && !HoldsSceneNode(pNode))
		return;
	// The world may be left by the last count while a reaction runs (a
	// script line that leaves the state).
	TSmartPtr<CWorld> hold(this);
	if (IsKindOf(event.m_spUserObject, &CWorldEvent::s_ClassDesc)) {
		// A second count keeps the prepared reactions alive while they run, even if one of them
		// makes the event drop its user object.
		TSmartPtr<CRefObject> spPrepared = event.m_spUserObject;
		RunEvent(event, *static_cast<CWorldEvent*>(spPrepared.Get()));
		return;
	}
	// Held by nothing but this frame: most events have no reactions, and
	// cost no allocation.
	CWorldEvent parsed;
	if (ParseEvent(event, parsed))
		RunEvent(event, parsed);
}

// True means that a reaction node for the event was found, even if it yielded no actions. Actions
// keep the order of the children and, within a child, of its parameters, and RunEvent carries them
// out in that order.
bool CWorld::ParseEvent(const CAnimationEvent& event, CWorldEvent& out) {
	if (!m_gameEvents.IsValid() || event.m_strName.IsEmpty())
		return false;
	const DBRef reactions = m_gameEvents.FindChild(event.m_strName);
	if (!reactions.IsValid())
		return false;
	for (I32 i = 0; i < reactions.GetChildCount(); ++i) {
		const DBRef child = reactions.GetChild(i);
		const I32 kind = CWorldEvent::FindKind(child.GetName());
		if (kind < 0)
			continue;
		// One record serves all parameters of the child: each pass overwrites the target, and the
		// argument where needed, before adding it again.
		SWorldEventAction action;
		action.m_uiKind = UI32(kind);
		// A script child becomes a single action that points at the child itself. Its parameters
		// are the console lines, and RunEvent reads them when the event runs.
		if (kind == SWorldEventAction::SCRIPT) {
			action.m_target = child;
			out.m_actions.Add(action);
			continue;
		}
		const UI32 count = child.GetParameterCount();
		for (UI32 p = 0; p < count; ++p) {
			const String text = child.GetParameterText(p, s_strNoText);
			// Kinds 0 to 3, the sounds and the particle, name database nodes. The kinds after them
			// name scene nodes, so they are skipped in a world without a scene root.
			if (kind <= I32(SWorldEventAction::PARTICLE)) {
				// An unresolved path still makes an action, with no target.
				action.m_target = ResolveNode(text.GetText());
				out.m_actions.Add(action);
				continue;
			}
			if (!m_spSceneRoot)
				continue;
			if (kind != I32(SWorldEventAction::ANIMATION)) {
				if (CSGObject* pNode = SG::Find(m_spSceneRoot, text.GetText())) {
					action.m_target = DBRef(pNode);
					out.m_actions.Add(action);
				}
				continue;
			}
			// "node.animation": cut at the first full stop, which must
			// have a node name before it.
			const char* psz = text.GetText();
			const char* pszStop = psz ? std::strchr(psz, '.') : nullptr;
			// "door.open.fast" gives the node "door" and the animation "open.fast". "door" has no
			// stop and ".open" has no node name, so both are skipped.
			if (!pszStop || pszStop == psz)
				continue;
			String nodeName;
			nodeName.Assign(psz, I32(pszStop - psz));
			CSGObject* pNode = SG::Find(m_spSceneRoot, nodeName.GetText());
			if (!IsKindOf(pNode, &CSGAnimation::s_ClassDesc))
				continue;
			action.m_target = DBRef(pNode);
			// The index is stored unsigned and turned back to signed for Play, so a negative
			// result of the search comes through unchanged.
			action.m_uiArgument = UI32(static_cast<CSGAnimation*>(pNode)->FindAnimation(pszStop + 1));
			out.m_actions.Add(action);
		}
	}
	return true;
}

// ---- running ----------------------------------------------------------------------------

bool CWorld::RunEvent(const CAnimationEvent& event, const CWorldEvent& actions) {
	CSGObject* pSource =
		IsKindOf(event.m_pSource, &CSGObject::s_ClassDesc) ? static_cast<CSGObject*>(event.m_pSource) : nullptr;
	// The origin stands in when the source is missing or has no spatial; SOUND_3D then plays
	// there.
	Vec3f position(0.0f, 0.0f, 0.0f);
	if (pSource && pSource->GetSpatial())
		position = SG::ComposeWorldMatrix(pSource).Row(3);
	// The count of earlier firings keeps looping sounds and endless emitters from piling up each
	// time the event repeats.
	const bool bFiredBefore = event.m_uiFired > 0;
	CAudioManager* pAudio = GetEventAudio();
	for (UI32 i = 0; i < actions.m_actions.GetCount(); ++i) {
		const SWorldEventAction& action = actions.m_actions[i];
		const DBRef& target = action.m_target;
		switch (action.m_uiKind) {
		case SWorldEventAction::SOUND:
		case SWorldEventAction::SOUND_3D:
		case SWorldEventAction::SOUND_ACTOR: {
			// A looping sound goes on by itself once started.
			if (bFiredBefore && target.GetBool("loop", false))
				break;
			if (action.m_uiKind == SWorldEventAction::SOUND) {
				PlaySample(pAudio, target, 1.0f, 0.0f, 0.0f);
				break;
			}
			if (!pAudio || target.IsNull())
				break;
			// ResolveSample is given a local copy of the reference, so the stored action keeps its
			// own target for the next run.
			DBRef pick = target;
			CSample* pSample = pAudio->ResolveSample(pick);
			if (action.m_uiKind == SWorldEventAction::SOUND_3D)
				pAudio->PlaySound3D(pSample, position, 1.0f, 1.0f, 0.0f);
			else if (pSource)
				pAudio->PlaySoundOnActor(pSample, pSource, 1.0f, 1.0f, 0.0f);
			break;
		}
		case SWorldEventAction::PARTICLE: {
			// Without a duration the emitter runs on by visibility alone:
			// one is enough.
			if (bFiredBefore && target.GetReal("duration", 0.0f) == 0.0f)
				break;
			CParticleManager* pParticles = GetEventParticles();
			if (!pParticles)
				break;
			TSmartPtr<CParticleEmitter> spEmitter = pParticles->CreateEmitter(target, pSource);
			// The world's list holds a count on the emitter until ReleaseFinishedEmitters finds it
			// done.
			if (spEmitter)
				m_eventEmitters.Add(spEmitter);
			break;
		}
		case SWorldEventAction::HIDE:
		case SWorldEventAction::SHOW:
		case SWorldEventAction::TOGGLE: {
			CMetaData* pTarget = target.Get();
			if (!IsKindOf(pTarget, &CSGObject::s_ClassDesc))
				break;
			CSGObject* pNode = static_cast<CSGObject*>(pTarget);
			// TOGGLE hides a visible node and shows a hidden one; HIDE and SHOW ignore the present
			// state.
			const bool bHide = action.m_uiKind == SWorldEventAction::HIDE ||
							   (action.m_uiKind == SWorldEventAction::TOGGLE && !pNode->IsHidden());
			pNode->SetHidden(bHide);
			break;
		}
		case SWorldEventAction::ANIMATION: {
			CMetaData* pTarget = target.Get();
			if (!IsKindOf(pTarget, &CSGAnimation::s_ClassDesc))
				break;
			CSGAnimation* pAnimation = static_cast<CSGAnimation*>(pTarget);
			// The reset covers the whole node and comes first, since after Play it would also hit
			// the animation just started.
			pAnimation->ResetAll();
			pAnimation->Play(I32(action.m_uiArgument));
			break;
		}
		case SWorldEventAction::SCRIPT: {
			CDatabase* pDatabase = m_def.GetDatabase();
			if (!pDatabase)
				break;
			const UI32 count = target.GetParameterCount();
			for (UI32 p = 0; p < count; ++p) {
				const String line = target.GetParameterText(p, s_strNoText);
				// Each line gets a console of its own, so no console state passes from one line to
				// the next.
				CDBConsole console(pDatabase, 1);
				console.Execute(line.GetText());
			}
			break;
		}
		default:
			break;
		}
	}
	return true;
}

void CWorld::ReleaseFinishedEmitters() {
	// Walking from the end lets RemoveAt close the gap without moving entries still to be visited.
	// With three emitters i takes 2, 1 and 0, and an empty list ends at once without the unsigned
	// index being used.
	for (UI32 i = m_eventEmitters.GetCount(); i-- > 0;) {
		const CParticleEmitter* pEmitter = m_eventEmitters[i];
		// A timer that is not a number never runs out: such an emitter
		// stays until the world goes.
		const bool bTimed = pEmitter->m_fDurationTimer > 0.0f || std::isnan(pEmitter->m_fDurationTimer);
		// An emitter is dropped only when its timer has run out, it is not kept going by
		// visibility and no particle of it is left alive.
		if (bTimed || (pEmitter->m_uiFlags & CParticleEmitter::ACTIVE_WHEN_VISIBLE) || pEmitter->m_uiLive > 0)
			continue;
		m_eventEmitters.RemoveAt(i);
	}
}

} // namespace vorn
