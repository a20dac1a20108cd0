#version 100
// Highlighted lit solids: the highlight colour added by its amount (its
// alpha) over the texture under the sun (light above the shadow colour by
// the angle), the light map's lights, the height gradient and the fog; the
// light map's alpha is the fog of war, unrevealed ground dark.
precision mediump float;
uniform sampler2D u_texture0;
uniform sampler2D u_texLightMap;
uniform vec4 u_colColor;
uniform vec4 u_colLight;
uniform vec4 u_colShadowMap;
uniform vec4 u_fogParams;
uniform vec4 u_fogParams2;
uniform vec4 u_fogTint;
uniform vec4 u_colHilight;
varying vec4 v_color;
varying vec2 v_uv;
varying vec2 v_uvLight;
varying float v_lambert;
varying vec4 v_gradient;
varying float v_depth;
void main() {
	vec4 albedo = texture2D(u_texture0, v_uv) * v_color * u_colColor;
	vec4 lights = texture2D(u_texLightMap, v_uvLight);
	vec3 lit = u_colShadowMap.rgb + u_colLight.rgb * v_lambert + lights.rgb;
	vec3 c = albedo.rgb * lit * v_gradient.rgb * (0.15 + 0.85 * lights.a);
	float f = pow(clamp((v_depth - u_fogParams.z) * u_fogParams2.y, 0.0, 1.0), max(u_fogParams2.x, 0.01));
	f = mix(u_fogParams.x, u_fogParams.y, f) * u_fogTint.a;
	c += u_colHilight.rgb * u_colHilight.a;
	gl_FragColor = vec4(mix(c, u_fogTint.rgb, clamp(f, 0.0, 1.0)), albedo.a);
}
