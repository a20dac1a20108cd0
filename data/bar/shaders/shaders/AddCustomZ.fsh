#version 100
// The outline ids: an object's outline entry (red, over 255) and its
// strength (alpha) where it covers the screen; nothing where it draws none.
// A fog volume (a fog tint of its own and no outline) adds its faces' view
// depths instead: the front faces' into red and green, the back faces'
// into blue and alpha, each as a high and a low byte of depth / 256. A
// convex volume covers a pixel with one face of each, so over the cleared
// target the sums are the depths themselves.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform vec4 u_customStencil;
uniform vec4 u_fogTint;
varying float v_depth;
vec2 DepthBytes(float depth) {
	float x = clamp(depth / 256.0, 0.0, 1.0) * 255.0;
	return vec2(floor(x) / 255.0, fract(x));
}
void main() {
	if (u_customStencil.a > 0.0 || u_fogTint.a <= 0.0) {
		gl_FragColor = u_customStencil;
		return;
	}
	vec2 bytes = DepthBytes(v_depth);
	gl_FragColor = gl_FrontFacing ? vec4(bytes, 0.0, 0.0) : vec4(0.0, 0.0, bytes);
}
