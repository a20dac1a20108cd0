#version 100
// The ground: as lit solids, with the layers' coordinates from the world's
// x and z at the splat scale.
attribute vec4 position;
attribute vec3 normal;
attribute vec4 color;
attribute vec2 uv0;
uniform mat4 u_ModelViewProjection;
uniform mat4 u_ModelWorld;
uniform mat4 u_mtxLightMap;
// The cascades' light matrices (orthographic: w stays 1).
uniform mat4 u_mtxShadowMapCsm[4];
uniform vec3 u_vecLightNormal;
uniform vec2 u_vUV0Offset;
uniform vec3 u_vYGradientMinMax;
uniform vec4 u_colYGradientMin;
uniform vec4 u_colYGradientMax;
uniform float u_splatUVScale;
varying vec4 v_color;
varying vec2 v_uv;
varying vec2 v_uvLight;
varying float v_lambert;
varying vec4 v_gradient;
varying float v_depth;
varying vec3 v_world;
varying vec3 v_shadow[4];
varying vec2 v_uvSplat;
void main() {
	v_color = color;
	v_uv = uv0 + u_vUV0Offset;
	v_uvLight = (u_mtxLightMap * position).xy;
	v_lambert = max(dot(normalize(normal), u_vecLightNormal), 0.0);
	vec4 world = u_ModelWorld * position;
	v_uvSplat = world.xz * u_splatUVScale;
	float y = world.y;
	float t = clamp((y - u_vYGradientMinMax.x) * u_vYGradientMinMax.z, 0.0, 1.0);
	v_gradient = mix(u_colYGradientMin, u_colYGradientMax, t);
	gl_Position = u_ModelViewProjection * position;
	v_depth = gl_Position.w;
	v_world = world.xyz;
	for (int i = 0; i < 4; ++i)
		v_shadow[i] = (u_mtxShadowMapCsm[i] * world).xyz;
}
