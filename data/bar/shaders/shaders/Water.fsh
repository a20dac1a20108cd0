#version 100
// Water: lit as solids are, its texture moved by the material's scroll and
// written premultiplied (the water blends one over one minus its alpha).
precision mediump float;
uniform sampler2D u_texture0;
uniform sampler2D u_texLightMap;
uniform vec4 u_colColor;
uniform vec4 u_colLight;
uniform vec4 u_colShadowMap;
uniform vec4 u_fogParams;
uniform vec4 u_fogParams2;
uniform vec4 u_fogTint;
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
	vec3 water = mix(c, u_fogTint.rgb, clamp(f, 0.0, 1.0));
	gl_FragColor = vec4(water * albedo.a, albedo.a);
}
