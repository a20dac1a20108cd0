#version 100
// Ribbons take the scrolling border texture; curtains fade from the ground
// up over their height (v 0 to 0.25), the gradient texture's light running
// along them. Both are tinted by the vertex colour, which fades the open
// ends to black; the call adds them to the frame.
precision mediump float;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
varying vec4 v_color;
varying vec2 v_uv;
varying vec2 v_uvScroll;
varying float v_ribbon;
void main() {
	vec4 ribbon = texture2D(u_texture0, v_uvScroll);
	float rise = clamp(1.0 - v_uv.y * 4.0, 0.0, 1.0);
	float run = 0.6 + 0.4 * texture2D(u_texture1, vec2(0.5, fract(v_uvScroll.x))).a;
	vec4 curtain = vec4(1.0, 1.0, 1.0, rise * rise * run * 0.6);
	vec4 t = mix(curtain, ribbon, clamp(v_ribbon, 0.0, 1.0));
	gl_FragColor = vec4(v_color.rgb * t.rgb * t.a, v_color.a * t.a);
}
