#version 100
// The ground of 1 layer: the base texture, then lit as solids are
// (the sun, the light map's lights, the gradient, the fog of war and the
// fog); each layer's roughness lowers a touch of sheen.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture0;
uniform sampler2D u_texLightMap;
uniform vec4 u_rough0;
uniform vec4 u_colLight;
uniform vec4 u_colShadowMap;
uniform sampler2D u_texShadowMapCSM;
uniform vec4 u_vecShadowMapSize;
uniform vec4 u_csmBoundingSpheres[4];
uniform vec4 u_fogParams;
uniform vec4 u_fogParams2;
uniform vec4 u_fogTint;
varying vec4 v_color;
varying vec2 v_uv;
varying vec2 v_uvLight;
varying float v_lambert;
varying vec4 v_gradient;
varying float v_depth;
varying vec3 v_world;
// The point in each cascade's light clip space.
varying vec3 v_shadow[4];
varying vec2 v_uvSplat;
// The sun's share at a world point: the first cascade whose sphere holds it
// (w is the radius squared) gives the point's place in its light's clip
// space, which the vertex program worked out for every cascade (a matrix
// product a pixel for each of four cascades was most of a software
// renderer's frame; the light's projection is orthographic, so the place
// interpolates exactly); cascade i
// was drawn into quarter (i mod 2, i / 2) of the map counted from its top
// left, and the map's rows run from the bottom; depth in red. Four taps a
// texel apart, kept inside the quarter; all sun without a map. The cascade
// is picked before the map is read: a device running pixels in step would
// pay for the taps of every cascade had they been taken inside the loop.
// The depth bias grows with the light's slope over the surface (lambert is
// the cosine): one texel of a grazing light spans more depth than a fixed
// bias covers, and the surface shadows itself in stripes.
float SunShare(vec3 w, float lambert) {
	if (u_vecShadowMapSize.x <= 0.0)
		return 1.0;
	vec3 p = vec3(0.0);
	float cascade = -1.0;
	for (int i = 0; i < 4; ++i) {
		vec3 d = w - u_csmBoundingSpheres[i].xyz;
		if (cascade < 0.0 && dot(d, d) <= u_csmBoundingSpheres[i].w) {
			p = v_shadow[i];
			cascade = float(i);
		}
	}
	if (cascade < 0.0)
		return 1.0;
	vec3 s = p * 0.5 + 0.5;
	float slope = clamp(sqrt(max(1.0 - lambert * lambert, 0.0)) / max(lambert, 0.1), 0.0, 10.0);
	float z = s.z - 0.002 - 2.0 * slope * u_vecShadowMapSize.z;
	vec2 t = u_vecShadowMapSize.zw * 0.5;
	vec2 q = vec2(mod(cascade, 2.0), 1.0 - floor(cascade * 0.5)) * 0.5;
	vec2 c = q + clamp(s.xy * 0.5, t * 2.0, vec2(0.5) - t * 2.0);
	float lit = step(z, texture2D(u_texShadowMapCSM, c + vec2(-t.x, -t.y)).r);
	lit += step(z, texture2D(u_texShadowMapCSM, c + vec2(t.x, -t.y)).r);
	lit += step(z, texture2D(u_texShadowMapCSM, c + vec2(-t.x, t.y)).r);
	lit += step(z, texture2D(u_texShadowMapCSM, c + vec2(t.x, t.y)).r);
	return lit * 0.25;
}
void main() {
	vec4 albedo = texture2D(u_texture0, v_uv);
	vec4 lights = texture2D(u_texLightMap, v_uvLight);
	float sheen = 0.1 * (1.0 - u_rough0.w) * v_lambert;
	vec3 lit = u_colShadowMap.rgb + u_colLight.rgb * (v_lambert + sheen) * SunShare(v_world, v_lambert) + lights.rgb;
	vec3 c = albedo.rgb * lit * v_gradient.rgb * (0.15 + 0.85 * lights.a);
	float f = pow(clamp((v_depth - u_fogParams.z) * u_fogParams2.y, 0.0, 1.0), max(u_fogParams2.x, 0.01));
	f = mix(u_fogParams.x, u_fogParams.y, f) * u_fogTint.a;
	gl_FragColor = vec4(mix(c, u_fogTint.rgb, clamp(f, 0.0, 1.0)), albedo.a);
}
