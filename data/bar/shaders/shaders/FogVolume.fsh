#version 100
// A fog volume over the scene: the depth through the volume (between its
// front and back faces' depths as the accumulation left them in the fog
// target; with the eye inside, one of them is 0 and the other is the
// depth) past "near" over "far" - "near", raised to the boost, takes the
// density from the minimum to the maximum; the tint at that density blends
// over the picture.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texFogFront;
uniform vec4 u_fogParams;
uniform vec4 u_fogParams2;
uniform vec4 u_fogTint;
varying vec4 v_clip;
float FaceDepth(vec2 bytes) {
	return (bytes.x * 255.0 + bytes.y) / 255.0 * 256.0;
}
void main() {
	vec2 uv = v_clip.xy / v_clip.w * 0.5 + 0.5;
	vec4 faces = texture2D(u_texFogFront, uv);
	float thickness = abs(FaceDepth(faces.ba) - FaceDepth(faces.rg));
	float f = pow(clamp((thickness - u_fogParams.z) * u_fogParams2.y, 0.0, 1.0), max(u_fogParams2.x, 0.01));
	float density = clamp(mix(u_fogParams.x, u_fogParams.y, f) * u_fogTint.a, 0.0, 1.0);
	gl_FragColor = vec4(u_fogTint.rgb, density);
}
