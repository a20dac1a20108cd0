/*
 * Ties each text key of an emitter node to a default and a field of the node's own record, and
 * adds the node kind to the database's table. The constructor does all the binding, so later reads
 * of values need no code here, and CParticleEmitter::Setup picks the results up through GetDef.
 */
#include "engine/world/particles/DBParticleEmitter.h"

namespace vorn {

VORN_DEFINE_DBNODE(CDBParticleEmitter, CDBNode, dbkind::ParticleEmitter);

CDBParticleEmitter::CDBParticleEmitter() {
	// The particle text databases and their tools list the keys in this
	// order; a node written back keeps it.
	SParticleEmitterDef& d = m_Def;
	// Each call passes the key, its default and the address of a field inside this node. The
	// defaults repeat the initialisers in SParticleEmitterDef, so change both together.
	SetReal("emit_rate", 0.0f, &d.m_fEmitRate);
	SetReal("duration", 0.0f, &d.m_fDuration);
	SetReal("life_time", 0.0f, &d.m_fLifeTime);
	SetReal("scale_up_time", 0.0f, &d.m_fScaleUpTime);
	SetReal("scale_down_time", 0.0f, &d.m_fScaleDownTime);
	SetReal("fade_in_time", 0.0f, &d.m_fFadeInTime);
	SetReal("fade_out_time", 0.0f, &d.m_fFadeOutTime);
	SetReal("spin_warmup_start_scale", 1.0f, &d.m_fSpinWarmupStartScale);
	SetReal("spin_warmup_speed_threshold", 0.0f, &d.m_fSpinWarmupSpeedThreshold);
	SetReal("width", 0.0f, &d.m_fWidth);
	SetReal("height", 0.0f, &d.m_fHeight);
	SetReal("base_width", 0.0f, &d.m_fBaseWidth);
	SetReal("base_height", 0.0f, &d.m_fBaseHeight);
	SetReal("gravity", 0.0f, &d.m_fGravity);
	SetReal("drag", 1.0f, &d.m_fDrag);
	SetReal("radius", 0.0f, &d.m_fRadius);
	SetReal("bounciness", 1.0f, &d.m_fBounciness);
	SetReal("bounce_offset", 0.0f, &d.m_fBounceOffset);
	SetReal("windscale", 0.0f, &d.m_fWindScale);
	// The spark keys fill the trail fields; likewise spark3 below becomes the emitter's TRAIL
	// flag.
	SetReal("spark_base_len", 0.0f, &d.m_fTrailLength);
	SetReal("spark_elasticity", 0.99f, &d.m_fTrailElasticity);
	SetReal("parent_vel_scale", 0.0f, &d.m_fParentVelScale);
	SetVector3("local_offset", Vec3f(), &d.m_vLocalOffset);
	// Chooses which ranges Setup copies: the yaw, pitch and radius or speed ones when true, the
	// position and velocity boxes when false.
	SetBool("spherical", false, &d.m_bSpherical);
	SetVector3("min_yaw_pitch_radius", Vec3f(), &d.m_vMinYawPitchRadius);
	SetVector3("max_yaw_pitch_radius", Vec3f(), &d.m_vMaxYawPitchRadius);
	SetVector3("min_yaw_pitch_speed", Vec3f(), &d.m_vMinYawPitchSpeed);
	SetVector3("max_yaw_pitch_speed", Vec3f(), &d.m_vMaxYawPitchSpeed);
	SetVector3("min_position", Vec3f(), &d.m_vMinPosition);
	SetVector3("max_position", Vec3f(), &d.m_vMaxPosition);
	SetVector3("min_velocity", Vec3f(), &d.m_vMinVelocity);
	SetVector3("max_velocity", Vec3f(), &d.m_vMaxVelocity);
	SetReal("min_angle", 0.0f, &d.m_fMinAngle);
	SetReal("max_angle", 0.0f, &d.m_fMaxAngle);
	SetReal("min_angle_velocity", 0.0f, &d.m_fMinSpin);
	SetReal("max_angle_velocity", 0.0f, &d.m_fMaxSpin);
	// A negative index skips the manager's colour table; otherwise the table entry tints the
	// colour below.
	SetInt("color_index", -1, &d.m_iColorIndex);
	SetColor("color", Color4(1.0f, 1.0f, 1.0f, 1.0f), &d.m_colColor);
	SetBool("active_when_visible", false, &d.m_bActiveWhenVisible);
	SetBool("disable_when_culled", false, &d.m_bDisableWhenCulled);
	// Setup inverts this one: a node that is not local gets the WORLD flag.
	SetBool("local", false, &d.m_bLocal);
	SetBool("size_from_object", false, &d.m_bSizeFromObject);
	SetBool("rotation_from_velocity", false, &d.m_bRotationFromVelocity);
	SetBool("spark", false, &d.m_bSpark);
	SetBool("spark2", false, &d.m_bSpark2);
	SetBool("spark3", false, &d.m_bSpark3);
	SetBool("flat", false, &d.m_bFlat);
	SetBool("bounce", false, &d.m_bBounce);
	SetBool("normalup", false, &d.m_bNormalUp);
	SetBool("align_up", false, &d.m_bAlignUp);
	SetBool("align_up_world", false, &d.m_bAlignUpWorld);
	// Left empty, the material is found by the texture of each box instead of by name.
	SetString("material", "", &d.m_strMaterial);
	// Setup stops at the first empty name, so box2 counts only when box0 and box1 are filled.
	SetString("box0", "", &d.m_astrBox[0]);
	SetString("box1", "", &d.m_astrBox[1]);
	SetString("box2", "", &d.m_astrBox[2]);
	SetString("box3", "", &d.m_astrBox[3]);
}

void RegisterWorldNodeKinds(CDBKindTable& table) { table.Add(&CDBParticleEmitter::s_Creator); }

} // namespace vorn
